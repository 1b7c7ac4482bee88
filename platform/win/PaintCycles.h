#pragma once
// How long each of the program's paint cycles takes, for diagnosis: one cycle is a top-level
// window's handling of an update request or an expose, which paints every dirty widget of the
// window and puts the result on the screen (on a window that holds a browser view, Qt composes
// the whole window again). Measured on the wall clock and in the user-interface thread's CPU
// time. User-interface thread; one observer per application.

#include <functional>

#include "platform/win/WinTypes.h"

namespace win {

// `observer` gets each cycle of any top-level window that has a handle; an empty one stops the
// observation.
void ObservePaintCycles(std::function<void(HWND window, double wallMs, double cpuMs)> observer);

}  // namespace win
