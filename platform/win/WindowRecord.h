#pragma once
// Inside the window layer: the state of one window and the registry that hands out handles.
// Not for code outside platform/win.

#include <QRegion>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/win/WinStructs.h"

class CWnd;
class QEvent;

namespace win {
class ForeignWindowProvider;
}

namespace win::detail {

class WndBridge;
struct WindowClass;
class MessageHook;

struct TimerSlot {
  int qtTimerId = 0;
  TIMERPROC proc = nullptr;
};

// Everything Win32 keeps for a window. Created and changed on the user-interface thread only;
// other threads reach a window through the registry's locked operations.
struct WindowRecord {
  HWND hwnd = nullptr;
  QWidget* widget = nullptr;    // owned; deleted when the window is destroyed
  WndBridge* bridge = nullptr;  // the same object as `widget`
  CWnd* object = nullptr;       // the object that handles its messages, or none
  // Objects the layer made itself (for controls of dialog templates); freed with the record.
  std::vector<std::unique_ptr<CWnd>> ownedObjects;
  const WindowClass* wndClass = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT id = 0;
  HWND parent = nullptr;  // WS_CHILD windows only
  HWND owner = nullptr;   // top-level windows only
  // The window it owns (directly or through others) that was active last (GetLastActivePopup).
  HWND lastActivePopup = nullptr;
  LONG_PTR userData = 0;
  // A procedure that subclassed the window (GWLP_WNDPROC); it calls on to what it replaced.
  WNDPROC wndProc = nullptr;
  QString text;
  HFONT font = nullptr;
  HICON icons[2] = {};  // ICON_SMALL, ICON_BIG (not owned)
  bool messageOnly = false;
  bool created = false;      // WM_CREATE has been handled: controls may notify their parent
  bool destroying = false;   // WM_DESTROY has been sent
  bool dead = false;         // gone for IsWindow and posting; still answers WM_NCDESTROY
  bool ncDestroyDone = false;
  QRegion invalid;           // invalidated since the last paint (for UpdateWindow)
  QRect painting;            // the area of the paint being delivered, empty outside one
  bool settingGeometry = false;  // SetWindowPos is moving it: Qt's events are not the user's
  bool layerMinimized = false;   // the layer itself minimised it (no SC_MINIMIZE to report)
  CSize lastSize{-1, -1};    // the client size WM_SIZE last reported
  CPoint lastPos{-32768, -32768};
  std::map<UINT_PTR, TimerSlot> timers;
  std::vector<MessageHook*> hooks;
  // Modal loop state (CWnd::RunModalLoop).
  bool inModalLoop = false;
  bool continueModal = false;
  int modalResult = -1;
};

// Sees every message a window receives, before its handlers (the message recorder).
class MessageHook {
 public:
  virtual ~MessageHook() = default;
  virtual void OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool posted) = 0;
  virtual void OnWindowGone(HWND hwnd) = 0;
};

class WindowRegistry {
 public:
  static WindowRegistry& Instance();

  // Gives the record a new handle (handles are never reused) and makes it findable.
  HWND Add(WindowRecord* record);
  void Remove(HWND hwnd);
  // From now on IsWindow fails and nothing can be posted to the window.
  void MarkDead(WindowRecord* record);
  // The record of a live or dying window, or null. User-interface thread.
  WindowRecord* Find(HWND hwnd) const;
  // Any thread.
  bool IsLive(HWND hwnd) const;
  // Posts `event` to the window's widget while the window cannot go away; takes ownership.
  // False (and the event deleted) when the window is gone. Any thread.
  bool PostToWindow(HWND hwnd, QEvent* event, int priority);
  // The records of live windows in creation order. User-interface thread.
  std::vector<WindowRecord*> Snapshot() const;

 private:
  mutable std::mutex m_mutex;
  std::unordered_map<UINT_PTR, WindowRecord*> m_records;
  UINT_PTR m_next = 0x10000;
};

inline HWND HandleOf(const WindowRecord* r) { return r ? r->hwnd : nullptr; }
WindowRecord* RecordOf(HWND hwnd);
bool OnUiThread();

// One message being handled by a window: what CWnd::Default re-sends and where the Qt
// widget's own handling of the event that produced the message waits to be run.
struct DispatchFrame {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  const std::function<void()>* qtDefault;
  bool qtDefaultRan;
};

// Hands a message to the window's object (or its class's procedure), recording it first.
LRESULT Dispatch(WindowRecord* record, UINT message, WPARAM wParam, LPARAM lParam,
                 const std::function<void()>* qtDefault = nullptr, bool posted = false);
// The procedure every window starts with: the window's object, else its class's procedure.
// What GetWindowLongPtr(GWLP_WNDPROC) answers for a window nobody subclassed.
LRESULT BaseWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The window class's procedure: its registered one, else DefWindowProc.
LRESULT CallClassProcedure(WindowRecord* record, UINT message, WPARAM wParam, LPARAM lParam);
// The innermost message being handled by `hwnd`, or null.
DispatchFrame* CurrentFrame(HWND hwnd);
// Runs the pending Qt handling when the innermost frame of `hwnd` is this message.
bool RunQtDefault(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The queued path: the PreTranslateMessage walk, then the window. User-interface thread.
LRESULT DispatchQueued(WindowRecord* record, MSG& msg,
                       const std::function<void()>* qtDefault = nullptr, bool* consumed = nullptr);

// Destroys a window and everything it parents or owns, with WM_DESTROY and WM_NCDESTROY.
// `widgetGoing`: Qt is deleting the widget already.
void DestroyRecord(WindowRecord* record, bool widgetGoing = false);
// Detaches the window's object and runs its PostNcDestroy (once).
void FinishNcDestroy(WindowRecord* record);
// Destroys every window still open (program exit, tests' end).
void DestroyAllWindows();

// Bringing the widget in line with the record (WindowState.cpp).
// Shows or hides the widget by WS_VISIBLE (a top-level window without area stays unmapped).
void ApplyVisibility(WindowRecord* record, bool activate);
// The Qt window flags of a top-level window from its styles.
void ApplyWindowFlags(WindowRecord* record);
// What the window system learns of a top-level window beside its flags (its owner, its task-bar
// presence, its modal loop), given again to a native window Qt made anew for the widget.
void ApplyNativeWindowHints(WindowRecord* record);
// An owned window in its modal loop is modal for the window manager (X11), which then keeps it
// above its owner and gives it what activates the owner; it is no longer once the loop ends.
void ApplyModalPresence(WindowRecord* record);
// Asks the window for its size limits (WM_GETMINMAXINFO) and gives them to Qt.
MINMAXINFO QueryMinMaxInfo(WindowRecord* record);
// A top-level window the window manager frames but the user may not size (a caption without
// WS_THICKFRAME) keeps the size it was given: the manager then offers no sizing handle or
// grips. Called after each size the program gives it.
void KeepUnsizableFrame(WindowRecord* record);
// Qt delays the resize and move events of hidden widgets; Win32 reports at once.
void FlushPendingGeometryEvents(QWidget* widget);
bool IsDialogClass(const WindowRecord* record);
// WS_EX_LAYERED came or went (the painting layer's layered windows, Layered.cpp).
void ApplyLayeredStyle(WindowRecord* record);
// The painting layer's cursors (Cursors.cpp): the window a mouse message is for, and the
// cursor the default WM_SETCURSOR handling shows for a hit-test code.
void NoteMouseWindow(WindowRecord* record);
HWND MouseWindow();
void ApplyDefaultCursor(WindowRecord* record, LRESULT hitTest);
// The system's move or size after a press on a border or the caption (NonClientDrag.cpp),
// started from `pressedAt` (screen coordinates). Returns at once; false for other hit-test
// codes.
bool RunNonClientDrag(WindowRecord* record, int hitTest, POINT pressedAt);

// Windows of other processes (RemoteWindowProvider.cpp, RemoteWindowEndpoints.cpp).
ForeignWindowProvider& RemoteWindowProviderInstance();
// Keeps a top-level window's endpoint in line with its title, once connected.
void RemoteTitleChanged(WindowRecord* record);
void RemoteWindowGone(HWND hwnd);
// This process's window that other processes find under `title` (null strings match any).
// Any thread.
HWND FindReachableWindow(const QString& className, const QString& title);

// PostQuitMessage's request (ModalLoop.cpp).
bool QuitRequested();
int QuitCode();
void ClearQuitRequest();

}  // namespace win::detail
