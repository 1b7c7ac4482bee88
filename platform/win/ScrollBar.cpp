/*
 * Connects a QScrollBar to the scroll messages of Win32. CScrollBar's calls become SBM_ messages,
 * ClassProc hands them to the ScrollBarLogic that holds range, page and position, and the user's
 * actions come back through Report as WM_VSCROLL or WM_HSCROLL to the parent. A parent that sets
 * the position in its handler enters the same ScrollBarLogic again while Report is still running.
 */
#include "platform/win/ScrollBar.h"

#include <QScrollBar>

#include "platform/win/ScrollLogic.h"
#include "platform/win/StandardClasses.h"

namespace win::detail {
namespace {

class ScrollBarWidget : public WndWidget<QScrollBar> {
 public:
  ScrollBarWidget(const CREATESTRUCT& cs, QWidget* parent)
      : WndWidget<QScrollBar>((cs.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent),
        m_logic(this, [this](UINT code, int pos) { Report(code, pos); }) {
    // ScrollBarLogic starts with a range of 0 to 100, so range, page and position are zeroed here
    // to give a new control its empty range.
    SCROLLINFO empty{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    m_logic.SetInfo(empty, false);
  }

  void ApplyStyle(DWORD style, DWORD) override {
    setOrientation((style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal);
    ApplyTabStop(this, style);
  }

  LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case SBM_SETPOS:
        return m_logic.SetPos(static_cast<int>(static_cast<LONG>(wParam)), lParam != 0);
      case SBM_GETPOS:
        return m_logic.Pos();
      case SBM_SETRANGE: {
        // Read before SetInfo, which may clamp it: at position 80 with page 0, a new range of 0 to
        // 50 returns 80 and leaves the position at 50.
        const int previous = m_logic.Pos();
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, static_cast<int>(static_cast<LONG>(wParam)),
                        static_cast<int>(lParam), 0, 0, 0};
        m_logic.SetInfo(info, false);
        return previous;
      }
      case SBM_GETRANGE: {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
        m_logic.GetInfo(&info);
        if (wParam) *reinterpret_cast<int*>(wParam) = info.nMin;
        if (lParam) *reinterpret_cast<int*>(lParam) = info.nMax;
        return 0;
      }
      case SBM_SETSCROLLINFO:
        return lParam ? m_logic.SetInfo(*reinterpret_cast<const SCROLLINFO*>(lParam), wParam != 0) : 0;
      case SBM_GETSCROLLINFO:
        if (!lParam) return FALSE;
        m_logic.GetInfo(reinterpret_cast<SCROLLINFO*>(lParam));
        return TRUE;
      case SBM_ENABLE_ARROWS:
        setEnabled(wParam != ESB_DISABLE_BOTH);
        return TRUE;
      default:
        return WndBridge::ClassProc(message, wParam, lParam);
    }
  }

 private:
  // The position travels in 16 bits, so 70000 arrives as 4464; during a drag a handler gets the
  // full value through GetScrollInfo with SIF_TRACKPOS.
  void Report(UINT code, int pos) {
    WindowRecord* record = Record();
    if (!record || !record->parent) return;
    ::SendMessage(record->parent, orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL,
                  MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                  reinterpret_cast<LPARAM>(record->hwnd));
  }

  ScrollBarLogic m_logic;
};

}  // namespace

void RegisterScrollBarClass() {
  AddWindowClass(ControlClass<ScrollBarWidget, CScrollBar>(QStringLiteral("SCROLLBAR"), CS_DBLCLKS | CS_PARENTDC));
}

}  // namespace win::detail

CScrollBar* AfxScrollBarFromHandle(HWND hwnd) {
  return hwnd ? dynamic_cast<CScrollBar*>(CWnd::FromHandle(hwnd)) : nullptr;
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(QStringLiteral("SCROLLBAR"), QString(), dwStyle, rect, pParentWnd, nID);
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  SetScrollInfo(&info, bRedraw);
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT nMask) const {
  if (!info) return FALSE;
  // The mask travels inside the structure, so the caller's fMask is overwritten; fields outside
  // nMask keep their values.
  info->fMask = nMask;
  return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

int CScrollBar::GetScrollLimit() const {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  GetScrollInfo(&info, SIF_RANGE | SIF_PAGE);
  // With range 0 to 100 and page 10 the limit is 91, where the last page covers 91 to 100; page 0
  // gives 100.
  return std::max(info.nMin, info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0));
}
