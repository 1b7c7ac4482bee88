#pragma once
// What a desktop says of the windows on it, read and asked as its task bar and window manager
// do (EWMH over the X protocol): the managed windows, their titles, states and offered actions,
// the active one; a window activated, minimised or closed as the task bar and a title bar's
// buttons do; what the screen shows; a click of the mouse, as the X server's own input.

#include <QByteArray>
#include <QByteArrayList>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>

struct xcb_connection_t;

class XWindows {
 public:
  using Window = uint32_t;

  // Connects to `display` (":N"); every call answers nothing without a connection.
  explicit XWindows(const QString& display);
  ~XWindows();
  XWindows(const XWindows&) = delete;
  XWindows& operator=(const XWindows&) = delete;

  bool Connected() const { return m_connection != nullptr; }
  // Whether a window manager that speaks EWMH has taken the screen.
  bool WindowManagerRuns();
  // The windows the manager manages (_NET_CLIENT_LIST), in the order it took them.
  QList<Window> Managed();
  // The first managed window titled `title` (_NET_WM_NAME), or 0.
  Window Titled(const QString& title);
  // Its title (_NET_WM_NAME), empty without one.
  QString Title(Window window);
  // The managed windows a task bar shows a button for: those not in _NET_WM_STATE_SKIP_TASKBAR.
  QList<Window> TaskbarWindows();
  // The window `window` is transient for (its owner), or 0.
  Window TransientFor(Window window);
  // The names of the atoms in a window's ATOM list property: "_NET_WM_STATE",
  // "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_WINDOW_TYPE".
  QByteArrayList AtomNames(Window window, const QByteArray& property);
  // Its ICCCM state: whether it is minimised (IconicState).
  bool Iconic(Window window);
  // The window with the keyboard, as the manager says (_NET_ACTIVE_WINDOW), or 0.
  Window Active();
  // Asks the manager to activate it, as a task bar's button does.
  void Activate(Window window);
  // Asks the manager to minimise it, as its title bar's button does.
  void Minimise(Window window);
  // Asks the manager to close it, as its title bar's close button and Alt+F4 do.
  void Close(Window window);
  // What the screen shows in `area` (root coordinates), as the X server has it; null when it
  // cannot be read.
  QImage Screen(const QRect& area);
  // The screen's area, in root coordinates; empty without a connection.
  QRect ScreenArea();
  // The mouse pointer moved to `at`, and a click of the left mouse button there (root
  // coordinates), given by the X server's test extension as if from the mouse; false without
  // the extension.
  bool MovePointer(QPoint at);
  bool Click(QPoint at);

 private:
  uint32_t Atom(const QByteArray& name);
  QByteArray AtomName(uint32_t atom);
  QList<uint32_t> Values(Window window, uint32_t property, uint32_t type);
  void SendToRoot(Window window, uint32_t type, const uint32_t (&data)[5]);

  xcb_connection_t* m_connection = nullptr;
  Window m_root = 0;
};
