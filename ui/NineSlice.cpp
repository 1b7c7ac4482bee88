#include "ui/NineSlice.h"

#include "platform/win/AfxGdi.h"

#include <algorithm>

std::array<NineSlicePiece, 9> NineSlicePieces(CSize bitmap, CPoint corner, CSize client) {
  const int W = bitmap.cx, H = bitmap.cy, x = corner.x, y = corner.y;
  // Source and destination spans of the three columns and the three rows: {start, length}.
  const int srcCol[3][2] = {{0, x}, {x, kNineSliceBand}, {x + kNineSliceBand, W - x - kNineSliceBand}};
  const int srcRow[3][2] = {{0, y}, {y, kNineSliceBand}, {y + kNineSliceBand, H - y - kNineSliceBand}};
  const int dstCol[3][2] = {{0, x}, {x, client.cx - W + kNineSliceBand}, {client.cx - W + x + kNineSliceBand, W - x - kNineSliceBand}};
  const int dstRow[3][2] = {{0, y}, {y, client.cy - H + kNineSliceBand}, {client.cy - H + y + kNineSliceBand, H - y - kNineSliceBand}};
  std::array<NineSlicePiece, 9> pieces;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      NineSlicePiece& p = pieces[row * 3 + col];
      p.dest = CRect(dstCol[col][0], dstRow[row][0], dstCol[col][0] + dstCol[col][1], dstRow[row][0] + dstRow[row][1]);
      p.source = CRect(srcCol[col][0], srcRow[row][0], srcCol[col][0] + srcCol[col][1], srcRow[row][0] + srcRow[row][1]);
    }
  }
  return pieces;
}

std::array<NineSlicePiece, 9> MiddleSlicePieces(CSize bitmap, CSize area) {
  const int x = std::max(0, (bitmap.cx - kNineSliceBand) / 2);
  const int y = std::max(0, (bitmap.cy - kNineSliceBand) / 2);
  return NineSlicePieces(bitmap, CPoint(x, y), area);
}

void DrawNineSlice(CDC* dc, const CRect& area, CDC* source, const std::array<NineSlicePiece, 9>& pieces) {
  for (const NineSlicePiece& piece : pieces) {
    if (piece.dest.Width() <= 0 || piece.dest.Height() <= 0 || piece.source.Width() <= 0 || piece.source.Height() <= 0)
      continue;
    dc->StretchBlt(area.left + piece.dest.left, area.top + piece.dest.top, piece.dest.Width(), piece.dest.Height(), source,
                   piece.source.left, piece.source.top, piece.source.Width(), piece.source.Height(), SRCCOPY);
  }
}
