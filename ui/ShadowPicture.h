#pragma once
// The drop shadow's picture: the shadowed window's shape, grown (or shrunk) and softened at its
// edge, in one colour with per-pixel alpha. Pure computation, any thread.

#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"

struct ShadowLook {
  BYTE darkness = 150;   // the highest alpha
  BYTE sharpness = 5;    // the soft edge's width, 0 to 20
  int size = 0;          // the shadow reaches this far beyond the window's shape, -20 to 20
  COLORREF colour = 0;   // 0x00BBGGRR
};

struct ShadowPixels {
  int width = 0;   // the window's width + 2 x size
  int height = 0;
  // Premultiplied 0xAARRGGBB, rows top first (a 32-bit bitmap's bytes blue, green, red, alpha).
  std::vector<std::uint32_t> argb;
};

// `shape` holds width x height bytes of the window, nonzero inside its shape. An empty picture
// when the shadow would have no area.
ShadowPixels MakeShadowPixels(const std::vector<std::uint8_t>& shape, int width, int height,
                              const ShadowLook& look);
