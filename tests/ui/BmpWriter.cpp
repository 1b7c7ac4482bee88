/*
 * Builds an uncompressed BMP in memory from tightly packed pixel rows, top row first, and writes
 * it to disk in one go; a helper makes runs of one colour as input. Header fields go out low byte
 * first.
 */
#include "BmpWriter.h"

#include "common/TestEnv.h"

#include <QByteArray>

namespace {

void Put16(QByteArray& b, unsigned v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
void Put32(QByteArray& b, unsigned v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }

}  // namespace

bool WriteBmp(const QString& path, int width, int height, int bitsPerPixel, const std::vector<std::uint8_t>& pixels) {
  const int bytesPerPixel = bitsPerPixel / 8;
  // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits give (72 + 31) / 32 * 4 = 12,
  // nine of data and three zeros.
  const int rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
  if (pixels.size() != static_cast<size_t>(width * height * bytesPerPixel)) return false;
  const int paletteBytes = bitsPerPixel == 8 ? 256 * 4 : bitsPerPixel == 16 ? 3 * 4 : 0;
  const unsigned offset = 14 + 40 + paletteBytes, imageBytes = rowBytes * height;
  QByteArray b("BM");
  Put32(b, offset + imageBytes), Put32(b, 0), Put32(b, offset);
  Put32(b, 40), Put32(b, width), Put32(b, height), Put16(b, 1), Put16(b, bitsPerPixel);
  Put32(b, bitsPerPixel == 16 ? 3 : 0), Put32(b, imageBytes), Put32(b, 2835), Put32(b, 2835);
  Put32(b, bitsPerPixel == 8 ? 256 : 0), Put32(b, 0);
  if (bitsPerPixel == 8)
    for (unsigned i = 0; i < 256; ++i) Put32(b, i | i << 8 | i << 16);
  if (bitsPerPixel == 16) Put32(b, 0xF800), Put32(b, 0x07E0), Put32(b, 0x001F);
  // A positive height in the header means the bottom row comes first.
  for (int row = height - 1; row >= 0; --row) {
    const auto* start = pixels.data() + static_cast<size_t>(row) * width * bytesPerPixel;
    b.append(reinterpret_cast<const char*>(start), width * bytesPerPixel);
    b.append(QByteArray(rowBytes - width * bytesPerPixel, '\0'));
  }
  return WriteFileBytes(path, b);
}

// The highest of the three bytes goes first: 0x112233 gives 0x11, 0x22, 0x33.
std::vector<std::uint8_t> Bgr(std::uint32_t colour, int count) {
  std::vector<std::uint8_t> px;
  for (int i = 0; i < count; ++i) {
    px.push_back(static_cast<std::uint8_t>(colour >> 16));
    px.push_back(static_cast<std::uint8_t>(colour >> 8));
    px.push_back(static_cast<std::uint8_t>(colour));
  }
  return px;
}
