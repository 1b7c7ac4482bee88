// Recolouring pixel buffers of each depth: the 16-bit results of the themes, the keys and the
// alpha byte that never change, row padding, and the depths and buffers that are refused.

#include "ui/ColorShift.h"
#include "ui/ColorThemes.h"
#include "ui/RecolorBits.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

DWORD ThemeHsv(int theme) { return RgbToHsv(g_themes[theme].colour); }

std::vector<std::uint16_t> Recolor16(std::vector<std::uint16_t> words, int width, int theme) {
  const int rowBytes = BitmapRowBytes(width, 16);
  const int height = static_cast<int>(words.size() * 2 / rowBytes);
  EXPECT_TRUE(RecolorPixels(reinterpret_cast<std::uint8_t*>(words.data()), words.size() * 2, width, height, rowBytes, 16,
                            kSkinBaseColor, ThemeHsv(theme)));
  return words;
}

TEST(RecolorBits, SixteenBitPixels) {
  EXPECT_EQ(Recolor16({0xFFFF, 0xF81F}, 2, 0), (std::vector<std::uint16_t>{0xFFFF, 0xF81F}));
  EXPECT_EQ(Recolor16({0xFFFF, 0x001F, 0xF81F, 0x0000}, 4, 1), (std::vector<std::uint16_t>{0xFFBF, 0xD7A0, 0xF81F, 0x0000}));
}

TEST(RecolorBits, SixteenBitRowPaddingIsLeftAlone) {
  // Three pixels a row, rows padded to four; two rows.
  EXPECT_EQ(Recolor16({0x001F, 0x001F, 0x001F, 0x001F, 0x001F, 0x001F, 0x001F, 0x001F}, 3, 1),
            (std::vector<std::uint16_t>{0xD7A0, 0xD7A0, 0xD7A0, 0x001F, 0xD7A0, 0xD7A0, 0xD7A0, 0x001F}));
}

TEST(RecolorBits, TwentyFourBitPixelsKeepKeysAndPadding) {
  // One row of three pixels (blue, green, red bytes) and its 3 bytes of padding: the base
  // colour, magenta, the window key.
  std::vector<std::uint8_t> row = {0xBE, 0x97, 0x33, 0xFF, 0x00, 0xFF, 0x71, 0x72, 0x73, 0xAA, 0xAA, 0xAA};
  ASSERT_EQ(BitmapRowBytes(3, 24), 12);
  ASSERT_TRUE(RecolorPixels(row.data(), row.size(), 3, 1, 12, 24, kSkinBaseColor, ThemeHsv(1)));
  EXPECT_EQ(row, (std::vector<std::uint8_t>{0x32, 0x69, 0xBB, 0xFF, 0x00, 0xFF, 0x71, 0x72, 0x73, 0xAA, 0xAA, 0xAA}));
}

TEST(RecolorBits, ThirtyTwoBitPixelsKeepAlpha) {
  std::vector<std::uint8_t> px = {0xBE, 0x97, 0x33, 0x40, 0xFF, 0x00, 0xFF, 0x00, 0x71, 0x72, 0x73, 0x80, 0xFF, 0xFF, 0xFF, 0x12};
  ASSERT_TRUE(RecolorPixels(px.data(), px.size(), 2, 2, 8, 32, kSkinBaseColor, ThemeHsv(2)));
  EXPECT_EQ(px, (std::vector<std::uint8_t>{0xBE, 0x33, 0xA8, 0x40, 0xFF, 0x00, 0xFF, 0x00, 0x71, 0x72, 0x73, 0x80, 0xFF, 0xFF, 0xFF, 0x12}));
}

TEST(RecolorBits, RefusesOtherDepthsAndShortBuffers) {
  std::vector<std::uint8_t> px(16, 0x40);
  const std::vector<std::uint8_t> before = px;
  EXPECT_FALSE(RecolorPixels(px.data(), px.size(), 4, 4, 4, 8, kSkinBaseColor, ThemeHsv(1)));
  EXPECT_FALSE(RecolorPixels(px.data(), px.size(), 2, 3, 8, 32, kSkinBaseColor, ThemeHsv(1)));  // needs 24 bytes
  EXPECT_FALSE(RecolorPixels(px.data(), px.size(), 3, 1, 8, 32, kSkinBaseColor, ThemeHsv(1)));  // row too short
  EXPECT_EQ(px, before);
}

}  // namespace
