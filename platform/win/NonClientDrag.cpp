// The move and size that a press on the caption or a border starts (the default handling of
// WM_NCLBUTTONDOWN). The window follows the mouse until the button is released, ending with
// WM_EXITSIZEMOVE. Only where a program cannot place its windows itself (Wayland) does the
// window system move or size it: elsewhere a window manager that is asked to would start its
// move after a quick click's release and then keep moving with no button held. Either way the
// default handling returns at once, so the handler that called it goes on while the drag runs:
// Qt cannot hold a nested loop until a button is released that the window system may never
// report.

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include "platform/win/WndBridge.h"
#include "platform/win/WinUser.h"

namespace win::detail {
namespace {

// The edges a hit-test code drags; 0 for the caption; -1 for codes that drag nothing.
int EdgesOf(int hitTest) {
  switch (hitTest) {
    case HTCAPTION: return 0;
    case HTLEFT: return Qt::LeftEdge;
    case HTRIGHT: return Qt::RightEdge;
    case HTTOP: return Qt::TopEdge;
    case HTBOTTOM: return Qt::BottomEdge;
    case HTTOPLEFT: return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT: return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT: return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT: return Qt::BottomEdge | Qt::RightEdge;
    default: return -1;
  }
}

// Moves or sizes a window with the mouse until the left button is up, taking every mouse
// event meanwhile (Win32's move loop sees them, the windows do not). Owned by the window.
class DragFollower : public QObject {
 public:
  DragFollower(QWidget* window, HWND hwnd, int edges, QPoint start)
      : QObject(window), m_window(window), m_hwnd(hwnd), m_edges(edges), m_start(start),
        m_startGeometry(window->geometry()) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (!(move->buttons() & Qt::LeftButton)) {
          Finish();  // the release happened where this program could not see it
          return false;
        }
        Follow(move->globalPosition().toPoint());
        return true;
      }
      case QEvent::MouseButtonRelease:
        Follow(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        Finish();
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return true;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        m_window->setGeometry(m_startGeometry);
        Finish();
        return true;
      default:
        return false;
    }
  }

 private:
  void Follow(QPoint at) {
    const QPoint delta = at - m_start;
    if (m_edges == 0) {
      m_window->move(m_startGeometry.topLeft() + delta);
      return;
    }
    QRect rect = m_startGeometry;
    if (m_edges & Qt::LeftEdge) rect.setLeft(std::min(rect.left() + delta.x(), rect.right() - m_window->minimumWidth() + 1));
    if (m_edges & Qt::RightEdge) rect.setRight(rect.right() + delta.x());
    if (m_edges & Qt::TopEdge) rect.setTop(std::min(rect.top() + delta.y(), rect.bottom() - m_window->minimumHeight() + 1));
    if (m_edges & Qt::BottomEdge) rect.setBottom(rect.bottom() + delta.y());
    m_window->setGeometry(rect);
  }

  void Finish() {
    qApp->removeEventFilter(this);
    if (::IsWindow(m_hwnd)) ::PostMessage(m_hwnd, WM_EXITSIZEMOVE, 0, 0);
    deleteLater();
  }

  QWidget* m_window;
  HWND m_hwnd;
  int m_edges;
  QPoint m_start;
  QRect m_startGeometry;
};

}  // namespace

bool RunNonClientDrag(WindowRecord* record, int hitTest, POINT pressedAt) {
  const int edges = EdgesOf(hitTest);
  QWidget* widget = record->widget;
  if (edges < 0 || !widget) return false;
  const HWND hwnd = record->hwnd;
  QWindow* window = widget->windowHandle();
  if (window && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    const bool system = edges == 0 ? window->startSystemMove()
                                   : window->startSystemResize(static_cast<Qt::Edges>(edges));
    if (system) return true;
  }
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return false;
  ::SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  new DragFollower(widget, hwnd, edges, QPoint(pressedAt.x, pressedAt.y));
  return true;
}

}  // namespace win::detail
