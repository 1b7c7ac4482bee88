#pragma once
// The nine pieces a skinned background is painted from: a bitmap W x H cut into three columns
// (0 to x, a 5-pixel band x to x+5, x+5 to W) and three rows (0 to y, a band y to y+5, y+5 to
// H). Corners are copied one to one, edges stretch their band along the edge, the centre
// stretches the 5 x 5 block at (x, y). A client area smaller than W - 5 or H - 5 gives negative
// middle sizes. Pure functions, any thread, except DrawNineSlice (the painting thread).

#include "platform/win/WinGeometry.h"

#include <array>

class CDC;

struct NineSlicePiece {
  CRect dest;    // in the client area; may have a negative width or height
  CRect source;  // in the bitmap
};

// Row by row, top-left to bottom-right.
std::array<NineSlicePiece, 9> NineSlicePieces(CSize bitmap, CPoint corner, CSize client);
// The pieces of a picture cut at its middle: each quarter keeps its size and stays at its own
// corner of the area, only the bands through the middle stretch. So a picture whose middle
// bands are even (each band row or column of one colour along the stretch) covers any area
// without its edges and corners being scaled.
std::array<NineSlicePiece, 9> MiddleSlicePieces(CSize bitmap, CSize area);

// Draws the pieces from `source` (a memory context holding the bitmap) into `area` of `dc`.
// Pieces without width or height are left out, so an area smaller than the bitmap shows its
// corners overlapping instead of mirrored bands.
void DrawNineSlice(CDC* dc, const CRect& area, CDC* source, const std::array<NineSlicePiece, 9>& pieces);

constexpr int kNineSliceBand = 5;
