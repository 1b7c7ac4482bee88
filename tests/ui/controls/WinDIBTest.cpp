// The pixel buffer's drawing: the product table, rectangles, plain and anti-aliased lines with
// their clipping, and the stretched copy onto a context.

#include <gtest/gtest.h>

#include <vector>

#include "ui/BitmapPixels.h"
#include "ui/WinDIB.h"

namespace {

constexpr int kW = 12;
constexpr int kH = 10;
constexpr std::uint32_t kBlack = 0xFF000000;

struct Canvas {
  Canvas() : pixels(kW * kH, kBlack), dib(nullptr) {
    dib.SetBits(pixels.data(), kW, kH, 32);
    dib.m_rcSource = CRect(0, 0, kW, kH);
  }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * kW + x)]; }
  // The pixels that are no longer black.
  std::vector<std::pair<int, int>> Touched() const {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (At(x, y) != kBlack) out.emplace_back(x, y);
    return out;
  }
  std::vector<std::uint32_t> pixels;
  winDIB dib;
};

using Points = std::vector<std::pair<int, int>>;

TEST(WinDIB, TheFirstBufferFillsTheProductTable) {
  winDIB dib(nullptr);
  EXPECT_TRUE(g_mulTableReady);
  for (int i : {0, 1, 128, 200, 255})
    for (int j : {0, 1, 127, 255}) EXPECT_EQ(g_mulTable[static_cast<size_t>(i * 256 + j)], (i * j) >> 8) << i << "," << j;
}

TEST(WinDIB, FillRectWritesOpaqueColoursAndBlendsTranslucentOnes) {
  Canvas c;
  c.dib.FillRect(1, 1, 2, 2, 0xFF102030);
  EXPECT_EQ(c.Touched(), (Points{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));  // inclusive
  EXPECT_EQ(c.At(2, 2), 0xFF102030u);

  c.dib.FillRect(2, 2, 2, 2, 0x80FF0000);  // half red over the opaque pixel; alpha byte 0
  EXPECT_EQ(c.At(2, 2), (((0x80 * 0xFF + 0x7F * 0x10) >> 8) << 16) | (((0x7F * 0x20) >> 8) << 8) | ((0x7F * 0x30) >> 8));
}

TEST(WinDIB, FillRectIsClippedToTheBufferWhateverTheCornersOrder) {
  Canvas c;
  c.dib.FillRect(kW + 5, kH + 5, kW - 1, kH - 2, 0xFFFFFFFF);  // reversed, mostly outside
  EXPECT_EQ(c.Touched(), (Points{{kW - 1, kH - 2}, {kW - 1, kH - 1}}));
  Canvas d;
  d.dib.FillRect(-4, -4, -1, -1, 0xFFFFFFFF);
  EXPECT_TRUE(d.Touched().empty());
}

TEST(WinDIB, DrawLineSetsOnePixelPerStepAlongTheLongerAxis) {
  struct Case {
    double x1, y1, x2, y2;
    Points expected;
  } cases[] = {
      {1, 2, 4, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {3, 4, 3, 1, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},  // drawn whichever way it is given
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      // Clipped to the source less two pixels at the right and bottom.
      {5, 3, 40, 3, {{5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 3}}},
      {-20, -20, -5, -5, {}},
  };
  for (const Case& k : cases) {
    Canvas c;
    c.dib.DrawLine(k.x1, k.y1, k.x2, k.y2, 0xFF00FF00);
    EXPECT_EQ(c.Touched(), k.expected) << k.x1 << "," << k.y1 << " -> " << k.x2 << "," << k.y2;
  }
}

TEST(WinDIB, ClipLineKeepsTheSegmentInsideTheSourceRectangle) {
  winDIB dib(nullptr);
  dib.m_rcSource = CRect(2, 2, 12, 12);  // lines may reach 10, 10
  double x1 = 0, y1 = 5, x2 = 20, y2 = 5;
  ASSERT_TRUE(dib.ClipLine(x1, y1, x2, y2));
  EXPECT_DOUBLE_EQ(x1, 2);
  EXPECT_DOUBLE_EQ(x2, 10);
  double a1 = 0, b1 = 0, a2 = 1, b2 = 20;
  EXPECT_FALSE(dib.ClipLine(a1, b1, a2, b2));
}

TEST(WinDIB, DrawLineAASharesEachStepBetweenTwoPixelsByCoverage) {
  Canvas c;
  c.dib.DrawLineAA(2, 4.5, 6, 4.5, 0xFFFF0000);  // half way between rows 4 and 5
  for (int x = 2; x <= 6; ++x) {
    const std::uint32_t upper = c.At(x, 4);
    const std::uint32_t lower = c.At(x, 5);
    // Coverage 127 and 128 of 255: alpha 126 and 127, each blended over black.
    EXPECT_EQ(upper, 0xFF000000u | (((126u * 255) >> 8) << 16)) << x;
    EXPECT_EQ(lower, 0xFF000000u | (((127u * 255) >> 8) << 16)) << x;
    EXPECT_EQ(c.At(x, 3), kBlack);
    EXPECT_EQ(c.At(x, 6), kBlack);
  }
  EXPECT_EQ(c.At(1, 4), kBlack);
  EXPECT_EQ(c.At(7, 4), kBlack);

  Canvas onRow;
  onRow.dib.DrawLineAA(2, 4, 6, 4, 0x80FFFFFF);  // on the row: all of it there, a half-alpha colour
  EXPECT_EQ(onRow.At(3, 4), 0xFF7E7E7Eu);  // alpha (0x80 * 255) >> 8 = 127 of white
  EXPECT_EQ(onRow.At(3, 5), kBlack);
}

TEST(WinDIB, StretchToDCScalesTheSourceRectangleOntoTheDestination) {
  std::vector<std::uint32_t> pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateBitmap(30, 30, 1, 32, nullptr);
  CBitmap* old = dc.SelectObject(&bitmap);
  winDIB dib(&dc);
  dib.SetBits(pixels.data(), 2, 2, 32);
  dib.m_rcSource = CRect(0, 0, 2, 2);
  dib.m_rcDest = CRect(5, 5, 25, 25);
  EXPECT_GT(dib.StretchToDC(), 0);
  const std::vector<std::uint32_t> shown = ReadDCPixels(dc, 0, 0, 30, 30);
  auto at = [&](int x, int y) { return shown[static_cast<size_t>(y * 30 + x)] & 0xFFFFFF; };
  EXPECT_EQ(at(7, 7), 0xFF0000u);
  EXPECT_EQ(at(22, 7), 0x00FF00u);
  EXPECT_EQ(at(7, 22), 0x0000FFu);
  EXPECT_EQ(at(22, 22), 0xFFFFFFu);
  EXPECT_EQ(at(2, 2), 0x000000u);  // outside the destination
  dc.SelectObject(old);
}

}  // namespace
