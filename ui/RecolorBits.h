#pragma once
// Recolouring a bitmap, or its pixel buffer as GetBitmapBits hands it out: rows of `rowBytes` bytes
// (each row a multiple of 4 bytes), top row first.
//   16 bits per pixel: 5-6-5 little-endian words; the key 0xF81F is left alone.
//   24 bits per pixel: blue, green, red bytes.
//   32 bits per pixel: blue, green, red, alpha bytes; alpha is never changed.
// Black, white and the skin's colour keys (ColorShift.h) keep their value; every other pixel
// goes through ShiftColor. Any thread.

#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>

// Returns 1 on success; 0 for a depth other than 16, 24 or 32, or a buffer shorter than
// `height` rows of `rowBytes` (too short for `width` pixels), leaving the buffer untouched.
BOOL RecolorPixels(std::uint8_t* bits, std::size_t size, int width, int height, int rowBytes,
                   int bitsPerPixel, COLORREF base, DWORD targetHsv);

// Recolours every pixel of a 16-, 24- or 32-bit bitmap in place. 1 on success; 0, with the
// bitmap unchanged, for another depth, an unknown handle or a buffer that cannot be allocated.
BOOL RecolorBitmapBits(HBITMAP bitmap, COLORREF base, DWORD targetHsv);

// The row length of the layouts above for a bitmap `width` pixels wide.
constexpr int BitmapRowBytes(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }
