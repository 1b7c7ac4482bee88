// Bitmaps keep their depth: the layout of their pixels, loading picture files, copying; image
// lists cut from them.

#include <gtest/gtest.h>

#include <climits>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "PaintTestSupport.h"
#include "common/TestEnv.h"
#include "platform/win/ImageList.h"

using painttest::BitmapDc;
using Bytes = std::vector<std::uint8_t>;

namespace {

void PutU16(QByteArray& b, int v) {
  b.append(static_cast<char>(v & 0xFF));
  b.append(static_cast<char>((v >> 8) & 0xFF));
}
void PutU32(QByteArray& b, qint64 v) {
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A BMP file: `rows` bottom row first, each already padded; `extra` is the palette or masks.
QByteArray Bmp(int width, int height, int depth, int compression, const QByteArray& extra, const QByteArray& rows) {
  QByteArray b("BM");
  PutU32(b, 14 + 40 + extra.size() + rows.size());
  PutU32(b, 0);
  PutU32(b, 14 + 40 + extra.size());
  PutU32(b, 40);
  PutU32(b, width);
  PutU32(b, height);
  PutU16(b, 1);
  PutU16(b, depth);
  PutU32(b, compression);
  PutU32(b, rows.size());
  PutU32(b, 2835);
  PutU32(b, 2835);
  PutU32(b, depth <= 8 ? extra.size() / 4 : 0);
  PutU32(b, 0);
  return b + extra + rows;
}

struct LoadedBitmap {
  HBITMAP handle = nullptr;
  BITMAP info{};
  Bytes bits;
};

LoadedBitmap Load(const QString& path) {
  LoadedBitmap loaded;
  loaded.handle = static_cast<HBITMAP>(::LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (!loaded.handle) return loaded;
  ::GetObject(loaded.handle, sizeof(BITMAP), &loaded.info);
  loaded.bits.resize(static_cast<size_t>(loaded.info.bmWidthBytes * loaded.info.bmHeight));
  ::GetBitmapBits(loaded.handle, static_cast<LONG>(loaded.bits.size()), loaded.bits.data());
  return loaded;
}

class BitmapFiles : public testing::Test {
 protected:
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir.path() + "/" + name;
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  }
  QTemporaryDir m_dir;
};

TEST(BitmapLayout, RowsAreWholeWordsTopRowFirst) {
  struct Case {
    int depth;
    LONG rowBytes;
  };
  for (const Case c : {Case{1, 4}, Case{16, 8}, Case{24, 12}, Case{32, 12}}) {
    const HBITMAP bitmap = ::CreateBitmap(3, 2, 1, static_cast<UINT>(c.depth), nullptr);
    BITMAP info{};
    ASSERT_EQ(::GetObject(bitmap, sizeof(info), &info), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(info.bmBitsPixel, c.depth);
    EXPECT_EQ(info.bmWidthBytes, c.rowBytes) << c.depth;
    ::DeleteObject(bitmap);
  }
  // The second row of a 24-bit bitmap begins at byte 12; its first pixel is (0, 1).
  Bytes rows(24, 0);
  rows[12] = 0x30;  // blue
  rows[13] = 0x20;  // green
  rows[14] = 0x10;  // red
  BitmapDc dc(3, 2, 24, rows);
  EXPECT_EQ(::GetPixel(dc.dc, 0, 1), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(::GetPixel(dc.dc, 0, 0), RGB(0, 0, 0));
}

TEST(BitmapLayout, DeletedHandlesFailAndSelectedBitmapsStayDrawable) {
  BitmapDc dc(2, 2, 24);
  ASSERT_TRUE(::DeleteObject(dc.bitmap));
  Bytes bits(8);
  EXPECT_EQ(::GetBitmapBits(dc.bitmap, 8, bits.data()), 0);
  EXPECT_FALSE(::DeleteObject(dc.bitmap));
  // Still selected: the context draws on it until another bitmap replaces it.
  EXPECT_EQ(::SetPixel(dc.dc, 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
  dc.bitmap = nullptr;
}

TEST(BitmapLayout, CompatibleBitmapsFollowTheContext) {
  BitmapDc sixteen(1, 1, 16);
  const HBITMAP same = ::CreateCompatibleBitmap(sixteen.dc, 4, 4);
  BITMAP info{};
  ::GetObject(same, sizeof(info), &info);
  EXPECT_EQ(info.bmBitsPixel, 16);
  ::DeleteObject(same);
  // A new memory context holds a 1 x 1 monochrome bitmap, as in Win32.
  const HDC fresh = ::CreateCompatibleDC(nullptr);
  const HBITMAP mono = ::CreateCompatibleBitmap(fresh, 4, 4);
  ::GetObject(mono, sizeof(info), &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  ::DeleteObject(mono);
  ::DeleteDC(fresh);
}

TEST_F(BitmapFiles, BmpKeepsItsDepth) {
  // 2 x 2 pictures, bottom row first.
  QByteArray palette;
  for (const QRgb c : {qRgb(0, 0, 0), qRgb(10, 20, 30), qRgb(255, 0, 255)}) {
    palette.append(static_cast<char>(qBlue(c))).append(static_cast<char>(qGreen(c))).append(static_cast<char>(qRed(c))).append('\0');
  }
  const LoadedBitmap eight = Load(Write("8.bmp", Bmp(2, 2, 8, 0, palette, QByteArray::fromHex("0102000000010000"))));
  ASSERT_TRUE(eight.handle);
  EXPECT_EQ(eight.info.bmBitsPixel, 8);
  EXPECT_EQ(eight.bits, (Bytes{0, 1, 0, 0, 1, 2, 0, 0}));  // top row first

  QByteArray masks;
  PutU32(masks, 0xF800);
  PutU32(masks, 0x07E0);
  PutU32(masks, 0x001F);
  const LoadedBitmap fields = Load(Write("565.bmp", Bmp(2, 2, 16, 3, masks, QByteArray::fromHex("1ff81f00e0070000"))));
  ASSERT_TRUE(fields.handle);
  EXPECT_EQ(fields.info.bmBitsPixel, 16);
  EXPECT_EQ(fields.bits, (Bytes{0xE0, 0x07, 0x00, 0x00, 0x1F, 0xF8, 0x1F, 0x00}));

  // A plain 16-bit file is 5-5-5: it becomes 5-6-5 (0x7C1F magenta -> 0xF81F).
  const LoadedBitmap plain = Load(Write("555.bmp", Bmp(1, 1, 16, 0, {}, QByteArray::fromHex("1f7c0000"))));
  ASSERT_TRUE(plain.handle);
  EXPECT_EQ(plain.info.bmBitsPixel, 16);
  EXPECT_EQ((Bytes{plain.bits[0], plain.bits[1]}), (Bytes{0x1F, 0xF8}));

  const LoadedBitmap rgb = Load(Write("24.bmp", Bmp(2, 2, 24, 0, {}, QByteArray::fromHex("0102030405060000" "0a0b0c0d0e0f0000"))));
  ASSERT_TRUE(rgb.handle);
  EXPECT_EQ(rgb.info.bmBitsPixel, 24);
  EXPECT_EQ(rgb.bits, (Bytes{0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}));

  const LoadedBitmap argb = Load(Write("32.bmp", Bmp(1, 1, 32, 0, {}, QByteArray::fromHex("11223344"))));
  ASSERT_TRUE(argb.handle);
  EXPECT_EQ(argb.info.bmBitsPixel, 32);
  EXPECT_EQ(argb.bits, (Bytes{0x11, 0x22, 0x33, 0x44}));

  for (const auto& loaded : {eight, fields, plain, rgb, argb}) ::DeleteObject(loaded.handle);
}

TEST_F(BitmapFiles, OtherPicturesBecome24Or32Bits) {
  QImage opaque(3, 1, QImage::Format_RGB32);
  opaque.fill(qRgb(255, 0, 255));
  QImage clear(2, 1, QImage::Format_ARGB32);
  clear.setPixel(0, 0, qRgba(255, 0, 0, 255));
  clear.setPixel(1, 0, qRgba(0, 0, 0, 0));
  ASSERT_TRUE(opaque.save(m_dir.path() + "/opaque.png"));
  ASSERT_TRUE(clear.save(m_dir.path() + "/clear.png"));
  ASSERT_TRUE(opaque.save(m_dir.path() + "/photo.jpg", "JPG", 100));
  // Qt writes no GIF: the smallest transparent one, 1 x 1.
  Write("anim.gif", QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b"));

  const LoadedBitmap png = Load(m_dir.path() + "/opaque.png");
  EXPECT_EQ(png.info.bmBitsPixel, 24);
  EXPECT_EQ((Bytes{png.bits[0], png.bits[1], png.bits[2]}), (Bytes{0xFF, 0x00, 0xFF}));
  const LoadedBitmap alpha = Load(m_dir.path() + "/clear.png");
  EXPECT_EQ(alpha.info.bmBitsPixel, 32);
  EXPECT_EQ(alpha.bits, (Bytes{0, 0, 0xFF, 0xFF, 0, 0, 0, 0}));  // premultiplied
  const LoadedBitmap jpeg = Load(m_dir.path() + "/photo.jpg");
  EXPECT_EQ(jpeg.info.bmBitsPixel, 24);
  EXPECT_EQ(jpeg.info.bmWidth, 3);
  const LoadedBitmap gif = Load(m_dir.path() + "/anim.gif");
  ASSERT_TRUE(gif.handle);
  EXPECT_EQ(gif.info.bmWidth, 1);
  EXPECT_EQ(gif.info.bmBitsPixel, 32);
  for (const auto& loaded : {png, alpha, jpeg, gif}) ::DeleteObject(loaded.handle);

  EXPECT_EQ(::LoadImage(nullptr, m_dir.path() + "/missing.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(::LoadImage(nullptr, Write("broken.bmp", QByteArray("BM\x10\0\0\0", 6)), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

// Headers whose pictures are refused before anything is allocated or read past the header.
TEST_F(BitmapFiles, PicturesBeyondTheBoundsAreRefused) {
  QByteArray hugeGif = QByteArray::fromHex("474946383961");
  hugeGif += QByteArray::fromHex("b29eefb9") + QByteArray::fromHex("800000") + QByteArray::fromHex("000000ffffff");
  hugeGif += QByteArray::fromHex("2c00000000010001000002024401003b");
  const struct {
    const char* what;
    QByteArray data;
  } cases[] = {
      {"a height of -2^31", Bmp(1, INT_MIN, 24, 0, {}, QByteArray(40, '\0'))},
      {"a width of -2^31", Bmp(INT_MIN, 1, 24, 0, {}, QByteArray(40, '\0'))},
      {"2049 x 2048 at 32 bits", Bmp(2049, 2048, 32, 0, {}, {})},
      {"a GIF screen of 40626 x 47599", hugeGif},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(::LoadBitmapFromMemory(c.data.constData(), static_cast<size_t>(c.data.size())), nullptr) << c.what;
  }
  // The largest picture still loads.
  QImage largest(2048, 2048, QImage::Format_RGB32);
  largest.fill(qRgb(1, 2, 3));
  ASSERT_TRUE(largest.save(m_dir.path() + "/largest.png"));
  const LoadedBitmap loaded = Load(m_dir.path() + "/largest.png");
  EXPECT_EQ(loaded.info.bmWidth, 2048);
  ::DeleteObject(loaded.handle);
}

TEST_F(BitmapFiles, DecodesFromMemory) {
  const QByteArray bmp = Bmp(1, 1, 24, 0, {}, QByteArray::fromHex("01020300"));
  const HBITMAP bitmap = ::LoadBitmapFromMemory(bmp.constData(), static_cast<size_t>(bmp.size()));
  ASSERT_TRUE(bitmap);
  BITMAP info{};
  ::GetObject(bitmap, sizeof(info), &info);
  EXPECT_EQ(info.bmBitsPixel, 24);
  ::DeleteObject(bitmap);
  EXPECT_EQ(::LoadBitmapFromMemory("junk", 4), nullptr);
}

TEST(BitmapCopies, KeepTheDepthAndScale) {
  BitmapDc source(2, 1, 16, {0x1F, 0xF8, 0xE0, 0x07});
  const auto copy = static_cast<HBITMAP>(::CopyImage(source.bitmap, IMAGE_BITMAP, 0, 0, LR_COPYRETURNORG));
  ASSERT_TRUE(copy);
  Bytes bits(4);
  ::GetBitmapBits(copy, 4, bits.data());
  EXPECT_EQ(bits, source.Bits());
  // A change to the copy leaves the original.
  const Bytes other = {0, 0, 0, 0};
  ::SetBitmapBits(copy, 4, other.data());
  EXPECT_EQ(source.Bits(), (Bytes{0x1F, 0xF8, 0xE0, 0x07}));
  ::DeleteObject(copy);

  const auto wide = static_cast<HBITMAP>(::CopyImage(source.bitmap, IMAGE_BITMAP, 4, 0, 0));
  BITMAP info{};
  ::GetObject(wide, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 4);
  EXPECT_EQ(info.bmHeight, 1);
  EXPECT_EQ(info.bmBitsPixel, 16);
  ::DeleteObject(wide);
}

}  // namespace

namespace {

TEST(ImageLists, CutAStripAndDrawWithoutTheMaskColour) {
  // Three 2 x 1 images: red|magenta, green|green, magenta|blue.
  BitmapDc strip(6, 1, 24, {0, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0xFF, 0, 0, 0, 0});
  CImageList list;
  ASSERT_TRUE(list.Create(2, 1, ILC_COLOR24 | ILC_MASK, 0, 0));
  CBitmap* bitmap = CBitmap::FromHandle(strip.bitmap);
  EXPECT_EQ(list.Add(bitmap, RGB(255, 0, 255)), 0);
  EXPECT_EQ(list.GetImageCount(), 3);
  IMAGEINFO info{};
  ASSERT_TRUE(list.GetImageInfo(2, &info));
  EXPECT_EQ(CRect(info.rcImage), CRect(4, 0, 6, 1));
  BitmapDc target(2, 1, 24, {9, 9, 9, 9, 9, 9, 0, 0});
  ASSERT_TRUE(list.Draw(CDC::FromHandle(target.dc), 0, CPoint(0, 0), ILD_TRANSPARENT));
  EXPECT_EQ(target.Bits(), (Bytes{0, 0, 0xFF, 9, 9, 9, 0, 0}));
  EXPECT_FALSE(list.Draw(CDC::FromHandle(target.dc), 3, CPoint(0, 0), ILD_TRANSPARENT));
}

}  // namespace
