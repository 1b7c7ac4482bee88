#pragma once
// The drop-shadow window family. Only its window class is used: start-up registers it, and no
// window of the program ever makes a shadow (its one user, a balloon message popup, is not
// created anywhere), so the shadow's drawing is not part of the program.
//
// User-interface thread.

#include "platform/win/WinTypes.h"

class CWndShadow {
 public:
  virtual ~CWndShadow() = default;

  // Registers the window class "CorvelShadowWnd" (redraw on resize, the arrow cursor, the
  // window colour as background). 1 the first time; 0 when it was registered already or the
  // registration failed.
  static BOOL RegisterShadowClass(HINSTANCE instance);

  static constexpr const char* kClassName = "CorvelShadowWnd";
};
