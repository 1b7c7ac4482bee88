#pragma once
// How the playback core's workers reach the notify window. Any thread.

#include "core/VTMessages.h"
#include "media/PlayCore.h"
#include "platform/win/WinUser.h"

namespace playcore {

// False once the program has cleared the notify window or the window is gone.
inline bool NotifyWindowAlive() { return ::IsWindow(g_playNotifyWnd) != FALSE; }

// Posts WM_VT_PLAYSTATUS(status, value); nothing when the window is gone.
inline void PostPlayStatus(WPARAM status, LPARAM value) {
  if (const HWND window = g_playNotifyWnd) ::PostMessage(window, WM_VT_PLAYSTATUS, status, value);
}

}  // namespace playcore
