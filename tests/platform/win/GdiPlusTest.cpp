// The GDI+ subset: outlined gradient text, measured ranges, images through a colour matrix.

#include <gtest/gtest.h>

#include <QColor>

#include "PaintTestSupport.h"
#include "platform/win/GdiPlus.h"

using namespace Gdiplus;

namespace {

// Draws with the GDI+ subset into small bitmaps and device contexts, then reads the result back as
// pixels or bounds. Text is checked by counts and thresholds, because letter shapes and smoothed
// edges vary with the font, while unscaled copies are compared exactly. CountPixels undoes the
// premultiplication of a pixel before it asks the predicate, so a limit such as red above 200
// means the same for half-transparent pixels as for opaque ones.
int CountPixels(const QImage& image, const std::function<bool(QColor)>& wanted) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += wanted(QColor::fromRgba(qUnpremultiply(image.pixel(x, y))));
  }
  return count;
}

TEST(GdiPlus, OutlinedGradientTextDrawsBothColours) {
  Bitmap layer(220, 70, PixelFormat32bppARGB);
  Graphics graphics(&layer);
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  const FontFamily family("DejaVu Sans");
  GraphicsPath outline;
  ASSERT_EQ(outline.AddString("SONVIA", -1, &family, FontStyleBold, 48.0f, PointF(4, 4), nullptr), Ok);
  const Pen pen(Color(255, 0, 0, 255), 3.5f);
  ASSERT_EQ(graphics.DrawPath(&pen, &outline), Ok);
  GraphicsPath fill;
  // The fill sits one pixel right of and below the outline and is painted after it, so it covers
  // the inner half of the 3.5-pixel stroke; the blue that is left is the rim counted below.
  fill.AddString("SONVIA", -1, &family, FontStyleBold, 48.0f, PointF(5, 5), nullptr);
  RectF bounds;
  fill.GetBounds(&bounds);
  // The brush spans the bounds of the letters, not the layer, so pure red falls on their top edge
  // and pure yellow on their foot. The string must be in the path before its bounds are read.
  const LinearGradientBrush gradient(bounds, Color(255, 255, 0, 0), Color(255, 255, 255, 0), LinearGradientModeVertical);
  ASSERT_EQ(graphics.FillPath(&gradient, &fill), Ok);

  const QImage& pixels = layer.Pixels();
  EXPECT_GT(CountPixels(pixels, [](QColor c) { return c.alpha() > 200 && c.blue() > 200 && c.red() < 60; }), 20);
  // Red at the top of the letters, yellow at their foot.
  const QImage top = pixels.copy(0, static_cast<int>(bounds.Y), 220, static_cast<int>(bounds.Height / 3));
  // The middle third is left out. Green climbs from 0 to 255 over the height, so it is about 85
  // where the top third ends and about 170 where the last one begins, which fits the limits of 110
  // and 170.
  const QImage foot = pixels.copy(0, static_cast<int>(bounds.Y + bounds.Height * 2 / 3), 220, static_cast<int>(bounds.Height / 3));
  EXPECT_GT(CountPixels(top, [](QColor c) { return c.alpha() > 200 && c.red() > 200 && c.green() < 110 && c.blue() < 60; }), 20);
  EXPECT_GT(CountPixels(foot, [](QColor c) { return c.alpha() > 200 && c.red() > 200 && c.green() > 170 && c.blue() < 60; }), 20);
  // Outside the text nothing is drawn.
  Color corner;
  layer.GetPixel(219, 69, &corner);
  EXPECT_EQ(corner.GetA(), 0);
}

TEST(GdiPlus, MeasuresCharacterRanges) {
  const HDC screen = ::GetDC(nullptr);
  Graphics graphics(screen);
  const Font font("DejaVu Sans", 36.0f * 0.75f, FontStyleRegular, UnitPoint);  // 36 pixels
  StringFormat format;
  // Covers all four characters, so the trailing spaces belong to the range in both measurements
  // and the format flag alone decides whether they count.
  const CharacterRange whole(0, 4);
  format.SetMeasurableCharacterRanges(1, &whole);
  Region region;
  ASSERT_EQ(graphics.MeasureCharacterRanges("ab  ", -1, &font, RectF(10, 20, 2000, 100), &format, 1, &region), Ok);
  RectF trimmed;
  region.GetBounds(&trimmed, &graphics);
  format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsMeasureTrailingSpaces);
  // Overwrites the same region, which is why the trimmed bounds are read out before this call.
  graphics.MeasureCharacterRanges("ab  ", -1, &font, RectF(10, 20, 2000, 100), &format, 1, &region);
  RectF spaced;
  region.GetBounds(&spaced, &graphics);
  EXPECT_FLOAT_EQ(trimmed.X, 10.0f);
  EXPECT_FLOAT_EQ(trimmed.Y, 20.0f);
  EXPECT_GT(trimmed.Width, 20.0f);
  EXPECT_GT(spaced.Width, trimmed.Width + 10.0f);  // two spaces of a 36-pixel font
  EXPECT_GT(trimmed.Height, 36.0f);
  ::ReleaseDC(nullptr, screen);
}

TEST(GdiPlus, DrawsImagesThroughAColourMatrix) {
  painttest::BitmapDc target(4, 4, 32);
  CDC::FromHandle(target.dc)->FillSolidRect(0, 0, 4, 4, RGB(255, 255, 255));
  Bitmap red(2, 2, PixelFormat32bppARGB);
  Graphics(&red).Clear(Color(255, 255, 0, 0));
  ColorMatrix half{};
  for (int i = 0; i < 5; ++i) half.m[i][i] = 1.0f;
  half.m[3][3] = 0.5f;
  ImageAttributes attributes;
  attributes.SetColorMatrix(&half, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
  Graphics graphics(target.dc);
  graphics.SetInterpolationMode(InterpolationModeHighQualityBilinear);
  ASSERT_EQ(graphics.DrawImage(&red, Rect(0, 0, 4, 4), 0, 0, 2, 2, UnitPixel, &attributes), Ok);
  const COLORREF blended = ::GetPixel(target.dc, 2, 2);
  EXPECT_EQ(GetRValue(blended), 255);
  // The matrix halves alpha, so this is half red over white: red stays 255, green and blue are 0 *
  // 0.5 + 255 * 0.5, about 128. The tolerance takes up rounding.
  EXPECT_NEAR(GetGValue(blended), 128, 2);
  EXPECT_NEAR(GetBValue(blended), 128, 2);

  // A matrix that swaps red and blue.
  ColorMatrix swap{};
  // The row is the channel read and the column the channel written: m[0][2] sends red to blue,
  // m[2][0] blue to red, and the other three keep green, alpha and the constant term.
  swap.m[0][2] = swap.m[1][1] = swap.m[2][0] = swap.m[3][3] = swap.m[4][4] = 1.0f;
  attributes.SetColorMatrix(&swap);
  graphics.DrawImage(&red, Rect(0, 0, 4, 4), 0, 0, 2, 2, UnitPixel, &attributes);
  EXPECT_EQ(::GetPixel(target.dc, 1, 1), RGB(0, 0, 255));
}

TEST(GdiPlus, SourceRectanglePastTheImageKeepsItsScale) {
  // A 4 x 2 picture, left half red, right half blue, drawn from a source rectangle twice its
  // width that starts one pixel before it: one to one, shifted right by one pixel.
  Bitmap picture(4, 2, PixelFormat32bppARGB);
  {
    Graphics graphics(&picture);
    const SolidBrush red(Color(255, 255, 0, 0)), blue(Color(255, 0, 0, 255));
    graphics.FillRectangle(&red, 0, 0, 2, 2);
    graphics.FillRectangle(&blue, 2, 0, 2, 2);
  }
  Bitmap layer(12, 2, PixelFormat32bppARGB);
  Graphics graphics(&layer);
  // Source column x lands on 2 + (x + 1), so picture columns 0 to 3 come out at 3 to 6, and the
  // empty source columns -1 and 4 to 6 fall on 2 and 7 to 9.
  ASSERT_EQ(graphics.DrawImage(&picture, 2.0f, 0.0f, -1.0f, 0.0f, 8.0f, 2.0f, UnitPixel), Ok);
  const auto colourAt = [&](int x) {
    Color c;
    layer.GetPixel(x, 1, &c);
    return c.GetValue();
  };
  EXPECT_EQ(colourAt(2), 0u);  // the pixel before the picture stays empty
  EXPECT_EQ(colourAt(3), Color(255, 255, 0, 0).GetValue());
  EXPECT_EQ(colourAt(4), Color(255, 255, 0, 0).GetValue());
  EXPECT_EQ(colourAt(5), Color(255, 0, 0, 255).GetValue());
  EXPECT_EQ(colourAt(6), Color(255, 0, 0, 255).GetValue());
  EXPECT_EQ(colourAt(7), 0u);  // nothing is stretched past the picture's end
}

TEST(GdiPlus, AClipKeepsDrawingInsideItAndChangesNothingThere) {
  // A gradient picture drawn smoothed at a fraction of a pixel and scaled, a stroked frame and
  // a fill:
  // inside the clip each pixel is what the drawing without a clip gives, outside nothing.
  Bitmap picture(40, 20, PixelFormat32bppARGB);
  {
    Graphics graphics(&picture);
    const LinearGradientBrush ramp(RectF(0, 0, 40, 20), Color(255, 255, 0, 0), Color(128, 0, 0, 255),
                                   LinearGradientModeHorizontal);
    graphics.FillRectangle(&ramp, 0, 0, 40, 20);
  }
  const auto draw = [&](Bitmap& into, const Rect* clip) {
    Graphics graphics(&into);
    if (clip) graphics.SetClip(*clip);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    const SolidBrush back(Color(90, 10, 200, 30));
    graphics.FillRectangle(&back, 0, 0, 48, 24);
    const Pen frame(Color(160, 120, 120, 120), 2.0f);
    graphics.DrawRectangle(&frame, 0, 0, 48, 24);
    graphics.DrawImage(&picture, 3.5f, 2.25f, 1.5f, 0.25f, 40.0f, 20.0f, UnitPixel);
    graphics.DrawImage(&picture, RectF(5.5f, 1.25f, 37.0f, 13.0f), 0.5f, 0.0f, 24.0f, 19.0f, UnitPixel);
  };
  Bitmap whole(48, 24, PixelFormat32bppARGB);
  draw(whole, nullptr);
  // A strip within the picture, one at the left edge that ends before the picture begins (3 <
  // 3.5), and a low band that reaches the right edge.
  for (const Rect& clip : {Rect(17, 0, 5, 24), Rect(0, 0, 3, 24), Rect(30, 5, 18, 4)}) {
    Bitmap clipped(48, 24, PixelFormat32bppARGB);
    draw(clipped, &clip);
    const QRect inside(clip.X, clip.Y, clip.Width, clip.Height);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 48; ++x) {
        const QRgb want = inside.contains(x, y) ? whole.Pixels().pixel(x, y) : 0u;
        // Equality is exact: a clip that moved the start of the sampling or the gradient to its
        // own edge would change a channel slightly and fail here.
        ASSERT_EQ(clipped.Pixels().pixel(x, y), want) << x << "," << y << " in " << clip.X << "+" << clip.Width;
      }
  }
}

TEST(GdiPlus, GdiBitmapsAreOpaque) {
  painttest::BitmapDc gdi(1, 1, 32, {0x00, 0x00, 0xFF, 0x00});  // red, fourth byte 0
  // The zero fourth byte must not be taken for alpha, or the pixel would come out fully
  // transparent instead of opaque red.
  Bitmap bitmap(gdi.bitmap, nullptr);
  ASSERT_EQ(bitmap.GetLastStatus(), Ok);
  Color pixel;
  bitmap.GetPixel(0, 0, &pixel);
  EXPECT_EQ(pixel.GetValue(), Color(255, 255, 0, 0).GetValue());
  EXPECT_EQ(Bitmap("/nonexistent/picture.png").GetLastStatus(), FileNotFound);
}

}  // namespace
