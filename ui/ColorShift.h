#pragma once
// The colour themes' arithmetic: packed HSV and the shift of a colour from the blue base theme
// into a target theme. Pure functions, any thread.
//
// Packed HSV: hue in bits 0-7 (degrees * 255 / 360, so 255 stands for 360 degrees), saturation
// in bits 8-15, value in bits 16-23, bits 24-31 zero.

#include "platform/win/WinTypes.h"

DWORD RgbToHsv(COLORREF colour);
COLORREF HsvToRgb(DWORD hsv);

// Recolours `*colour` in place: its hue turned and its value moved by the distance from `base`
// to `targetHsv`, its saturation kept. Black and white stay as they are. A value moved past
// either end of the range stops at that end (0 or 254) rather than wrapping round, so near-black
// never turns near-white. Returns 1.
BOOL ShiftColor(COLORREF* colour, COLORREF base, DWORD targetHsv);

// The colour keys that recolouring leaves alone: magenta (transparent parts of buttons, sliders,
// icons) and the colour key of the main and picture windows.
constexpr COLORREF kMagentaKey = 0x00FF00FF;
constexpr COLORREF kWindowKey = 0x00717273;
constexpr bool IsSkinKeyColor(COLORREF colour) {
  colour &= 0x00FFFFFF;
  return colour == kMagentaKey || colour == kWindowKey;
}
