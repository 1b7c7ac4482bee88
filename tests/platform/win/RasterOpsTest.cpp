// Raster operations on small bitmaps of each depth, pixel for pixel, in the layout
// GetBitmapBits hands out.

#include <gtest/gtest.h>

#include "PaintTestSupport.h"

using painttest::BitmapDc;
using Bytes = std::vector<std::uint8_t>;

namespace {

// One parameter set: BitBlt with rop combines source into dest, and the whole buffer, padding
// included, must equal expected. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits or underscores.
struct RopCase {
  const char* name;
  int depth;
  DWORD rop;
  Bytes dest;
  Bytes source;
  Bytes expected;
};

// Two pixels a row (mono: eight), each row padded to 32 bits.
const Bytes k24Dest = {0x0F, 0xF0, 0x55, 0xFF, 0x00, 0xAA, 0, 0};
// Colour pixels are stored blue, green, red: the second pixel here has blue 0xF0, green 0x0F and
// red 0xFF. Two pixels take 6 bytes, and two zeros fill the row to 8.
const Bytes k24Source = {0x33, 0x33, 0x33, 0xF0, 0x0F, 0xFF, 0, 0};
const Bytes k32Dest = {0x0F, 0xF0, 0x55, 0x80, 0xFF, 0x00, 0xAA, 0x40};
// The fourth bytes are not zero, so that their part in the operation shows: 0x80 and 0x11 give
// 0x00 under AND and 0x91 under OR.
const Bytes k32Source = {0x33, 0x33, 0x33, 0x11, 0xF0, 0x0F, 0xFF, 0x22};
const Bytes k16Dest = {0x1F, 0xF8, 0xE0, 0x07};    // 0xF81F, 0x07E0
const Bytes k16Source = {0xFF, 0xFF, 0x34, 0x12};  // 0xFFFF, 0x1234
// One bit per pixel with the leftmost pixel in the highest bit, so the first byte holds all eight
// pixels and the other three are padding.
const Bytes k1Dest = {0xCC, 0, 0, 0};
const Bytes k1Source = {0xAA, 0, 0, 0};

// The instantiation puts EachDepth/ before this suite's name, which keeps its cases apart from the
// plain RasterOps tests below.
class RasterOps : public testing::TestWithParam<RopCase> {};

TEST_P(RasterOps, GiveWin32sPixels) {
  const RopCase& c = GetParam();
  const int width = c.depth == 1 ? 8 : 2;
  BitmapDc dest(width, 1, c.depth, c.dest);
  BitmapDc source(width, 1, c.depth, c.source);
  ASSERT_TRUE(::BitBlt(dest.dc, 0, 0, width, 1, source.dc, 0, 0, c.rop));
  EXPECT_EQ(dest.Bits(), c.expected);
}

// The expected bytes follow bit by bit from the operands. For and24 the first pixel is 0x0F, 0xF0,
// 0x55 AND 0x33, giving 0x03, 0x30, 0x11. At 16 bits the word counts: 0x07E0 AND 0x1234 is 0x0220,
// stored as 0x20, 0x02.
INSTANTIATE_TEST_SUITE_P(
    EachDepth, RasterOps,
    testing::Values(
        RopCase{"copy24", 24, SRCCOPY, k24Dest, k24Source, {0x33, 0x33, 0x33, 0xF0, 0x0F, 0xFF, 0, 0}},
        RopCase{"and24", 24, SRCAND, k24Dest, k24Source, {0x03, 0x30, 0x11, 0xF0, 0x00, 0xAA, 0, 0}},
        RopCase{"paint24", 24, SRCPAINT, k24Dest, k24Source, {0x3F, 0xF3, 0x77, 0xFF, 0x0F, 0xFF, 0, 0}},
        RopCase{"invert24", 24, SRCINVERT, k24Dest, k24Source, {0x3C, 0xC3, 0x66, 0x0F, 0x0F, 0x55, 0, 0}},
        RopCase{"notcopy24", 24, NOTSRCCOPY, k24Dest, k24Source, {0xCC, 0xCC, 0xCC, 0x0F, 0xF0, 0x00, 0, 0}},
        // At 32 bits the fourth byte takes part like the others.
        RopCase{"copy32", 32, SRCCOPY, k32Dest, k32Source, k32Source},
        RopCase{"and32", 32, SRCAND, k32Dest, k32Source, {0x03, 0x30, 0x11, 0x00, 0xF0, 0x00, 0xAA, 0x00}},
        RopCase{"paint32", 32, SRCPAINT, k32Dest, k32Source, {0x3F, 0xF3, 0x77, 0x91, 0xFF, 0x0F, 0xFF, 0x62}},
        RopCase{"invert32", 32, SRCINVERT, k32Dest, k32Source, {0x3C, 0xC3, 0x66, 0x91, 0x0F, 0x0F, 0x55, 0x62}},
        RopCase{"copy16", 16, SRCCOPY, k16Dest, k16Source, k16Source},
        RopCase{"and16", 16, SRCAND, k16Dest, k16Source, {0x1F, 0xF8, 0x20, 0x02}},
        RopCase{"paint16", 16, SRCPAINT, k16Dest, k16Source, {0xFF, 0xFF, 0xF4, 0x17}},
        RopCase{"invert16", 16, SRCINVERT, k16Dest, k16Source, {0xE0, 0x07, 0xD4, 0x15}},
        RopCase{"copy1", 1, SRCCOPY, k1Dest, k1Source, {0xAA, 0, 0, 0}},
        RopCase{"and1", 1, SRCAND, k1Dest, k1Source, {0x88, 0, 0, 0}},
        RopCase{"paint1", 1, SRCPAINT, k1Dest, k1Source, {0xEE, 0, 0, 0}},
        RopCase{"invert1", 1, SRCINVERT, k1Dest, k1Source, {0x66, 0, 0, 0}}),
    [](const testing::TestParamInfo<RopCase>& info) { return std::string(info.param.name); });

TEST(RasterOps, ConvertBetweenDepths) {
  // 24 to 16 bits drops the low bits; 16 to 24 repeats the top bits, so magenta stays magenta.
  BitmapDc rgb(2, 1, 24, {0xFF, 0x00, 0xFF, 0x56, 0x34, 0x12, 0, 0});
  BitmapDc words(2, 1, 16);
  ASSERT_TRUE(::BitBlt(words.dc, 0, 0, 2, 1, rgb.dc, 0, 0, SRCCOPY));
  // The second pixel has red 0x12, green 0x34, blue 0x56. Cut to 5, 6 and 5 bits these are 2, 13
  // and 10, which pack to 0x11AA, stored low byte first.
  EXPECT_EQ(words.Bits(), (Bytes{0x1F, 0xF8, 0xAA, 0x11}));
  BitmapDc back(2, 1, 24);
  ASSERT_TRUE(::BitBlt(back.dc, 0, 0, 2, 1, words.dc, 0, 0, SRCCOPY));
  // Going back, blue 10 becomes 10 * 8 + 10 / 4 = 82 (0x52), green 13 becomes 13 * 4 = 52 (0x34)
  // and red 2 becomes 16 (0x10).
  EXPECT_EQ(back.Bits(), (Bytes{0xFF, 0x00, 0xFF, 0x52, 0x34, 0x10, 0, 0}));
  // A colour source gives a 32-bit bitmap no alpha.
  BitmapDc argb(2, 1, 32, {1, 1, 1, 0xFF, 1, 1, 1, 0xFF});
  // The target starts with 0xFF in its fourth bytes, so the zeros expected afterwards must come
  // from the copy.
  ASSERT_TRUE(::BitBlt(argb.dc, 0, 0, 2, 1, rgb.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(argb.Bits(), (Bytes{0xFF, 0x00, 0xFF, 0x00, 0x56, 0x34, 0x12, 0x00}));
}

TEST(RasterOps, MaskFromKeyColourDrawsTransparently) {
  // The slider's transparent drawing: a monochrome mask of the key's pixels, the key blackened
  // in the picture, then mask AND and picture OR onto the target.
  const Bytes picture = {0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0, 0, 0};
  BitmapDc image(3, 1, 24, picture);
  BitmapDc mask(3, 1, 1);
  ::SetBkColor(image.dc, RGB(255, 0, 255));
  // Copying colour to monochrome sets a bit where the pixel equals the source context's background
  // colour and clears it elsewhere. The key therefore has to be the background colour before this
  // step.
  ASSERT_TRUE(::BitBlt(mask.dc, 0, 0, 3, 1, image.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(mask.Bits()[0], 0xA0);  // key, red, key: 1 0 1
  // From monochrome to colour, set bits take the target's background colour and clear bits its
  // text colour. On image.dc these are still the key and the default black, so key pixels are
  // cancelled to 0 and the red one stays.
  ASSERT_TRUE(::BitBlt(image.dc, 0, 0, 3, 1, mask.dc, 0, 0, 0x00220326));  // picture AND NOT mask
  EXPECT_EQ(image.Bits(), (Bytes{0, 0, 0, 0x00, 0x00, 0xFF, 0, 0, 0, 0, 0, 0}));
  BitmapDc target(3, 1, 24, {30, 20, 10, 30, 20, 10, 30, 20, 10, 0, 0, 0});
  // This context has the default colours, so set bits are white and keep the target, while clear
  // bits are black and cut a hole. The OR that follows fills the hole with red and adds only black
  // elsewhere.
  ASSERT_TRUE(::BitBlt(target.dc, 0, 0, 3, 1, mask.dc, 0, 0, SRCAND));
  ASSERT_TRUE(::BitBlt(target.dc, 0, 0, 3, 1, image.dc, 0, 0, SRCPAINT));
  EXPECT_EQ(target.Bits(), (Bytes{30, 20, 10, 0x00, 0x00, 0xFF, 30, 20, 10, 0, 0, 0}));
}

TEST(RasterOps, TransparentBltSkipsTheKeyAtTheSourcesDepth) {
  BitmapDc source(2, 1, 16, {0x1F, 0xF8, 0x1F, 0x00});  // 0xF81F is the key, 0x001F blue
  BitmapDc target(2, 1, 24, {1, 2, 3, 1, 2, 3, 0, 0});
  // The key is given as 24-bit magenta but matches the 16-bit pixel 0xF81F, leaving 1, 2, 3 in
  // place. The blue pixel is copied, widened to 0xFF, 0x00, 0x00.
  ASSERT_TRUE(::TransparentBlt(target.dc, 0, 0, 2, 1, source.dc, 0, 0, 2, 1, RGB(255, 0, 255)));
  EXPECT_EQ(target.Bits(), (Bytes{1, 2, 3, 0xFF, 0x00, 0x00, 0, 0}));
}

TEST(RasterOps, StretchBltScalesAndMirrors) {
  BitmapDc source(2, 1, 24, {1, 1, 1, 2, 2, 2, 0, 0});
  BitmapDc wide(4, 1, 24);
  ASSERT_TRUE(::StretchBlt(wide.dc, 0, 0, 4, 1, source.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(wide.Bits(), (Bytes{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}));
  // A start of 4 with width -4 covers the same four columns from right to left, so the picture
  // comes out mirrored.
  ASSERT_TRUE(::StretchBlt(wide.dc, 4, 0, -4, 1, source.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(wide.Bits(), (Bytes{2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1}));
}

TEST(RasterOps, PatternInvertTwiceRestores) {
  const Bytes before = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0};
  BitmapDc dc(2, 1, 24, before);
  const HBRUSH brush = ::CreateSolidBrush(RGB(0xC8, 0xDC, 0xDC));
  const HGDIOBJ old = ::SelectObject(dc.dc, brush);
  ASSERT_TRUE(::PatBlt(dc.dc, 0, 0, 2, 1, PATINVERT));
  // RGB() names red first, but the bytes are stored blue first, so 0xC8 meets the third byte of
  // each pixel. A second XOR with the same brush cancels the first.
  EXPECT_EQ(dc.Bits(), (Bytes{0x10 ^ 0xDC, 0x20 ^ 0xDC, 0x30 ^ 0xC8, 0x40 ^ 0xDC, 0x50 ^ 0xDC, 0x60 ^ 0xC8, 0, 0}));
  ASSERT_TRUE(::PatBlt(dc.dc, 0, 0, 2, 1, PATINVERT));
  EXPECT_EQ(dc.Bits(), before);
  ::SelectObject(dc.dc, old);
  ::DeleteObject(brush);
}

TEST(RasterOps, PatternBrushesTile) {
  BitmapDc tile(2, 1, 24, {1, 1, 1, 2, 2, 2, 0, 0});
  const HBRUSH brush = ::CreatePatternBrush(tile.bitmap);
  BitmapDc dc(4, 1, 24);
  const HGDIOBJ old = ::SelectObject(dc.dc, brush);
  ASSERT_TRUE(::PatBlt(dc.dc, 0, 0, 4, 1, PATCOPY));
  // The two-pixel tile starts at the bitmap's left edge and repeats from the third column on.
  EXPECT_EQ(dc.Bits(), (Bytes{1, 1, 1, 2, 2, 2, 1, 1, 1, 2, 2, 2}));
  ::SelectObject(dc.dc, old);
  ::DeleteObject(brush);
}

TEST(RasterOps, FillsAndPixelsFollowTheWindowOrigin) {
  BitmapDc dc(3, 2, 16);
  ::SetWindowOrgEx(dc.dc, 10, 10, nullptr);
  // The right and bottom edges are exclusive. With the origin at (10, 10) the rectangle covers
  // device columns 1 and 2 of row 0.
  const CRect rect(11, 10, 13, 11);
  const HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255));
  ::FillRect(dc.dc, &rect, magenta);
  ::DeleteObject(magenta);
  // Three 16-bit pixels take 6 bytes, padded to 8 a row, so the two rows give 16 bytes.
  EXPECT_EQ(dc.Bits(), (Bytes{0, 0, 0x1F, 0xF8, 0x1F, 0xF8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(::GetPixel(dc.dc, 12, 10), RGB(255, 0, 255));
  EXPECT_EQ(::GetPixel(dc.dc, 10, 11), RGB(0, 0, 0));
  EXPECT_EQ(::GetPixel(dc.dc, 13, 10), CLR_INVALID);  // outside the bitmap
  // 16 bits keep 5-6-5: the colour set is the one that can be stored.
  EXPECT_EQ(::SetPixel(dc.dc, 10, 11, RGB(0x12, 0x34, 0x56)), RGB(0x10, 0x34, 0x52));
}

TEST(RasterOps, FocusRectangleIsRemovedByASecondOne) {
  BitmapDc dc(4, 4, 24);
  const Bytes black = dc.Bits();
  const CRect rect(0, 0, 4, 4);
  ::DrawFocusRect(dc.dc, &rect);
  EXPECT_EQ(::GetPixel(dc.dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(::GetPixel(dc.dc, 1, 0), RGB(0, 0, 0));   // dotted
  EXPECT_EQ(::GetPixel(dc.dc, 1, 1), RGB(0, 0, 0));   // inside untouched
  ::DrawFocusRect(dc.dc, &rect);
  // The rectangle is drawn by XOR, so the same call with the same rectangle undoes it.
  EXPECT_EQ(dc.Bits(), black);
}

}  // namespace

namespace {

TEST(RasterOps, DeviceIndependentPixelsLandTopDownOrBottomUp) {
  const std::uint32_t pixels[4] = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC};  // 2 x 2, 0x00RRGGBB
  BITMAPINFO info{};
  // A negative height declares the first row in memory to be the top one.
  info.bmiHeader = BITMAPINFOHEADER{40, 2, -2, 1, 32, BI_RGB, 0, 2835, 2835, 0, 0};  // top-down
  BitmapDc dc(2, 2, 24);
  EXPECT_EQ(::SetDIBitsToDevice(dc.dc, 0, 0, 2, 2, 0, 0, 0, 2, pixels, &info, DIB_RGB_COLORS), 2);
  // Pixel (1, 0) is element 1 of the array and (0, 1) is element 2. After the height turns
  // positive the rows swap, so (0, 1) shows element 0 and (1, 0) element 3.
  EXPECT_EQ(::GetPixel(dc.dc, 1, 0), RGB(0x44, 0x55, 0x66));
  EXPECT_EQ(::GetPixel(dc.dc, 0, 1), RGB(0x77, 0x88, 0x99));
  info.bmiHeader.biHeight = 2;  // bottom-up: the first row in memory is the bottom one
  ::SetDIBitsToDevice(dc.dc, 0, 0, 2, 2, 0, 0, 0, 2, pixels, &info, DIB_RGB_COLORS);
  EXPECT_EQ(::GetPixel(dc.dc, 0, 1), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(::GetPixel(dc.dc, 1, 0), RGB(0xAA, 0xBB, 0xCC));
}

}  // namespace

// A ternary code is the truth table of its operation: over the pattern 0xF0, the source 0xCC and
// the destination 0xAA every operation gives its own index, in every channel.
TEST(RasterOps, EveryTernaryCodeComputesItsTruthTable) {
  const HBRUSH brush = ::CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  for (DWORD index = 0; index < 256; ++index) {
    // The operation overwrites its destination, so each code starts from a new bitmap.
    BitmapDc dest(1, 1, 24, {0xAA, 0xAA, 0xAA, 0});
    BitmapDc source(1, 1, 24, {0xCC, 0xCC, 0xCC, 0});
    const HGDIOBJ old = ::SelectObject(dest.dc, brush);
    // The index goes into bits 16 to 23 of the code, where the truth table of an operation is
    // kept.
    ASSERT_TRUE(::BitBlt(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, index << 16));
    ::SelectObject(dest.dc, old);
    const auto value = static_cast<std::uint8_t>(index);
    // Bits 7 to 0 of the three operands run through all eight combinations of pattern, source and
    // destination. Source AND destination, for example, is 0xCC AND 0xAA = 0x88, its own index.
    EXPECT_EQ(dest.Bits(), (Bytes{value, value, value, 0})) << "operation " << index;
  }
  ::DeleteObject(brush);
}
