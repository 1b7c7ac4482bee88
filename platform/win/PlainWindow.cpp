// The class library's plain window class ("AfxWnd") and the classes RegisterClass makes:
// widgets that draw nothing of their own, with Win32 scroll bars when created with
// WS_VSCROLL or WS_HSCROLL.

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <memory>

#include "platform/win/ScrollLogic.h"
#include "platform/win/StandardClasses.h"
#include "platform/win/Wnd.h"

namespace win::detail {
namespace {

class PlainWidget : public WndWidget<QWidget> {
 public:
  PlainWidget(const CREATESTRUCT&, QWidget* parent) : WndWidget<QWidget>(parent) {}
};

// A scroll area that leaves scrolling to the program: no scrolling by wheel or keys, no
// moving of the contents, and a viewport that paints nothing by itself.
class PlainScrollArea : public QAbstractScrollArea {
 public:
  explicit PlainScrollArea(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
  }

 protected:
  void wheelEvent(QWheelEvent* e) override { QWidget::wheelEvent(e); }
  void keyPressEvent(QKeyEvent* e) override { QWidget::keyPressEvent(e); }
  void scrollContentsBy(int, int) override {}
};

class PlainScrollWidget : public ScrollWndWidget<PlainScrollArea> {
 public:
  PlainScrollWidget(const CREATESTRUCT&, QWidget* parent)
      : ScrollWndWidget<PlainScrollArea>(parent),
        m_vertical(verticalScrollBar(), [this](UINT code, int pos) { Report(WM_VSCROLL, code, pos); }),
        m_horizontal(horizontalScrollBar(),
                     [this](UINT code, int pos) { Report(WM_HSCROLL, code, pos); }) {}

  ScrollBarLogic* WindowScrollBar(int bar) override {
    return bar == SB_VERT ? &m_vertical : bar == SB_HORZ ? &m_horizontal : nullptr;
  }
  void ApplyStyle(DWORD style, DWORD exStyle) override {
    setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                      : Qt::ScrollBarAlwaysOff);
    const bool border = (style & WS_BORDER) || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
  }

 private:
  void Report(UINT message, UINT code, int pos) {
    if (WindowRecord* record = Record()) {
      ::SendMessage(record->hwnd, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
    }
  }

  ScrollBarLogic m_vertical;
  ScrollBarLogic m_horizontal;
};

WndBridge* MakePlainWidget(const CREATESTRUCT& cs, QWidget* parent) {
  if (cs.style & (WS_VSCROLL | WS_HSCROLL)) return new PlainScrollWidget(cs, parent);
  return new PlainWidget(cs, parent);
}

}  // namespace

WindowClass PlainWindowClass(const WNDCLASS& info) {
  WindowClass cls;
  cls.info = info;
  cls.makeWidget = &MakePlainWidget;
  cls.makeObject = []() -> CWnd* { return new CWnd; };
  return cls;
}

void RegisterPlainWindowClasses() {
  WNDCLASS info{};
  info.style = CS_DBLCLKS;
  info.hInstance = AfxGetInstanceHandle();
  info.lpszClassName = QStringLiteral("AfxWnd");
  AddWindowClass(PlainWindowClass(info));
}

}  // namespace win::detail
