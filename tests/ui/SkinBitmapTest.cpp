// Skin bitmaps: loaded from files of each depth and recoloured for the theme (16, 24 and 32 bits;
// other depths and recolouring switched off leave them as they are), and painting through a
// recoloured copy of a context's bitmap.

#include "BmpWriter.h"

#include "ui/ThemedDCBitmap.h"
#include "ui/VTSkinEngine.h"

#include "platform/win/AfxGdi.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Depth 0 with no bits stands for "no bitmap", as Read returns for a null handle.
struct LoadedBitmap {
  int depth = 0;
  std::vector<std::uint8_t> bits;
};

LoadedBitmap Read(HBITMAP bitmap) {
  LoadedBitmap out;
  BITMAP bm{};
  if (!bitmap || !::GetObject(bitmap, sizeof bm, &bm)) return out;
  out.depth = bm.bmBitsPixel;
  // bmWidthBytes is the full row length, so any row padding is part of the compared bytes.
  out.bits.resize(static_cast<size_t>(bm.bmWidthBytes) * bm.bmHeight);
  ::GetBitmapBits(bitmap, static_cast<LONG>(out.bits.size()), out.bits.data());
  return out;
}

// Splits each word low byte first, the file's order: 0xF81F becomes 0x1F, 0xF8.
std::vector<std::uint8_t> Words(std::initializer_list<std::uint16_t> words) {
  std::vector<std::uint8_t> bytes;
  for (std::uint16_t w : words) bytes.push_back(static_cast<std::uint8_t>(w)), bytes.push_back(static_cast<std::uint8_t>(w >> 8));
  return bytes;
}

std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Each test gets its own manager and engine, so a theme applied in one does not reach the next.
// The manager is declared before the engine because the engine is constructed with its address and
// must be destroyed first.
class SkinBitmapTest : public testing::Test {
 protected:
  SkinBitmapTest() : engine(&manager) {}
  // Loads `path` through the engine and frees it.
  LoadedBitmap Load(const QString& path) {
    HBITMAP bitmap = engine.LoadSkinBitmap(nullptr, path, 0, 0, LR_LOADFROMFILE);
    // The bits are copied out before the handle is deleted; a failed load passes through as an
    // empty result.
    LoadedBitmap loaded = Read(bitmap);
    if (bitmap) ::DeleteObject(bitmap);
    return loaded;
  }
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  QTemporaryDir dir;
  CSkinManager manager;
  CVTSkinEngine engine;
};

// Four 24-bit pixels make a 12-byte row that needs no padding, so the loaded bits can be compared
// directly with the pixels written. Loading the same file before and after ApplyTheme shows that
// recolouring follows the engine's state at load time.
TEST_F(SkinBitmapTest, TwentyFourBitFilesAreRecolouredButTheirKeysAreNot) {
  ASSERT_TRUE(WriteBmp(Path("a.bmp"), 4, 1, 24, Concat({Bgr(0x00BE9733), Bgr(0x00FF00FF), Bgr(0x00717273), Bgr(0x00000000)})));
  EXPECT_EQ(Load(Path("a.bmp")).bits, Concat({Bgr(0x00BE9733), Bgr(0x00FF00FF), Bgr(0x00717273), Bgr(0x00000000)}))
      << "recolouring is off until a theme is applied";
  engine.ApplyTheme(1);
  const LoadedBitmap loaded = Load(Path("a.bmp"));
  EXPECT_EQ(loaded.depth, 24);
  EXPECT_EQ(loaded.bits, Concat({Bgr(0x003269BB), Bgr(0x00FF00FF), Bgr(0x00717273), Bgr(0x00000000)}));
}

TEST_F(SkinBitmapTest, SixteenBitFilesKeepTheirDepth) {
  ASSERT_TRUE(WriteBmp(Path("b.bmp"), 4, 1, 16, Words({0xFFFF, 0x001F, 0xF81F, 0x0000})));
  engine.ApplyTheme(0);
  LoadedBitmap loaded = Load(Path("b.bmp"));
  EXPECT_EQ(loaded.depth, 16);
  EXPECT_EQ(loaded.bits, Words({0xFFFF, 0x001F, 0xF81F, 0x0000}));
  // The second load starts from the file again, not from the theme 0 result. In orange even 16-bit
  // white moves: 0xFFFF to 0xFFBF lowers green from 63 to 61, while the magenta key 0xF81F stays.
  engine.ApplyTheme(1);
  EXPECT_EQ(Load(Path("b.bmp")).bits, Words({0xFFBF, 0xD7A0, 0xF81F, 0x0000}));
}

// These bytes are palette indices, not colours, so shifting them would pick unrelated entries. The
// load must still succeed and hand back the bitmap.
TEST_F(SkinBitmapTest, EightBitFilesComeBackUnchanged) {
  ASSERT_TRUE(WriteBmp(Path("c.bmp"), 4, 1, 8, {0x10, 0x80, 0xC0, 0xFF}));
  engine.ApplyTheme(1);
  const LoadedBitmap loaded = Load(Path("c.bmp"));
  EXPECT_EQ(loaded.depth, 8);
  EXPECT_EQ(loaded.bits, (std::vector<std::uint8_t>{0x10, 0x80, 0xC0, 0xFF}));
}

// The bitmap is recoloured in place through its handle. The second pixel is magenta with alpha
// 0x7F, which shows that the key is recognised whatever the alpha byte holds.
TEST_F(SkinBitmapTest, ThirtyTwoBitBitmapsKeepAlpha) {
  const std::vector<std::uint8_t> pixels = {0xBE, 0x97, 0x33, 0x40, 0xFF, 0x00, 0xFF, 0x7F};
  HBITMAP bitmap = ::CreateBitmap(2, 1, 1, 32, pixels.data());
  engine.ApplyTheme(2);
  EXPECT_TRUE(engine.RecolorBitmap(bitmap));
  EXPECT_EQ(Read(bitmap).bits, (std::vector<std::uint8_t>{0xBE, 0x33, 0xA8, 0x40, 0xFF, 0x00, 0xFF, 0x7F}));
  ::DeleteObject(bitmap);
}

TEST_F(SkinBitmapTest, MissingFilesGiveNoBitmap) {
  engine.ApplyTheme(1);
  EXPECT_EQ(engine.LoadSkinBitmap(nullptr, Path("missing.bmp"), 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_FALSE(engine.RecolorBitmap(nullptr));
}

// ThemedDCBitmap is given only the context, so the theme is set on the program's shared engine
// instead of a local one. Each pass must find the original selected again.
TEST(ThemedDCBitmap, PaintsARecolouredCopyAndLeavesTheOriginal) {
  CVTSkinEngine* engine = CVTSkinEngine::GetInstance();
  engine->ApplyTheme(1);
  // Two 24-bit pixels take 6 bytes; the two zeros pad the row to 8.
  const std::vector<std::uint8_t> pixels = Concat({Bgr(0x00BE9733, 2), {0, 0}});
  HBITMAP original = ::CreateBitmap(2, 1, 1, 24, pixels.data());
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ before = ::SelectObject(dc, original);
  // Were the original shifted in place, the second pass would shift 0x003269BB again and the pixel
  // check would fail.
  for (int paint = 0; paint < 2; ++paint) {  // the same frame painted twice gives the same colours
    ThemedDCBitmap themed(dc);
    EXPECT_NE(::GetCurrentObject(dc, OBJ_BITMAP), original);
    EXPECT_EQ(::GetPixel(dc, 1, 0), 0x003269BBu) << "paint " << paint;
  }
  // The copy went out of scope at the end of each pass, which must have put the original, with its
  // own colours, back into the context.
  EXPECT_EQ(::GetCurrentObject(dc, OBJ_BITMAP), original);
  EXPECT_EQ(::GetPixel(dc, 1, 0), 0x00BE9733u);
  ::SelectObject(dc, before);
  ::DeleteDC(dc);
  ::DeleteObject(original);
  // The engine is shared by the whole program, so a theme left on would recolour bitmaps in later
  // tests.
  engine->ResetTheme();
}

}  // namespace
