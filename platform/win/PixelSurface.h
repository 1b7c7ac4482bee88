#pragma once
// Inside the painting layer: the pixels a raster operation reads and writes, whatever holds
// them (a bitmap of any depth, a copy of a window's pixels, the layer over a window), in the
// values Win32's raster operations work on. Not for code outside platform/win.

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cstdint>
#include <memory>

#include "platform/win/DcState.h"

namespace win::gdi {

// Pixel values are 0x00RRGGBB (monochrome: 0 or 0xFFFFFF; 16 bpp widened by repeating the top
// bits, so that writing a read value back changes nothing), except at 32 bpp, where the top byte
// is the pixel's alpha and raster operations work on all 32 bits (as Win32's do).
class PixelSurface {
 public:
  enum class Kind { Bitmap, WindowCopy, Layer };

  // The pixels of a context over `deviceRect` (clipped to what it holds); invalid for a null
  // context or nothing to hold.
  static PixelSurface Of(HDC dc, const QRect& deviceRect);
  // The same for an operation that only writes: a window context's pixels are then not read
  // back; they start unwritten, and Commit puts only the written ones on the window.
  static PixelSurface ForWriting(HDC dc, const QRect& deviceRect);
  // A picture that is not in a context (a device-independent bitmap) as a source.
  static PixelSurface OfImage(QImage image, int bitsPerPixel);

  bool IsValid() const { return m_ownsImage ? !m_own.isNull() : m_image != nullptr; }
  int Depth() const { return m_depth; }
  bool Monochrome() const { return m_depth == 1; }
  // The device rectangle the surface holds.
  QRect Bounds() const { return m_bounds; }
  COLORREF TextColor() const { return m_text; }
  COLORREF BkColor() const { return m_bk; }

  std::uint32_t Read(int x, int y) const;
  void Write(int x, int y, std::uint32_t value);
  // `count` pixels from (x, y) rightwards, as Read and Write take them one by one (a blit's rows
  // go through these, so that a row costs one line lookup, not one per pixel).
  void ReadRow(int x, int y, int count, std::uint32_t* out) const;
  void WriteRow(int x, int y, int count, const std::uint32_t* in);
  // The value a colour takes on this surface (its nearest, for monochrome and 16 bpp).
  std::uint32_t FromColor(COLORREF color) const;
  COLORREF ToColor(std::uint32_t value) const;
  // Whether the raw pixel is the colour `key` as stored at this depth.
  bool IsKey(int x, int y, COLORREF key) const;

  // Puts a window copy's pixels back on the window; nothing for the other kinds.
  void Commit();
  // A bitmap's own picture (its depth is Depth()); null for the other kinds.
  const QImage* BitmapPicture() const { return m_kind == Kind::Bitmap && !m_ownsImage ? m_image : nullptr; }

 private:
  // The pixels: m_own for window copies and stand-alone pictures (so that a copy of the surface
  // carries its own), else *m_image.
  QImage& Image() { return m_ownsImage ? m_own : *m_image; }
  const QImage& Image() const { return m_ownsImage ? m_own : *m_image; }

  Kind m_kind = Kind::Bitmap;
  QImage* m_image = nullptr;
  QImage m_own;
  bool m_ownsImage = false;
  std::shared_ptr<BitmapObject> m_bitmap;  // keeps the bitmap alive
  int m_depth = 32;
  QRect m_bounds;                          // device rectangle of m_image's pixel (0, 0) onward
  COLORREF m_text = 0;
  COLORREF m_bk = 0xFFFFFF;
  QPainter* m_painter = nullptr;           // window copies: where Commit draws
  bool m_writeOnly = false;                // window copies: not read back (ForWriting)
  QRect m_dirty;
};

// Win32's ternary raster operation (the operation index is bits 16-23 of the ROP code).
inline std::uint32_t Rop3(std::uint32_t code, std::uint32_t pattern, std::uint32_t source,
                          std::uint32_t dest) {
  const unsigned index = (code >> 16) & 0xFF;
  // The operations the program uses, directly; the rest bit by bit.
  switch (index) {
    case 0x00: return 0;
    case 0x11: return ~(source | dest);
    case 0x33: return ~source;
    case 0x44: return source & ~dest;
    case 0x55: return ~dest;
    case 0x5A: return pattern ^ dest;
    case 0x66: return source ^ dest;
    case 0x88: return source & dest;
    case 0xBB: return ~source | dest;
    case 0xC0: return pattern & source;
    case 0xCC: return source;
    case 0xEE: return source | dest;
    case 0xF0: return pattern;
    case 0xFB: return pattern | ~source | dest;
    case 0xFF: return ~0u;
    default: break;
  }
  std::uint32_t result = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!((index >> i) & 1)) continue;
    result |= ((i & 4) ? pattern : ~pattern) & ((i & 2) ? source : ~source) & ((i & 1) ? dest : ~dest);
  }
  return result;
}

// The pixels a painter's device holds under `rect` (the painter's device coordinates, before
// any world transform), as ARGB32 premultiplied; null when the device cannot be read.
QImage ReadPainterPixels(QPainter* painter, const QRect& rect);

}  // namespace win::gdi
