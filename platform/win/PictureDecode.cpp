// Picture files as bitmaps: BMP decoded here so that a bitmap keeps the file's depth (the
// skin's recolouring depends on it), other formats through Qt's readers.

#include "platform/win/PictureDecode.h"

#include "platform/win/Gdi.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <bit>
#include <cstring>

namespace win::gdi {
namespace {

// Keeps both sides far inside int, so that the row arithmetic in DecodeRows cannot overflow.
constexpr int kMaxSide = 32768;

// Little-endian access to the file's bytes. Only Has checks the range: a caller must have asked it
// before using U32, U16 or At. It refers to the data without owning it, so the byte array has to
// outlive the reader.
class Reader {
 public:
  explicit Reader(const QByteArray& data) : m_data(data) {}
  bool Has(qsizetype offset, qsizetype size) const {
    // Subtracts instead of adding offset and size, because a sum of two large values from the file
    // could overflow and pass.
    return offset >= 0 && size >= 0 && offset <= m_data.size() && size <= m_data.size() - offset;
  }
  quint32 U32(qsizetype offset) const {
    const auto* p = reinterpret_cast<const uchar*>(m_data.constData()) + offset;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
  }
  quint16 U16(qsizetype offset) const {
    const auto* p = reinterpret_cast<const uchar*>(m_data.constData()) + offset;
    return static_cast<quint16>(p[0] | p[1] << 8);
  }
  const uchar* At(qsizetype offset) const {
    return reinterpret_cast<const uchar*>(m_data.constData()) + offset;
  }

 private:
  const QByteArray& m_data;
};

// One channel of a bit-field pixel scaled to `bits` bits.
quint32 Channel(quint32 pixel, quint32 mask, int bits) {
  // A zero mask has to leave here: its width of 0 would be a divisor below, and the filling loop
  // would not end.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int width = std::popcount(mask);
  quint32 value = (pixel & mask) >> shift;
  if (width > bits) return value >> (width - bits);
  // Widen by repeating the high bits.
  quint32 wide = 0;
  // Five bits 10110 (22) widened to eight: two rounds give 1011010110, ten bits, of which the
  // lowest two are dropped, leaving 10110101 (181). Full value stays full: 31 becomes 255.
  for (int filled = 0; filled < bits; filled += width) wide = (wide << width) | value;
  const int extra = ((bits + width - 1) / width) * width - bits;
  return wide >> extra;
}

// Filled by ReadHeader. The height is kept positive with the row order in topDown; the masks are
// zero unless the file uses bit fields, and the palette is empty above 8 bits.
struct BmpHeader {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bitCount = 0;
  quint32 compression = 0;
  quint32 masks[3] = {0, 0, 0};
  QList<QRgb> palette;
  qsizetype pixelOffset = 0;
};

// On true, the headers and the palette lie inside the data and the size is within the limits. The
// pixel rows and the kind of compression are still unchecked; DecodeRows and DecodeBmp see to
// those. On false, the header may be partly filled.
bool ReadHeader(const Reader& in, BmpHeader& h) {
  // The 14-byte file header and the 4-byte size of the info header that follows must be there
  // before anything is read.
  if (!in.Has(0, 18) || in.U16(0) != 0x4D42) return false;
  h.pixelOffset = in.U32(10);
  const quint32 infoSize = in.U32(14);
  if (!in.Has(14, infoSize)) return false;
  int paletteEntrySize = 4;
  quint32 colorsUsed = 0;
  // Read wider than int: a height of -2^31 has no positive int.
  qint64 width = 0, height = 0;
  // The old 12-byte header has 16-bit sizes and palette entries of three bytes. It has no
  // compression field, so that stays 0, uncompressed.
  if (infoSize == 12) {
    width = in.U16(18);
    height = static_cast<qint16>(in.U16(20));
    h.bitCount = in.U16(24);
    paletteEntrySize = 3;
  } else if (infoSize >= 40) {
    width = static_cast<qint32>(in.U32(18));
    height = static_cast<qint32>(in.U32(22));
    h.bitCount = in.U16(28);
    h.compression = in.U32(30);
    colorsUsed = in.U32(46);
    if (h.compression == BI_BITFIELDS || h.compression == 6) {
      // The masks follow a 40-byte header; larger headers carry them inside.
      const qsizetype at = 14 + 40;
      if (!in.Has(at, 12)) return false;
      for (int i = 0; i < 3; ++i) h.masks[i] = in.U32(at + 4 * i);
    }
  } else {
    return false;
  }
  // A negative height marks a file whose first row is the top one.
  if (height < 0) {
    h.topDown = true;
    height = -height;
  }
  if (width > kMaxSide || height > kMaxSide || !IsPictureSizeAllowed(width, height)) return false;
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);
  if (h.bitCount <= 8) {
    // Zero means the full palette of the depth: 16 entries at 4 bits. More than 256 could not be
    // reached by a one-byte index.
    const quint32 count = colorsUsed ? colorsUsed : (1u << h.bitCount);
    if (count > 256) return false;
    qsizetype at = 14 + infoSize;
    // With a 40-byte header the three masks stand between header and palette; a larger header
    // already counts them in infoSize.
    if (infoSize == 40 && h.compression == BI_BITFIELDS) at += 12;
    if (!in.Has(at, qsizetype(count) * paletteEntrySize)) return false;
    for (quint32 i = 0; i < count; ++i) {
      const uchar* e = in.At(at + i * paletteEntrySize);
      h.palette.append(qRgb(e[2], e[1], e[0]));
    }
  }
  return true;
}

// An 8-bit bitmap's table has all 256 entries, so that any pixel names a colour (a file's
// palette may be shorter than its pixels need).
QList<QRgb> FullColorTable(QList<QRgb> table) {
  table.resize(256, qRgb(0, 0, 0));
  return table;
}

std::shared_ptr<BitmapObject> DecodeRows(const Reader& in, const BmpHeader& h) {
  // File rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, so 16 bytes for 15 of data.
  const qsizetype fileRow = ((qsizetype(h.width) * h.bitCount + 31) / 32) * 4;
  // This one check covers every read in the loop below, which does not check again.
  if (!in.Has(h.pixelOffset, fileRow * h.height)) return nullptr;
  // Only a palette of black, then white stays at one bit, where a set bit means white. Any other
  // two colours, the reverse order included, need the colour table of an 8-bit bitmap.
  const bool blackWhite = h.bitCount == 1 && h.palette.size() == 2 &&
                          h.palette[0] == qRgb(0, 0, 0) && h.palette[1] == qRgb(255, 255, 255);
  const int depth = blackWhite ? 1 : h.bitCount <= 8 ? 8 : h.bitCount;
  if (depth != 1 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return nullptr;
  auto bitmap = MakeBitmap(h.width, h.height, depth);
  if (!bitmap) return nullptr;
  QImage& image = bitmap->image;
  if (depth == 8) image.setColorTable(FullColorTable(h.palette));
  const bool fields = h.compression == BI_BITFIELDS || h.compression == 6;
  for (int y = 0; y < h.height; ++y) {
    // In a bottom-up file of three rows, the top row of the picture is file row 2.
    const uchar* src = in.At(h.pixelOffset + fileRow * (h.topDown ? y : h.height - 1 - y));
    uchar* dst = image.scanLine(y);
    switch (h.bitCount) {
      case 1:
        if (depth == 1) {
          std::memcpy(dst, src, static_cast<size_t>((h.width + 7) / 8));
        } else {
          for (int x = 0; x < h.width; ++x) dst[x] = (src[x / 8] >> (7 - x % 8)) & 1;
        }
        break;
      case 4:
        // The left pixel of each pair is in the high half of the byte.
        for (int x = 0; x < h.width; ++x) dst[x] = (x % 2 ? src[x / 2] : src[x / 2] >> 4) & 0x0F;
        break;
      case 8:
        std::memcpy(dst, src, static_cast<size_t>(h.width));
        break;
      case 16: {
        // Without masks a 16-bit pixel is 5-5-5. Green is widened to six bits for the 5-6-5
        // bitmap, so white 0x7FFF becomes 0xFFFF.
        const quint32 r = fields ? h.masks[0] : 0x7C00, g = fields ? h.masks[1] : 0x03E0,
                      b = fields ? h.masks[2] : 0x001F;
        auto* out = reinterpret_cast<quint16*>(dst);
        for (int x = 0; x < h.width; ++x) {
          const quint32 p = src[2 * x] | src[2 * x + 1] << 8;
          out[x] = static_cast<quint16>(Channel(p, r, 5) << 11 | Channel(p, g, 6) << 5 | Channel(p, b, 5));
        }
        break;
      }
      case 24:
        std::memcpy(dst, src, static_cast<size_t>(h.width) * 3);
        break;
      case 32: {
        // With the usual masks the bytes already lie as the bitmap wants them, and the copy keeps
        // the fourth byte. The other branch reorders the colours and leaves the fourth byte 0.
        const bool plain = !fields || (h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 && h.masks[2] == 0xFF);
        if (plain) {
          std::memcpy(dst, src, static_cast<size_t>(h.width) * 4);
        } else {
          auto* out = reinterpret_cast<quint32*>(dst);
          for (int x = 0; x < h.width; ++x) {
            const quint32 p = in.U32(h.pixelOffset + fileRow * (h.topDown ? y : h.height - 1 - y) + 4 * x);
            out[x] = Channel(p, h.masks[0], 8) << 16 | Channel(p, h.masks[1], 8) << 8 | Channel(p, h.masks[2], 8);
          }
        }
        break;
      }
      // A depth such as 2 was treated as 8 above and is turned away here.
      default:
        return nullptr;
    }
  }
  return bitmap;
}

}  // namespace

std::shared_ptr<BitmapObject> BitmapFromImage(const QImage& source) {
  if (source.isNull()) return nullptr;
  const bool alpha = source.hasAlphaChannel();
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->bitsPerPixel = alpha ? 32 : 24;
  bitmap->image = source.convertToFormat(FormatOfDepth(bitmap->bitsPerPixel));
  if (bitmap->image.isNull()) return nullptr;
  return bitmap;
}

std::shared_ptr<BitmapObject> DecodeBmp(const QByteArray& data) {
  const Reader in(data);
  BmpHeader header;
  if (!ReadHeader(in, header)) return nullptr;
  // These files skip DecodeRows, which relies on rows of fixed length. If Qt's result is not
  // indexed, it becomes a 24-bit or 32-bit bitmap instead.
  if (header.compression == 1 || header.compression == 2) {
    // Run-length encoded: Qt's reader expands it into indexed pixels.
    QImage image = QImage::fromData(data, "BMP");
    if (image.isNull()) return nullptr;
    if (image.format() != QImage::Format_Indexed8) return BitmapFromImage(image);
    image.setColorTable(FullColorTable(image.colorTable()));
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->bitsPerPixel = 8;
    bitmap->image = image;
    return bitmap;
  }
  if (header.compression != BI_RGB && header.compression != BI_BITFIELDS && header.compression != 6) {
    return nullptr;
  }
  return DecodeRows(in, header);
}

// The first two bytes decide, not a file name. A damaged file that starts with BM gives null; Qt's
// readers are not tried on it.
std::shared_ptr<BitmapObject> DecodePicture(const QByteArray& data) {
  if (data.startsWith("BM")) return DecodeBmp(data);
  QBuffer buffer;
  buffer.setData(data);
  if (!buffer.open(QIODevice::ReadOnly)) return nullptr;
  QImageReader reader(&buffer);
  // The size the header states is checked first; the limit covers readers that cannot tell.
  reader.setAllocationLimit(static_cast<int>(kMaxPictureBytes / (1024 * 1024)));
  const QSize size = reader.size();
  if (size.isValid() && !IsPictureSizeAllowed(size.width(), size.height())) return nullptr;
  // A failed read yields a null image, which BitmapFromImage turns into a null bitmap.
  return BitmapFromImage(reader.read());
}

}  // namespace win::gdi
