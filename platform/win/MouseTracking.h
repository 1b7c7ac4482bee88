#pragma once
// Mouse capture and hover/leave tracking. User-interface thread.

#include "platform/win/WinTypes.h"

constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;  // HOVER_DEFAULT: 400 ms
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT*;

// Every mouse message goes to the window until ReleaseCapture (in its client coordinates, no
// hit test); the window that loses the capture gets WM_CAPTURECHANGED. Returns the window that
// had it.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// Posts WM_MOUSEHOVER once the mouse has rested over the window for the hover time and
// WM_MOUSELEAVE when it leaves the window; each request is answered once. TME_CANCEL stops the
// ones named, TME_QUERY fills in what is being tracked.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);
inline BOOL _TrackMouseEvent(TRACKMOUSEEVENT* request) { return TrackMouseEvent(request); }
