#pragma once
// Inside the window layer: the Qt widget side of a window. Every window is one widget made
// from WndWidget<QtClass>; it turns the Qt events it receives into the window's messages, and
// its ClassProc is the window class's default procedure. Not for code outside platform/win.

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <utility>

#include "platform/win/WindowRecord.h"

namespace win::detail {

class ScrollBarLogic;

class WndBridge {
 public:
  explicit WndBridge(QWidget* self) : m_self(self) {}
  virtual ~WndBridge() = default;
  WndBridge(const WndBridge&) = delete;
  WndBridge& operator=(const WndBridge&) = delete;

  QWidget* Widget() const { return m_self; }
  // Where client coordinates start and child windows live (a scroll area's viewport).
  virtual QWidget* ClientWidget() { return m_self; }
  WindowRecord* Record() const { return m_record; }
  void SetRecord(WindowRecord* record) { m_record = record; }
  // A Qt event of this widget is being handled (the widget must not be deleted now).
  bool Busy() const { return m_busy > 0; }

  // What DefWindowProc does for windows of this class. Control classes handle their own
  // messages and pass the rest on to this base.
  virtual LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Takes the class's own style bits; called at creation and whenever the style changes.
  virtual void ApplyStyle(DWORD style, DWORD exStyle) {}
  // The window text as the class keeps it (title, caption, contents).
  virtual void SetText(const QString& text);
  virtual QString Text() const;
  // The dialog code a control answers by default (WM_GETDLGCODE).
  virtual UINT DefaultDlgCode() const { return 0; }
  // Whether the class answers WM_NCHITTEST with HTTRANSPARENT (statics).
  virtual bool TransparentToMouse() const { return false; }
  // The size the window takes when a child of this class is made or sized to `asked`.
  virtual QSize WindowSizeFor(QSize asked) const { return asked; }
  // The window's own scroll bar (SB_VERT, SB_HORZ) when its class has them.
  virtual ScrollBarLogic* WindowScrollBar(int bar) { return nullptr; }
  // Sends WM_SIZE and WM_MOVE when the client size or position differ from the last ones
  // reported; `byUser`: the window system moved it (WM_MOVING goes first).
  void ReportGeometry(bool byUser);

 protected:
  struct BusyScope {
    explicit BusyScope(WndBridge* b) : bridge(b) { ++bridge->m_busy; }
    ~BusyScope() { --bridge->m_busy; }
    WndBridge* bridge;
  };

  // The translations WndWidget calls; each returns after the Qt default ran or was withheld.
  bool DeliverMessageEvent(QEvent* e);
  // Qt made the widget a native window again (a change of flags, of parent): the hints the
  // window system had of the old one go to it.
  void NativeWindowMade();
  void DeliverPaint(QPaintEvent* e, const std::function<void()>& qtDefault);
  void DeliverMouse(QMouseEvent* e, const std::function<void()>& qtDefault);
  void DeliverWheel(QWheelEvent* e, const std::function<void()>& qtDefault);
  void DeliverKey(QKeyEvent* e, const std::function<void()>& qtDefault);
  void NotifyFocus(QFocusEvent* e);
  void NotifyGeometry() { ReportGeometry(true); }
  void NotifyChange(QEvent* e);
  void DeliverClose(QCloseEvent* e);
  bool DeliverTimer(QTimerEvent* e);
  // The widget is being deleted by Qt rather than by DestroyWindow.
  void WidgetDestroyed();

  // Sends a notification to the parent: WM_COMMAND with this control's id and `code`.
  void NotifyParent(WORD code);

 private:
  QWidget* m_self;
  WindowRecord* m_record = nullptr;
  int m_busy = 0;
};

template <class Base>
class WndWidget : public Base, public WndBridge {
 public:
  template <class... Args>
  explicit WndWidget(Args&&... args) : Base(std::forward<Args>(args)...), WndBridge(this) {}
  ~WndWidget() override { WidgetDestroyed(); }

 protected:
  bool event(QEvent* e) override {
    BusyScope busy(this);
    if (e->type() == QEvent::WinIdChange) NativeWindowMade();
    if (DeliverMessageEvent(e)) return true;
    return Base::event(e);
  }
  void paintEvent(QPaintEvent* e) override {
    DeliverPaint(e, [&] { Base::paintEvent(e); });
  }
  void mousePressEvent(QMouseEvent* e) override {
    // QWidget's own double-click handling calls this with the double click: already sent.
    if (e->type() == QEvent::MouseButtonDblClick) return Base::mousePressEvent(e);
    DeliverMouse(e, [&] { Base::mousePressEvent(e); });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    DeliverMouse(e, [&] { Base::mouseReleaseEvent(e); });
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    DeliverMouse(e, [&] { Base::mouseDoubleClickEvent(e); });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    DeliverMouse(e, [&] { Base::mouseMoveEvent(e); });
  }
  void wheelEvent(QWheelEvent* e) override {
    DeliverWheel(e, [&] { Base::wheelEvent(e); });
  }
  void keyPressEvent(QKeyEvent* e) override {
    DeliverKey(e, [&] { Base::keyPressEvent(e); });
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    DeliverKey(e, [&] { Base::keyReleaseEvent(e); });
  }
  void focusInEvent(QFocusEvent* e) override {
    Base::focusInEvent(e);
    NotifyFocus(e);
  }
  void focusOutEvent(QFocusEvent* e) override {
    Base::focusOutEvent(e);
    NotifyFocus(e);
  }
  void resizeEvent(QResizeEvent* e) override {
    Base::resizeEvent(e);
    NotifyGeometry();
  }
  void moveEvent(QMoveEvent* e) override {
    Base::moveEvent(e);
    NotifyGeometry();
  }
  void changeEvent(QEvent* e) override {
    Base::changeEvent(e);
    NotifyChange(e);
  }
  void closeEvent(QCloseEvent* e) override { DeliverClose(e); }
  void timerEvent(QTimerEvent* e) override {
    if (!DeliverTimer(e)) Base::timerEvent(e);
  }
};

// For classes on a Qt scroll area: the viewport is the client area, and its events count as
// the widget's own.
template <class Base>
class ScrollWndWidget : public WndWidget<Base> {
 public:
  using WndWidget<Base>::WndWidget;
  QWidget* ClientWidget() override { return this->viewport(); }

 protected:
  bool viewportEvent(QEvent* e) override {
    typename WndWidget<Base>::BusyScope busy(this);
    return Base::viewportEvent(e);
  }
};

// The bridge of a widget, or null for widgets that are not windows.
WndBridge* BridgeOf(QWidget* widget);
// The nearest window at or above `widget`.
WindowRecord* NearestRecord(QWidget* widget);

}  // namespace win::detail
