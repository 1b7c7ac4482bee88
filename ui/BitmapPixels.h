#pragma once
// Reading pixels out of device contexts and bitmaps of any depth as 0x00RRGGBB values, rows top
// first, for the controls that work on single pixels (blending, masks, shapes). Any thread, as
// the painting layer's memory contexts.

#include <cstdint>
#include <vector>

#include "platform/win/Gdi.h"

// The `width` x `height` pixels of `dc` from (x, y), read through a 32-bit copy; empty when the
// size is not positive or the context cannot be read.
std::vector<std::uint32_t> ReadDCPixels(HDC dc, int x, int y, int width, int height);
// The same for a bitmap that is not selected in a context.
std::vector<std::uint32_t> ReadBitmapPixels(HBITMAP bitmap, int x, int y, int width, int height);
// Width and height of a bitmap; 0 x 0 for none.
SIZE BitmapSize(HBITMAP bitmap);
