#pragma once
// The Win32 window functions on handles. CWnd's members call these.
//
// Threads: IsWindow, PostMessage, SendMessage, SendMessageTimeout and FindWindow work from
// any thread.
// Every other function belongs to the user-interface thread and fails (FALSE, 0 or NULL) when
// called from another one. A handle of a window that is gone makes every function fail the
// same way; nothing ever dereferences a stale handle.

#include <QString>

#include "platform/win/WinCodes.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinStructs.h"
#include "platform/win/WinStyles.h"

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

BOOL IsWindow(HWND hwnd);

// Sent: on the window's own thread a direct call of its handlers; from another thread a
// queued call that waits for the handler's result, handled by whatever message loop the
// user-interface thread runs (also a modal one). Returns 0 when the window is gone, or when
// the waiting is given up because the program is shutting its threads down.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// As SendMessage, waiting at most `timeoutMs` for a handler on another thread. Nonzero when
// the handler ran (its result in *result), 0 on time-out or a window that is gone.
LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                           UINT timeoutMs, DWORD_PTR* result);
// Queued behind the messages posted before it. FALSE when the window is gone; a message
// still queued when its window is destroyed is dropped.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
inline LRESULT SendMessageW(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) {
  return SendMessage(h, m, w, l);
}
inline BOOL PostMessageW(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) {
  return PostMessage(h, m, w, l);
}
inline BOOL PostMessageA(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) {
  return PostMessage(h, m, w, l);
}
// Ends every running message loop: modal loops return -1, CWinApp::Run returns `exitCode`.
void PostQuitMessage(int exitCode);

// The default handling of a message by the window's class.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

BOOL DestroyWindow(HWND hwnd);

// Returns whether the window was visible before. Activation applies to top-level windows.
BOOL ShowWindow(HWND hwnd, int command);
// The window and every parent it is a child of have WS_VISIBLE.
BOOL IsWindowVisible(HWND hwnd);
// Returns nonzero when the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);

// Returns the window that had the focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL BringWindowToTop(HWND hwnd);

// Top-level windows are placed in screen coordinates, children in their parent's client
// coordinates. HWND_TOPMOST and HWND_NOTOPMOST set and clear WS_EX_TOPMOST.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint = TRUE);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);  // (0, 0, width, height)
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// From one window's client coordinates to another's; NULL stands for the screen.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

// The parent of a child window, the owner of a top-level one.
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT kind);
// Child z-order (GW_CHILD is the topmost child) and GW_OWNER. Sibling order is known for
// child windows only.
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);

LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
// GWL_STYLE and GWL_EXSTYLE take effect at once (visibility, enabling, frame, top-most,
// tool window and the class's own bits) and send WM_STYLECHANGED. GWLP_WNDPROC subclasses the
// window: every message goes to the new procedure first, which hands on what it does not keep
// with CallWindowProc(the procedure it replaced, ...); the answer is that previous procedure.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
inline LONG GetWindowLong(HWND h, int i) { return static_cast<LONG>(GetWindowLongPtr(h, i)); }
inline LONG SetWindowLong(HWND h, int i, LONG v) {
  return static_cast<LONG>(SetWindowLongPtr(h, i, v));
}

BOOL SetWindowText(HWND hwnd, const QString& text);
QString GetWindowText(HWND hwnd);
int GetWindowTextLength(HWND hwnd);
QString GetClassName(HWND hwnd);

// A top-level window by class name and exact title (a null string matches any); hidden
// windows count, message-only windows do not. This process's windows come first, then those
// of other processes (ForeignWindows.h). Any thread; other threads find only the latter.
HWND FindWindow(const QString& className, const QString& title);
inline HWND FindWindowW(const QString& c, const QString& t) { return FindWindow(c, t); }
// Top-level windows in creation order; the callback returns FALSE to stop.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
// Every descendant, parents before their children.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
// Paints now when the window was invalidated since its last paint.
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);

// Timers belong to a window; setting an id that runs restarts it with the new period.
// Returns the id (0 for failure: no window, id 0, or another thread).
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
namespace win::test {
// Test hook: whether timer `id` of `hwnd` runs.
bool TimerRunning(HWND hwnd, UINT_PTR id);
}  // namespace win::test

// High bit set while the key is down (modifier keys, mouse buttons, and keys seen by this
// program's windows).
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(POINT* point);
HWND WindowFromPoint(POINT screenPoint);
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
// Screen and standard element sizes of the primary screen; 0 for an unknown index.
int GetSystemMetrics(int index);
constexpr UINT SPI_GETWORKAREA = 0x0030;
// SPI_GETWORKAREA: the primary screen's area outside the desktop's panels into `param`, a RECT*.
// FALSE for any other action or without a screen.
BOOL SystemParametersInfo(UINT action, UINT uiParam, void* param, UINT winIni);
inline BOOL SystemParametersInfoW(UINT a, UINT u, void* p, UINT w) { return SystemParametersInfo(a, u, p, w); }
UINT GetDoubleClickTime();
