#pragma once
// What an HDC handed out by the window layer stands for: a QPainter open on the window being
// painted, valid only while the message that carries it (WM_ERASEBKGND, WM_CTLCOLOR*,
// WM_DRAWITEM) is being handled. The painting layer wraps it in its CDC and keeps the device
// context's selected objects and modes here.

#include <QPainter>

#include "platform/win/WinTypes.h"

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

struct HDC__ {
  QPainter* painter = nullptr;
  // Set by a WM_CTLCOLOR* handler through the painting layer; read by the control that asked.
  COLORREF textColor = CLR_INVALID;
  COLORREF bkColor = CLR_INVALID;
  int bkMode = OPAQUE;
};
