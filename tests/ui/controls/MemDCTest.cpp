// The memory device context: one paint collected off screen in the target's coordinates and
// copied to the target's rectangle at the end.

#include <gtest/gtest.h>

#include "ui/BitmapPixels.h"
#include "ui/MemDC.h"

namespace {

constexpr COLORREF kGrey = RGB(90, 90, 90);
constexpr COLORREF kRed = RGB(250, 0, 0);

TEST(MemDC, CopiesItsRectangleToTheTargetWhenItEnds) {
  for (const BOOL copyBackground : {TRUE, FALSE}) {
    CDC target;
    target.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(40, 30, 1, 24, nullptr);
    CBitmap* old = target.SelectObject(&bitmap);
    target.FillSolidRect(0, 0, 40, 30, kGrey);
    {
      const CRect rect(10, 5, 30, 25);
      CMemDC dc(&target, &rect, copyBackground);
      dc->SetPixel(12, 7, kRed);  // the target's coordinates
      dc->SetPixel(2, 2, kRed);   // outside the rectangle: never reaches the target
      EXPECT_EQ(target.GetPixel(12, 7), kGrey);  // nothing until it ends
    }
    EXPECT_EQ(target.GetPixel(12, 7), kRed);
    EXPECT_EQ(target.GetPixel(2, 2), kGrey);
    EXPECT_EQ(target.GetPixel(11, 6), copyBackground ? kGrey : RGB(0, 0, 0));
    EXPECT_EQ(target.GetPixel(31, 6), kGrey);
    target.SelectObject(old);
  }
}

}  // namespace
