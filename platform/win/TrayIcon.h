#pragma once
// Notification-area icons (Shell_NotifyIcon) on the desktop's tray: one per window and id,
// with an icon, a tip and a callback message that the window receives for the mouse (posted,
// wParam the id, lParam WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, ...). User-interface
// thread. Without a tray on the desktop the icons are kept all the same (and shown once one
// appears).

#include <QString>
#include <vector>

#include "platform/win/WinTypes.h"

constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;
constexpr UINT NIF_MESSAGE = 0x01;
constexpr UINT NIF_ICON = 0x02;
constexpr UINT NIF_TIP = 0x04;
constexpr UINT NIF_INFO = 0x10;
// The longest tip the record holds (Win32's 128-character array with its terminator).
constexpr int kNotifyTipLength = 127;

struct NOTIFYICONDATA {
  DWORD cbSize = sizeof(NOTIFYICONDATA);
  HWND hWnd = nullptr;
  UINT uID = 0;
  UINT uFlags = 0;
  UINT uCallbackMessage = 0;
  HICON hIcon = nullptr;
  QString szTip;  // cut to kNotifyTipLength
  QString szInfo;
  QString szInfoTitle;
  DWORD dwInfoFlags = 0;
};
using NOTIFYICONDATAW = NOTIFYICONDATA;
using PNOTIFYICONDATA = NOTIFYICONDATA*;

// FALSE for adding an icon that exists, changing or deleting one that does not, or a window
// that does not exist.
BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data);
inline BOOL Shell_NotifyIconW(DWORD m, const NOTIFYICONDATA* d) { return Shell_NotifyIcon(m, d); }

namespace win::test {

struct TrayIconState {
  HWND hwnd;
  UINT id;
  UINT callbackMessage;
  QString tip;
  bool hasIcon;
};
std::vector<TrayIconState> TrayIcons();
// The user clicks an icon: `button` WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN (a click:
// down and up) or WM_LBUTTONDBLCLK. FALSE when there is no such icon.
BOOL ClickTrayIcon(HWND hwnd, UINT id, UINT button);

}  // namespace win::test
