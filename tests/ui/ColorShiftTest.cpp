// Packed HSV and the theme shift: the themes' HSV, the documented results for each theme, the
// colours that never change, and brightness stopping at the ends of its range.

#include "ui/ColorShift.h"
#include "ui/ColorThemes.h"

#include <gtest/gtest.h>

namespace {

COLORREF Shifted(COLORREF colour, int theme) {
  ShiftColor(&colour, kSkinBaseColor, RgbToHsv(g_themes[theme].colour));
  return colour;
}

DWORD Hsv(int h, int s, int v) { return static_cast<DWORD>(h | s << 8 | v << 16); }

TEST(ColorShift, ThemeColoursInPackedHsv) {
  EXPECT_EQ(RgbToHsv(g_themes[0].colour), Hsv(139, 186, 190));
  EXPECT_EQ(RgbToHsv(g_themes[1].colour), Hsv(17, 255, 187));
  EXPECT_EQ(RgbToHsv(g_themes[2].colour), Hsv(206, 186, 190));
}

TEST(ColorShift, ColoursInEachTheme) {
  struct Case {
    int theme;
    COLORREF in, out;
  };
  const Case cases[] = {
      {0, 0x00BE9733, 0x00BE9833}, {0, 0x000000FF, 0x000000FE}, {0, 0x00808080, 0x00808080},
      {1, 0x00BE9733, 0x003269BB}, {1, 0x00808080, 0x007D7D7D}, {1, 0x000000FF, 0x00FCD500},
      {2, 0x00BE9733, 0x00BE33A8}, {2, 0x000000FF, 0x0000FE6B},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Shifted(c.in, c.theme), c.out) << std::hex << "theme " << c.theme << " colour 0x" << c.in;
}

TEST(ColorShift, BlackAndWhiteStay) {
  for (int theme = 0; theme < 3; ++theme) {
    EXPECT_EQ(Shifted(0x00000000, theme), 0x00000000u);
    EXPECT_EQ(Shifted(0x00FFFFFF, theme), 0x00FFFFFFu);
  }
}

TEST(ColorShift, BrightnessStopsAtTheEndsOfItsRange) {
  // Orange lowers brightness by 3: a near-black grey goes to black, not round to near-white.
  EXPECT_EQ(Shifted(0x00010101, 1), 0x00000000u);
  EXPECT_EQ(Shifted(0x00020202, 1), 0x00000000u);
  // A target brighter than the base: a bright grey stops at 254 rather than wrapping to dark.
  COLORREF grey = 0x00F0F0F0;
  ShiftColor(&grey, kSkinBaseColor, Hsv(139, 186, 250));
  EXPECT_EQ(grey, 0x00FEFEFEu);
}

TEST(ColorShift, HueOf360DegreesIsBlackUnlessGrey) {
  EXPECT_EQ(HsvToRgb(Hsv(255, 200, 180)), 0x00000000u);
  EXPECT_EQ(HsvToRgb(Hsv(255, 0, 180)), 0x00B4B4B4u);
}

TEST(ColorShift, KeyColours) {
  EXPECT_TRUE(IsSkinKeyColor(0x00FF00FF));
  EXPECT_TRUE(IsSkinKeyColor(0x00717273));
  EXPECT_FALSE(IsSkinKeyColor(0x00717274));
}

}  // namespace
