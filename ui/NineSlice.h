#pragma once
// The nine pieces a skinned dialog paints its background from: a bitmap W x H cut into three
// columns (0 to x, a 5-pixel band x to x+5, x+5 to W) and three rows (0 to y, a band y to y+5,
// y+5 to H). Corners are copied one to one, edges stretch their band along the edge, the centre
// stretches the 5 x 5 block at (x, y). A client area smaller than W - 5 or H - 5 gives negative
// middle sizes, which StretchBlt draws mirrored. Pure function, any thread.

#include "platform/win/WinGeometry.h"

#include <array>

struct NineSlicePiece {
  CRect dest;    // in the client area; may have a negative width or height
  CRect source;  // in the bitmap
};

// Row by row, top-left to bottom-right.
std::array<NineSlicePiece, 9> NineSlicePieces(CSize bitmap, CPoint corner, CSize client);

constexpr int kNineSliceBand = 5;
