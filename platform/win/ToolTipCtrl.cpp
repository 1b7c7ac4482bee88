/*
 * Implements the tooltip window class on top of Qt's tooltips, and the control class that drives
 * it by messages. The control turns a window and an id into a TOOLINFO, and the hidden widget
 * keeps the tools in a vector. Relayed mouse moves pick a tool and start a one-shot timer; when it
 * fires, the pending tool's text goes to QToolTip. The shown, pending and suppressed tools are
 * indices into that vector, with -1 for none, so removing a tool has to reset them.
 */
#include "platform/win/ToolTipCtrl.h"

#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <vector>

#include "platform/win/StandardClasses.h"

namespace win::detail {
namespace {

struct Tool {
  UINT flags;
  HWND hwnd;
  UINT_PTR id;
  RECT rect;
  QString text;
  // A whole-window tool carries its own window in id, while hwnd is the window that holds it; a
  // rectangle tool lies in hwnd itself.
  HWND Window() const { return (flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(id) : hwnd; }
  bool Same(const TOOLINFO& info) const {
    if (info.hwnd == hwnd && info.uId == id) return true;
    // A whole-window name also finds a rectangle tool of that window with id 0.
    return (info.uFlags & TTF_IDISHWND) && !(flags & TTF_IDISHWND) && id == 0 &&
           hwnd == reinterpret_cast<HWND>(info.uId);
  }
};

// The tooltip window itself never shows; the tips are Qt's tooltips.
class ToolTipWidget : public WndWidget<QWidget> {
 public:
  ToolTipWidget(const CREATESTRUCT&, QWidget* parent) : WndWidget<QWidget>(parent) {
    m_wait.setSingleShot(true);
    QObject::connect(&m_wait, &QTimer::timeout, this, [this] { ShowPending(); });
    // A negative time takes the delays from the double-click time: 500 ms gives 500 for the first
    // tip, 5000 until it goes and 100 for the next tool.
    SetAutomatic(-1);
  }
  // The tip belongs to Qt, not to this widget, and would otherwise outlive it.
  ~ToolTipWidget() override { Hide(); }

  LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    auto* info = reinterpret_cast<TOOLINFO*>(lParam);
    switch (message) {
      case TTM_ADDTOOL:
        if (!info) return FALSE;
        m_tools.push_back(Tool{info->uFlags, info->hwnd, info->uId, info->rect, info->lpszText});
        return TRUE;
      case TTM_DELTOOL:
        if (info) {
          for (size_t i = 0; i < m_tools.size(); ++i) {
            if (!m_tools[i].Same(*info)) continue;
            if (m_shown == static_cast<int>(i)) Hide();
            m_tools.erase(m_tools.begin() + static_cast<long>(i));
            // Erasing shifts the later tools down by one, so kept indices would name the wrong
            // tool. A timer still running then finds nothing pending.
            m_shown = m_pending = m_suppressed = -1;
            break;
          }
        }
        return 0;
      case TTM_UPDATETIPTEXT:
        if (Tool* tool = Find(info)) {
          tool->text = info->lpszText;
          // StillShown comes first: it makes sure that m_shown is a valid index before the vector
          // is read.
          if (StillShown() && &m_tools[static_cast<size_t>(m_shown)] == tool) Show(m_shown);
        }
        return 0;
      case TTM_NEWTOOLRECT:
        // A tip already up keeps the area it was shown with until it is shown again.
        if (Tool* tool = Find(info)) tool->rect = info->rect;
        return 0;
      case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(m_tools.size());
      case TTM_ACTIVATE:
        m_active = wParam != 0;
        if (!m_active) Hide();
        return 0;
      case TTM_SETDELAYTIME:
        // The time travels as 16 bits and is read back signed: -1 arrives as 65535 and becomes -1
        // again, which restores the default. The longest delay is therefore 32767 ms.
        SetDelay(static_cast<DWORD>(wParam), static_cast<SHORT>(LOWORD(lParam)));
        return 0;
      case TTM_GETDELAYTIME:
        // Any other value, TTDT_AUTOMATIC included, gives the initial delay.
        return wParam == TTDT_AUTOPOP ? m_autoPop : wParam == TTDT_RESHOW ? m_reshow : m_initial;
      case TTM_RELAYEVENT:
        if (lParam) Relay(*reinterpret_cast<const MSG*>(lParam));
        return 0;
      case TTM_POP:
        Hide();
        return 0;
      case TTM_UPDATE:
        if (StillShown()) Show(m_shown);
        return 0;
      default:
        return WndBridge::ClassProc(message, wParam, lParam);
    }
  }

 private:
  Tool* Find(const TOOLINFO* info) {
    if (!info) return nullptr;
    for (Tool& tool : m_tools) {
      if (tool.Same(*info)) return &tool;
    }
    return nullptr;
  }

  void SetAutomatic(int ms) {
    const int initial = ms < 0 ? static_cast<int>(::GetDoubleClickTime()) : ms;
    m_initial = initial;
    m_autoPop = initial * 10;
    m_reshow = initial / 5;
  }
  void SetDelay(DWORD which, int ms) {
    const int standard = static_cast<int>(::GetDoubleClickTime());
    switch (which) {
      case TTDT_AUTOMATIC: SetAutomatic(ms); break;
      case TTDT_INITIAL: m_initial = ms < 0 ? standard : ms; break;
      case TTDT_AUTOPOP: m_autoPop = ms < 0 ? standard * 10 : ms; break;
      case TTDT_RESHOW: m_reshow = ms < 0 ? standard / 5 : ms; break;
      default: break;
    }
  }

  // The tool under a client point of `hwnd`, or -1.
  int ToolAt(HWND hwnd, POINT point) const {
    // The first match in the order of adding wins, so a whole-window tool hides rectangle tools of
    // the same window added after it.
    for (size_t i = 0; i < m_tools.size(); ++i) {
      const Tool& tool = m_tools[i];
      if (tool.Window() != hwnd) continue;
      if ((tool.flags & TTF_IDISHWND) || PtInRect(&tool.rect, point)) return static_cast<int>(i);
    }
    return -1;
  }

  void Relay(const MSG& msg) {
    if (msg.message == WM_MOUSEMOVE) {
      const POINT point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      const int tool = m_active ? ToolAt(msg.hwnd, point) : -1;
      // The pointer has left the clicked tool, so that tool may show its tip again on the next
      // visit.
      if (tool != m_suppressed) m_suppressed = -1;
      if (tool < 0 || tool == m_suppressed) {
        m_wait.stop();
        m_pending = -1;
        Hide();
        return;
      }
      POINT screen = point;
      ::ClientToScreen(msg.hwnd, &screen);
      // Updated on each move over a tool, even while the timer runs, so the tip appears where the
      // pointer came to rest and not where it entered.
      m_point = QPoint(screen.x, screen.y);
      // Moves within one tool neither restart the wait nor show the tip again. m_shown stays set
      // after the tip has timed out, so it does not come back while the pointer remains there.
      if (tool == m_shown || tool == m_pending) return;
      // Read before Hide clears m_shown. Going straight from one tool to another uses the short
      // delay; crossing a gap between them hides the tip first, and the full delay applies again.
      const bool reshowing = m_shown >= 0;
      Hide();
      m_pending = tool;
      m_wait.start(reshowing ? m_reshow : m_initial);
    } else if ((msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MBUTTONDBLCLK) ||
               (msg.message >= WM_NCLBUTTONDOWN && msg.message <= WM_NCMBUTTONDBLCLK)) {
      // A click puts the tip away until the mouse goes to another tool.
      m_suppressed = m_shown >= 0 ? m_shown : m_pending;
      m_wait.stop();
      m_pending = -1;
      Hide();
    }
  }

  void ShowPending() {
    if (m_pending >= 0 && m_active) Show(m_pending);
    m_pending = -1;
  }

  void Show(int index) {
    const Tool& tool = m_tools[static_cast<size_t>(index)];
    WindowRecord* owner = RecordOf(tool.Window());
    // Hide also clears m_shown, so a tip whose text was changed to an empty one disappears.
    if (!owner || !owner->bridge || tool.text.isEmpty()) return Hide();
    QWidget* area = owner->bridge->ClientWidget();
    // A tool whose window is hidden (its program in the tray) shows nothing.
    if (!area->isVisible()) return Hide();
    // The area is in the client widget's coordinates; Qt takes the tip down when the pointer
    // leaves it.
    const QRect rect = (tool.flags & TTF_IDISHWND) ? area->rect() : ToQRect(tool.rect);
    // Text that looks like markup is escaped, so that Qt shows its tags as written instead of
    // interpreting them.
    const QString text = Qt::mightBeRichText(tool.text) ? Qt::convertFromPlainText(tool.text) : tool.text;
    m_shown = index;
    // The converted text is kept because StillShown compares it with what QToolTip reports.
    m_shownText = text;
    QToolTip::showText(m_point, text, area, rect, m_autoPop);
  }

  // Whether the tip shown last is still up: the tip goes by itself when the pointer leaves its
  // tool or its time is over, and a changed text must not bring it back.
  bool StillShown() {
    if (m_shown < 0) return false;
    // QToolTip is shared by the whole application, so a visible tip counts as this one only if its
    // text matches.
    if (QToolTip::isVisible() && QToolTip::text() == m_shownText) return true;
    m_shown = -1;
    return false;
  }

  void Hide() {
    // Without a tip of its own the control leaves Qt's tooltip alone, as another widget may be
    // showing it.
    if (m_shown < 0) return;
    m_shown = -1;
    QToolTip::hideText();
  }

  std::vector<Tool> m_tools;
  QTimer m_wait;
  QPoint m_point;
  QString m_shownText;
  bool m_active = true;
  int m_shown = -1;
  int m_pending = -1;
  int m_suppressed = -1;
  int m_initial = 500, m_autoPop = 5000, m_reshow = 100;
};

}  // namespace

void RegisterToolTipClass() {
  AddWindowClass(ControlClass<ToolTipWidget, CToolTipCtrl>(QStringLiteral("tooltips_class32"), 0));
}

}  // namespace win::detail

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  // A hidden popup owned by the parent's window, as Win32's tooltip windows are.
  return CreateEx(0, QStringLiteral("tooltips_class32"), QString(), WS_POPUP | dwStyle, 0, 0, 0, 0,
                  pParentWnd ? pParentWnd->m_hWnd : nullptr, 0);
}

// Names a tool the same way for adding, changing and deleting: id 0 with a window means the whole
// window, held by its parent; any other id means a part of pWnd.
TOOLINFO CToolTipCtrl::ToolFor(CWnd* pWnd, UINT_PTR nIDTool) const {
  TOOLINFO info{};
  info.cbSize = sizeof(TOOLINFO);
  if (pWnd && nIDTool == 0) {
    info.uFlags = TTF_IDISHWND;
    info.hwnd = ::GetParent(pWnd->m_hWnd);
    info.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
  } else {
    info.hwnd = pWnd ? pWnd->m_hWnd : nullptr;
    info.uId = nIDTool;
  }
  return info;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, const QString& text, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  if (!pWnd) return FALSE;
  TOOLINFO info = ToolFor(pWnd, nIDTool);
  // A rectangle makes it a part of pWnd even with id 0, where ToolFor has just named the whole
  // window. Later calls with id 0 still find it through Tool::Same.
  if (lpRectTool) {
    info.uFlags &= ~TTF_IDISHWND;
    info.hwnd = pWnd->m_hWnd;
    info.uId = nIDTool;
    info.rect = *lpRectTool;
  }
  info.lpszText = text;
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFO info = ToolFor(pWnd, nIDTool);
  SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(const QString& text, CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFO info = ToolFor(pWnd, nIDTool);
  info.lpszText = text;
  SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
  TOOLINFO info = ToolFor(pWnd, nIDTool);
  // Without a rectangle the tool gets an empty one, which contains no point.
  if (lpRect) info.rect = *lpRect;
  SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&info));
}
