#pragma once
// The image buttons ask for a hover notice 1 ms after the pointer comes in, and a leave notice.

#include "platform/win/MouseTracking.h"

inline BOOL TrackButtonHover(HWND button) {
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof(track);
  track.dwFlags = TME_HOVER | TME_LEAVE;
  track.hwndTrack = button;
  track.dwHoverTime = 1;
  return ::TrackMouseEvent(&track);
}
