/*
 * Gives one way to read and write pixels, as values with red in bits 16 to 23 and blue lowest, on
 * bitmaps of several depths, windows and layers. Of, ForWriting and OfImage build a surface; the
 * other methods take device coordinates and subtract the corner of m_bounds to reach the image.
 * Writes to a selected bitmap or a layer land in its image at once. Writes to a window land in a
 * buffer and widen m_dirty, and reach the window only through Commit.
 */
#include "platform/win/PixelSurface.h"

#include <cstring>

#include <QPaintEngine>

#include "platform/win/LayerOverlay.h"

namespace win::gdi {
namespace {

// A COLORREF has red in its lowest byte, a pixel value has blue there: RGB(1, 2, 3) is 0x030201 as
// a COLORREF and 0x010203 as a pixel. ColorOf goes the other way.
std::uint32_t RgbOf(COLORREF c) {
  return static_cast<std::uint32_t>(GetRValue(c)) << 16 | static_cast<std::uint32_t>(GetGValue(c)) << 8 |
         GetBValue(c);
}

COLORREF ColorOf(std::uint32_t rgb) {
  return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}

// Keeps the top 5, 6 and 5 bits of the channels: 0xFF8040 gives 31, 32 and 8, packed as 0xFC08.
std::uint16_t Pack565(std::uint32_t rgb) {
  return static_cast<std::uint16_t>(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
}

// Repeats the high bits in the low ones, so that a full channel becomes 255 and not 248. 0xFC08
// expands to 0xFF8242; packing that gives 0xFC08 again, so reading and writing back changes
// nothing.
std::uint32_t Expand565(std::uint16_t w) {
  const std::uint32_t r5 = w >> 11, g6 = (w >> 5) & 0x3F, b5 = w & 0x1F;
  return ((r5 << 3) | (r5 >> 2)) << 16 | ((g6 << 2) | (g6 >> 4)) << 8 | ((b5 << 3) | (b5 >> 2));
}

// Smallest squared distance over red, green and blue. Of equally near entries the first wins, and
// an empty table gives 0.
int NearestIndex(const QImage& image, std::uint32_t rgb) {
  const QList<QRgb> table = image.colorTable();
  int best = 0;
  int bestDistance = INT32_MAX;
  for (int i = 0; i < table.size(); ++i) {
    const int dr = qRed(table[i]) - static_cast<int>((rgb >> 16) & 0xFF);
    const int dg = qGreen(table[i]) - static_cast<int>((rgb >> 8) & 0xFF);
    const int db = qBlue(table[i]) - static_cast<int>(rgb & 0xFF);
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
      if (distance == 0) break;
    }
  }
  return best;
}

}  // namespace

// Works only when the painter draws into a QImage; otherwise the result is null and the caller
// needs a substitute, as PixelSurface::Of has. The result may be a view into the painter's own
// image, so it is valid only as long as that image is, and shows later painting.
QImage ReadPainterPixels(QPainter* painter, const QRect& rect) {
  if (!painter || !painter->isActive() || rect.isEmpty()) return QImage();
  QPaintEngine* engine = painter->paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return QImage();
  const auto* image = static_cast<const QImage*>(device);
  // Without the world transform: the painter's own device coordinates.
  const QTransform base = painter->worldTransform().inverted() * painter->deviceTransform();
  // On a screen with a scale of 2, a rect of 10 by 10 becomes 20 by 20 device pixels, so the
  // direct view below is not possible.
  const QRect deviceRect = base.mapRect(QRectF(rect)).toAlignedRect();
  // A view has no clipping of its own, so the area must lie wholly inside the image, in the same
  // format and unscaled.
  if (image->format() == QImage::Format_ARGB32_Premultiplied && deviceRect.size() == rect.size() &&
      image->rect().contains(deviceRect)) {
    // The pixels where they are, not copied: a read-only view copies itself at its first write.
    const uchar* first = image->constScanLine(deviceRect.y()) + 4 * static_cast<qsizetype>(deviceRect.x());
    return QImage(first, deviceRect.width(), deviceRect.height(), image->bytesPerLine(), image->format());
  }
  QImage part = image->copy(deviceRect).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Callers count one pixel per unit of rect, so a scaled area is brought back to that size.
  if (part.size() != rect.size()) part = part.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return part;
}

// A null DC, a memory DC without a bitmap, an area outside the window or a missing layer gives a
// surface with no image set. Except for the null DC, it still carries the DC's text and background
// colours.
PixelSurface PixelSurface::Of(HDC dc, const QRect& deviceRect) {
  PixelSurface surface;
  if (!dc) return surface;
  DcState& state = StateOf(dc);
  surface.m_text = TextColorOf(dc);
  surface.m_bk = BkColorOf(dc);
  switch (state.kind) {
    case DcKind::Memory:
      if (!state.attributes.bitmapObject) return surface;
      surface.m_bitmap = state.attributes.bitmapObject;
      surface.m_image = &surface.m_bitmap->image;
      surface.m_depth = surface.m_bitmap->bitsPerPixel;
      surface.m_bounds = surface.m_image->rect();
      break;
    case DcKind::Window: {
      QPainter* painter = DevicePainter(dc);
      // Only the part inside the device is buffered, so the surface's bounds can be smaller than
      // the rect asked for.
      const QRect rect = deviceRect & DeviceBounds(dc);
      if (!painter || rect.isEmpty()) return surface;
      surface.m_kind = Kind::WindowCopy;
      surface.m_painter = painter;
      surface.m_own = ReadPainterPixels(painter, rect);
      if (surface.m_own.isNull()) {
        // The window's pixels cannot be read back here; opaque black stands in for them.
        surface.m_own = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
        surface.m_own.fill(0xFF000000);
      }
      surface.m_ownsImage = true;
      surface.m_depth = 24;
      surface.m_bounds = rect;
      break;
    }
    case DcKind::Layer: {
      LayerOverlay* layer = LayerOverlay::Of(state.widget, true);
      if (!layer) return surface;
      surface.m_kind = Kind::Layer;
      surface.m_image = &layer->Scribbles();
      surface.m_depth = 24;
      surface.m_bounds = surface.m_image->rect();
      break;
    }
    case DcKind::Null:
      break;
  }
  return surface;
}

// Spares reading the window back when the caller only writes. Other kinds of DC are written in
// place and go through Of. A pixel read from this window surface before it is written is 0, not
// what the window shows.
PixelSurface PixelSurface::ForWriting(HDC dc, const QRect& deviceRect) {
  if (!dc || StateOf(dc).kind != DcKind::Window) return Of(dc, deviceRect);
  PixelSurface surface;
  surface.m_text = TextColorOf(dc);
  surface.m_bk = BkColorOf(dc);
  QPainter* painter = DevicePainter(dc);
  const QRect rect = deviceRect & DeviceBounds(dc);
  if (!painter || rect.isEmpty()) return surface;
  surface.m_kind = Kind::WindowCopy;
  surface.m_painter = painter;
  surface.m_writeOnly = true;
  // Transparent until written: written pixels are opaque, and only they cover the window.
  surface.m_own = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
  surface.m_own.fill(0);
  surface.m_ownsImage = true;
  surface.m_depth = 24;
  surface.m_bounds = rect;
  return surface;
}

// The depth has to match the image's format, because it alone decides how Read and Write step
// through a line.
PixelSurface PixelSurface::OfImage(QImage image, int bitsPerPixel) {
  PixelSurface surface;
  surface.m_own = std::move(image);
  surface.m_ownsImage = true;
  surface.m_depth = bitsPerPixel;
  surface.m_bounds = surface.m_own.rect();
  return surface;
}

// The point must lie inside the bounds; neither this nor the other pixel methods check it.
std::uint32_t PixelSurface::Read(int x, int y) const {
  const int ix = x - m_bounds.x();
  const int iy = y - m_bounds.y();
  const uchar* line = Image().constScanLine(iy);
  if (m_kind != Kind::Bitmap) {
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(line)[ix];
    // An empty layer pixel reads as black, the counterpart of Write, which stores black as
    // transparent.
    if (m_kind == Kind::Layer && (p >> 24) == 0) return 0;
    return p & 0xFFFFFF;
  }
  switch (m_depth) {
    // The leftmost pixel is the highest bit: ix 10 is byte 1, bit 5.
    case 1: return ((line[ix >> 3] >> (7 - (ix & 7))) & 1) ? 0xFFFFFF : 0;
    case 8: return Image().color(line[ix]) & 0xFFFFFF;
    case 16: return Expand565(reinterpret_cast<const std::uint16_t*>(line)[ix]);
    case 24: {
      const uchar* p = line + 3 * ix;
      return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    }
    // A 32-bit bitmap gives its whole value, the fourth byte included, so that copying pixels
    // through Read and Write keeps it.
    default: return reinterpret_cast<const std::uint32_t*>(line)[ix];
  }
}

void PixelSurface::Write(int x, int y, std::uint32_t value) {
  const int ix = x - m_bounds.x();
  const int iy = y - m_bounds.y();
  uchar* line = Image().scanLine(iy);
  if (m_kind != Kind::Bitmap) {
    value &= 0xFFFFFF;
    // A layer pixel is see-through where nothing (black) was drawn, as XOR lines need.
    const bool clear = m_kind == Kind::Layer && value == 0;
    reinterpret_cast<std::uint32_t*>(line)[ix] = clear ? 0 : (0xFF000000 | value);
    // One rectangle covers all writes so far: two pixels at opposite corners make everything
    // between them dirty.
    m_dirty |= QRect(x, y, 1, 1);
    return;
  }
  switch (m_depth) {
    case 1:
      if (value & 0xFFFFFF) {
        line[ix >> 3] |= static_cast<uchar>(0x80 >> (ix & 7));
      } else {
        line[ix >> 3] &= static_cast<uchar>(~(0x80 >> (ix & 7)));
      }
      break;
    case 8: line[ix] = static_cast<uchar>(NearestIndex(Image(), value & 0xFFFFFF)); break;
    case 16: reinterpret_cast<std::uint16_t*>(line)[ix] = Pack565(value); break;
    case 24: {
      uchar* p = line + 3 * ix;
      p[0] = static_cast<uchar>(value);
      p[1] = static_cast<uchar>(value >> 8);
      p[2] = static_cast<uchar>(value >> 16);
      break;
    }
    default: reinterpret_cast<std::uint32_t*>(line)[ix] = value; break;
  }
}

// Gives the same values as Read for each pixel, but finds the line and the format once per row.
// Depths 1 and 8 fall back to Read. The buffer must have room for count values.
void PixelSurface::ReadRow(int x, int y, int count, std::uint32_t* out) const {
  const int ix = x - m_bounds.x();
  const uchar* line = Image().constScanLine(y - m_bounds.y());
  if (m_kind != Kind::Bitmap) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(line) + ix;
    const bool layer = m_kind == Kind::Layer;
    for (int i = 0; i < count; ++i) out[i] = layer && (in[i] >> 24) == 0 ? 0 : in[i] & 0xFFFFFF;
    return;
  }
  switch (m_depth) {
    case 32: std::memcpy(out, reinterpret_cast<const std::uint32_t*>(line) + ix, sizeof(std::uint32_t) * count); break;
    case 16: {
      const auto* in = reinterpret_cast<const std::uint16_t*>(line) + ix;
      for (int i = 0; i < count; ++i) out[i] = Expand565(in[i]);
      break;
    }
    case 24: {
      const uchar* p = line + 3 * ix;
      for (int i = 0; i < count; ++i, p += 3)
        out[i] = static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
      break;
    }
    default:
      for (int i = 0; i < count; ++i) out[i] = Read(x + i, y);
      break;
  }
}

void PixelSurface::WriteRow(int x, int y, int count, const std::uint32_t* in) {
  // An empty row must not reach scanLine, which may copy a shared image.
  if (count <= 0) return;
  const int ix = x - m_bounds.x();
  uchar* line = Image().scanLine(y - m_bounds.y());
  if (m_kind != Kind::Bitmap) {
    auto* out = reinterpret_cast<std::uint32_t*>(line) + ix;
    const bool layer = m_kind == Kind::Layer;
    for (int i = 0; i < count; ++i) {
      const std::uint32_t value = in[i] & 0xFFFFFF;
      out[i] = layer && value == 0 ? 0 : (0xFF000000 | value);
    }
    m_dirty |= QRect(x, y, count, 1);
    return;
  }
  switch (m_depth) {
    case 32: std::memcpy(reinterpret_cast<std::uint32_t*>(line) + ix, in, sizeof(std::uint32_t) * count); break;
    case 16: {
      auto* out = reinterpret_cast<std::uint16_t*>(line) + ix;
      for (int i = 0; i < count; ++i) out[i] = Pack565(in[i]);
      break;
    }
    case 24: {
      uchar* p = line + 3 * ix;
      for (int i = 0; i < count; ++i, p += 3) {
        p[0] = static_cast<uchar>(in[i]);
        p[1] = static_cast<uchar>(in[i] >> 8);
        p[2] = static_cast<uchar>(in[i] >> 16);
      }
      break;
    }
    default:
      for (int i = 0; i < count; ++i) Write(x + i, y, in[i]);
      break;
  }
}

// The value that a pixel of this surface would read back as after the colour was written, so that
// it can be compared with what Read returns.
std::uint32_t PixelSurface::FromColor(COLORREF color) const {
  const std::uint32_t rgb = RgbOf(color);
  if (m_kind != Kind::Bitmap) return rgb;
  switch (m_depth) {
    // Grey of 128 or more becomes white. Pure red has a grey of 255 * 11 / 32 = 87 and becomes
    // black.
    case 1: return qGray(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                         static_cast<int>(rgb & 0xFF)) >= 128 ? 0xFFFFFF : 0;
    case 8: return Image().color(NearestIndex(Image(), rgb)) & 0xFFFFFF;
    case 16: return Expand565(Pack565(rgb));
    default: return rgb;
  }
}

COLORREF PixelSurface::ToColor(std::uint32_t value) const { return ColorOf(value & 0xFFFFFF); }

bool PixelSurface::IsKey(int x, int y, COLORREF key) const {
  // Compares the packed words, since the stored pixel has lost its low bits: the key 0xFF8040
  // matches the word 0xFC08, though that reads back as 0xFF8242.
  if (m_kind == Kind::Bitmap && m_depth == 16) {
    const uchar* line = Image().constScanLine(y - m_bounds.y());
    return reinterpret_cast<const std::uint16_t*>(line)[x - m_bounds.x()] == Pack565(RgbOf(key));
  }
  if (m_kind == Kind::Bitmap && m_depth == 1) return Read(x, y) == FromColor(key);
  // Elsewhere the colour must match exactly and the fourth byte is ignored; an 8-bit bitmap is not
  // matched by its nearest entry.
  return (Read(x, y) & 0xFFFFFF) == RgbOf(key);
}

// Does nothing for bitmaps and layers, whose writes are already in place. For a window, the writes
// are lost unless this is called while the painter is still active.
void PixelSurface::Commit() {
  if (m_kind != Kind::WindowCopy || !m_painter || m_dirty.isEmpty()) return;
  m_painter->save();
  // The bounds are device coordinates, so the caller's transform must not apply; restore brings it
  // back with the composition mode.
  m_painter->resetTransform();
  // A write-only buffer is transparent where nothing was written, and blending leaves the window
  // visible there. A buffer that began as the window's content replaces the area outright.
  m_painter->setCompositionMode(m_writeOnly ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
  const QRect dirty = m_dirty & m_bounds;
  // The source rect is relative to the buffer: with bounds starting at (100, 50), a dirty area at
  // (110, 60) is taken from (10, 10).
  m_painter->drawImage(dirty.topLeft(), m_own, dirty.translated(-m_bounds.topLeft()));
  m_painter->restore();
  // A second call without new writes then draws nothing, and later writes start a new area.
  m_dirty = QRect();
}

}  // namespace win::gdi
