#pragma once
// What an HDC stands for. The window layer hands out contexts on the stack for the messages
// that carry one (WM_ERASEBKGND, WM_CTLCOLOR*, WM_DRAWITEM): a QPainter open on the window
// being painted, valid only while that message is handled. The painting layer (Gdi.h) makes
// the others (memory contexts, BeginPaint, GetDC) and keeps every context's selected objects
// and modes in `state`, made on first use.

#include <QPainter>
#include <memory>

#include "platform/win/WinTypes.h"

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

namespace win::gdi {
struct DcState;
struct DcStateDeleter {
  void operator()(DcState* state) const;
};
}  // namespace win::gdi

struct HDC__ {
  QPainter* painter = nullptr;
  // Set by a WM_CTLCOLOR* handler through the painting layer; read by the control that asked.
  // CLR_INVALID: not set (Win32's defaults, black text on white, apply).
  COLORREF textColor = CLR_INVALID;
  COLORREF bkColor = CLR_INVALID;
  int bkMode = OPAQUE;
  std::unique_ptr<win::gdi::DcState, win::gdi::DcStateDeleter> state;
};
