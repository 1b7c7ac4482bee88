#pragma once
// GetLastActivePopup: which of the windows a window owns the user had last, the window a box
// without a parent belongs to. User-interface thread.

#include "platform/win/WinTypes.h"

// The window owned by `hwnd` (directly or through others) that was active last, when it is
// still owned by it, shown and enabled; else `hwnd` itself (null for no window).
HWND GetLastActivePopup(HWND hwnd);
