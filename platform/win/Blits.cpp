// Raster operations: blits of every depth, pattern fills, single pixels, alpha blending and
// device-independent pixels, all through PixelSurface so that each depth gives Win32's result.

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/PixelSurface.h"
#include "platform/win/SysColors.h"

namespace win::gdi {
namespace {

bool UsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }
bool UsesPattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x0F0000) != 0; }
bool UsesDest(DWORD rop) { return (((rop >> 1) ^ rop) & 0x550000) != 0; }

// The pattern of the context's brush as values of the destination surface.
class Pattern {
 public:
  Pattern(HDC dc, const PixelSurface& dest) : m_dest(dest) {
    const DcAttributes& a = StateOf(dc).attributes;
    const auto& brush = a.brushObject;
    if (!brush || brush->logBrush.lbStyle == BS_NULL) {
      m_null = true;
      return;
    }
    COLORREF color = brush->logBrush.lbColor;
    if (a.brush == GetStockObject(DC_BRUSH)) color = a.dcBrushColor;
    if (brush->logBrush.lbStyle == BS_PATTERN && brush->pattern) {
      m_bitmap = PixelSurface::OfImage(brush->pattern->image, brush->pattern->bitsPerPixel);
      m_text = dest.FromColor(TextColorOf(dc));
      m_bk = dest.FromColor(BkColorOf(dc));
    } else {
      m_value = dest.FromColor(color);
    }
  }
  // A hollow brush: pattern operations draw nothing.
  bool IsNull() const { return m_null; }
  // One value everywhere (not a pattern bitmap).
  bool IsSolid() const { return !m_bitmap.IsValid(); }
  std::uint32_t At(int x, int y) const {
    if (!m_bitmap.IsValid()) return m_value;
    const QRect b = m_bitmap.Bounds();
    const int px = ((x % b.width()) + b.width()) % b.width();
    const int py = ((y % b.height()) + b.height()) % b.height();
    const std::uint32_t v = m_bitmap.Read(px, py);
    if (m_bitmap.Monochrome()) return v ? m_bk : m_text;
    return m_dest.FromColor(m_bitmap.ToColor(v));
  }

 private:
  const PixelSurface& m_dest;
  PixelSurface m_bitmap;
  std::uint32_t m_value = 0;
  std::uint32_t m_text = 0;
  std::uint32_t m_bk = 0xFFFFFF;
  bool m_null = false;
};

// Device rectangle and mirroring of a logical rectangle with possibly negative sizes.
QRect Normalise(QPoint topLeft, int width, int height, bool& mirrorX, bool& mirrorY) {
  if (width < 0) {
    topLeft.rx() += width;
    width = -width;
    mirrorX = !mirrorX;
  }
  if (height < 0) {
    topLeft.ry() += height;
    height = -height;
    mirrorY = !mirrorY;
  }
  return QRect(topLeft.x(), topLeft.y(), width, height);
}

// Nearest-pixel source index of destination index i of n (source extent m), centre-sampled.
int SourceIndex(int i, int n, int m, bool mirror) {
  const int s = n == m ? i : static_cast<int>((2LL * i + 1) * m / (2LL * n));
  return mirror ? m - 1 - s : s;
}

struct SourceSpec {
  const PixelSurface* surface = nullptr;
  QRect rect;  // device rectangle of the source, normalised
  std::optional<COLORREF> key;
};

// A fill of one colour on a window (a solid brush's pattern copy, blackness, whiteness) goes
// straight through the window's painter: reading the window's pixels back and writing them one
// by one, as the other operations need, gives the same pixels at many times the cost, and a
// list or a skinned window fills dozens of cells in each paint. False when the operation is
// not such a fill; `region` is where it may draw.
bool FillWindow(HDC dest, const QRegion& region, DWORD rop) {
  if (UsesSource(rop) || UsesDest(rop) || StateOf(dest).kind != DcKind::Window) return false;
  QPainter* painter = DevicePainter(dest);
  if (!painter || !painter->isActive()) return false;
  std::uint32_t pattern = 0;
  if (UsesPattern(rop)) {
    const DcAttributes& a = StateOf(dest).attributes;
    const auto& brush = a.brushObject;
    if (!brush || brush->logBrush.lbStyle == BS_NULL) return true;  // a hollow brush draws nothing
    if (brush->logBrush.lbStyle == BS_PATTERN && brush->pattern) return false;
    const COLORREF color = a.brush == GetStockObject(DC_BRUSH) ? a.dcBrushColor : brush->logBrush.lbColor;
    pattern = static_cast<std::uint32_t>(GetRValue(color)) << 16 | static_cast<std::uint32_t>(GetGValue(color)) << 8 |
              GetBValue(color);
  }
  // A window's pixels are opaque, as the pixel path writes them.
  const QColor value = QColor::fromRgb(0xFF000000 | (Rop3(rop, pattern, 0, 0) & 0xFFFFFF));
  painter->save();
  painter->resetTransform();
  painter->setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& r : region) painter->fillRect(r, value);
  painter->restore();
  return true;
}

// A copy of a 24- or 32-bit bitmap onto a window at its own size (a double-buffered paint, a
// skin's tile): Qt draws the bitmap's picture as the opaque pixels the pixel path would write,
// where the source has pixels. False when the blit is not such a copy.
bool CopyBitmapToWindow(HDC dest, const QRect& target, const QRegion& region, const SourceSpec& source, DWORD rop,
                        bool mirrorX, bool mirrorY) {
  const PixelSurface* src = source.surface;
  const QImage* picture = src ? src->BitmapPicture() : nullptr;
  const bool rgb = picture && src->Depth() == 24 && picture->format() == QImage::Format_BGR888;
  const bool argb = picture && src->Depth() == 32 && picture->format() == QImage::Format_ARGB32_Premultiplied;
  if (rop != SRCCOPY || !(rgb || argb) || source.key || mirrorX || mirrorY || target.size() != source.rect.size() ||
      StateOf(dest).kind != DcKind::Window)
    return false;
  QPainter* painter = DevicePainter(dest);
  if (!painter || !painter->isActive()) return false;
  const QPoint shift = source.rect.topLeft() - target.topLeft();
  const QRegion covered = region & src->Bounds().translated(-shift);
  painter->save();
  painter->resetTransform();
  painter->setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& r : covered) {
    const QRect from = r.translated(shift);
    if (rgb) {
      painter->drawImage(r.topLeft(), *picture, from);  // blue, green, red bytes, as the pixel path reads them
      continue;
    }
    // On a window the fourth byte of a 32-bit pixel is no alpha: the pixels are opaque.
    QImage opaque(from.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < from.height(); ++y) {
      const auto* in = reinterpret_cast<const quint32*>(picture->constScanLine(from.y() + y)) + from.x();
      auto* out = reinterpret_cast<quint32*>(opaque.scanLine(y));
      for (int x = 0; x < from.width(); ++x) out[x] = in[x] | 0xFF000000u;
    }
    painter->drawImage(r.topLeft(), opaque);
  }
  painter->restore();
  return true;
}

// The blit into `region`, the part of the device rectangle `target` that it may draw.
BOOL BlitInto(HDC dest, const QRect& target, const QRegion& region, const SourceSpec& source, DWORD rop,
              bool mirrorX, bool mirrorY) {
  PixelSurface surface = UsesDest(rop) ? PixelSurface::Of(dest, region.boundingRect())
                                       : PixelSurface::ForWriting(dest, region.boundingRect());
  if (!surface.IsValid()) return FALSE;
  const Pattern pattern(dest, surface);
  const PixelSurface* src = source.surface;
  const bool sourceOp = src && UsesSource(rop);
  const bool patternOp = UsesPattern(rop);
  if (patternOp && pattern.IsNull()) return TRUE;
  const std::uint32_t destText = surface.FromColor(surface.TextColor());
  const std::uint32_t destBk = surface.FromColor(surface.BkColor());
  const std::uint32_t mask = surface.Depth() == 32 ? 0xFFFFFFFF : 0x00FFFFFF;
  // Unstretched, unmirrored and without a colour key or a colour-to-monochrome step, source
  // pixel dx + shift feeds destination pixel dx: whole rows go at once.
  const bool byRows = !sourceOp || (!mirrorX && target.width() == source.rect.width() && !source.key &&
                                    !(!src->Monochrome() && surface.Monochrome()));
  const int shift = sourceOp ? source.rect.x() - target.x() : 0;
  std::vector<std::uint32_t> sources, dests;
  // Row dy of r from source row sy, all of it at once (byRows).
  auto blitRow = [&](const QRect& r, int dy, int sy) {
    int left = r.left(), right = r.right();
    if (sourceOp) {
      left = std::max(left, src->Bounds().left() - shift);
      right = std::min(right, src->Bounds().right() - shift);
    }
    const int count = right - left + 1;
    if (count <= 0) return;
    sources.assign(static_cast<size_t>(count), 0);
    if (sourceOp) {
      src->ReadRow(left + shift, sy, count, sources.data());
      for (std::uint32_t& v : sources) {
        if (src->Monochrome() && !surface.Monochrome()) v = v ? destBk : destText;
        else if (src->Depth() == 32 && surface.Depth() != 32) v &= 0xFFFFFF;
      }
    }
    if (rop == SRCCOPY) {
      for (std::uint32_t& v : sources) v &= mask;
      surface.WriteRow(left, dy, count, sources.data());
      return;
    }
    if (!sourceOp && !UsesDest(rop) && (!patternOp || pattern.IsSolid())) {
      // A fill: one value for the whole row.
      dests.assign(static_cast<size_t>(count), Rop3(rop, patternOp ? pattern.At(0, 0) : 0, 0, 0) & mask);
      surface.WriteRow(left, dy, count, dests.data());
      return;
    }
    dests.assign(static_cast<size_t>(count), 0);
    if (UsesDest(rop)) surface.ReadRow(left, dy, count, dests.data());
    for (int i = 0; i < count; ++i) {
      const std::uint32_t p = patternOp ? pattern.At(left + i, dy) : 0;
      dests[i] = Rop3(rop, p, sources[i], dests[i]) & mask;
    }
    surface.WriteRow(left, dy, count, dests.data());
  };
  // Stretched or mirrored copies without a colour key or a colour-to-monochrome step (a skin's
  // nine-slice background): the source column of each target column is worked out once, each
  // source row is read once, and rows are written at once where all of them has a source.
  const bool byTable = sourceOp && !byRows && rop == SRCCOPY && !source.key && !(!src->Monochrome() && surface.Monochrome());
  std::vector<int> columns;  // by target column: its source column, -1 outside the source
  int sourceLeft = 0, sourceCount = 0;
  if (byTable) {
    columns.resize(static_cast<size_t>(target.width()));
    int lowest = src->Bounds().right() + 1, highest = src->Bounds().left() - 1;
    for (int i = 0; i < target.width(); ++i) {
      const int sx = source.rect.x() + SourceIndex(i, target.width(), source.rect.width(), mirrorX);
      const bool inside = sx >= src->Bounds().left() && sx <= src->Bounds().right();
      columns[static_cast<size_t>(i)] = inside ? sx : -1;
      if (!inside) continue;
      lowest = std::min(lowest, sx);
      highest = std::max(highest, sx);
    }
    sourceLeft = lowest;
    sourceCount = highest - lowest + 1;
  }
  std::vector<std::uint32_t> sourceRow;
  int sourceRowY = 0;
  bool sourceRowRead = false;
  auto tableRow = [&](const QRect& r, int dy, int sy) {
    if (sourceCount <= 0) return;
    if (!sourceRowRead || sy != sourceRowY) {  // a taller target repeats source rows
      sourceRow.resize(static_cast<size_t>(sourceCount));
      src->ReadRow(sourceLeft, sy, sourceCount, sourceRow.data());
      sourceRowY = sy;
      sourceRowRead = true;
    }
    const int count = r.width();
    sources.assign(static_cast<size_t>(count), 0);
    bool whole = true;
    for (int i = 0; i < count; ++i) {
      const int sx = columns[static_cast<size_t>(r.left() + i - target.x())];
      if (sx < 0) {
        whole = false;
        continue;
      }
      std::uint32_t v = sourceRow[static_cast<size_t>(sx - sourceLeft)];
      if (src->Monochrome() && !surface.Monochrome()) v = v ? destBk : destText;
      else if (src->Depth() == 32 && surface.Depth() != 32) v &= 0xFFFFFF;
      sources[static_cast<size_t>(i)] = v & mask;
    }
    if (whole) {
      surface.WriteRow(r.left(), dy, count, sources.data());
      return;
    }
    for (int i = 0; i < count; ++i) {
      if (columns[static_cast<size_t>(r.left() + i - target.x())] >= 0) surface.Write(r.left() + i, dy, sources[static_cast<size_t>(i)]);
    }
  };
  for (const QRect& r : region & surface.Bounds()) {
    for (int dy = r.top(); dy <= r.bottom(); ++dy) {
      int sy = 0;
      if (sourceOp) {
        sy = source.rect.y() + SourceIndex(dy - target.y(), target.height(), source.rect.height(), mirrorY);
        if (sy < src->Bounds().top() || sy > src->Bounds().bottom()) continue;
      }
      if (byRows) {
        blitRow(r, dy, sy);
        continue;
      }
      if (byTable) {
        tableRow(r, dy, sy);
        continue;
      }
      for (int dx = r.left(); dx <= r.right(); ++dx) {
        std::uint32_t s = 0;
        if (sourceOp) {
          const int sx = source.rect.x() + SourceIndex(dx - target.x(), target.width(), source.rect.width(), mirrorX);
          if (sx < src->Bounds().left() || sx > src->Bounds().right()) continue;
          if (source.key && src->IsKey(sx, sy, *source.key)) continue;
          s = src->Read(sx, sy);
          if (src->Monochrome() && !surface.Monochrome()) {
            s = s ? destBk : destText;
          } else if (!src->Monochrome() && surface.Monochrome()) {
            s = src->IsKey(sx, sy, src->BkColor()) ? 0xFFFFFF : 0;
          } else if (src->Depth() == 32 && surface.Depth() != 32) {
            s &= 0xFFFFFF;
          }
        }
        if (rop == SRCCOPY) {
          surface.Write(dx, dy, s & mask);
          continue;
        }
        const std::uint32_t p = patternOp ? pattern.At(dx, dy) : 0;
        const std::uint32_t d = surface.Read(dx, dy);
        surface.Write(dx, dy, Rop3(rop, p, s, d) & mask);
      }
    }
  }
  surface.Commit();
  return TRUE;
}

// Whether a region is a few parts that cover less than half of their bounding rectangle.
bool SpreadOut(const QRegion& region) {
  constexpr int kMostParts = 16;
  if (region.rectCount() < 2 || region.rectCount() > kMostParts) return false;
  qint64 covered = 0;
  for (const QRect& part : region) covered += qint64(part.width()) * part.height();
  const QRect bounds = region.boundingRect();
  return 2 * covered < qint64(bounds.width()) * bounds.height();
}

BOOL RunBlit(HDC dest, int x, int y, int width, int height, const SourceSpec& source, DWORD rop,
             bool mirrorX, bool mirrorY) {
  const QRect target = Normalise(ToDevice(dest, x, y), width, height, mirrorX, mirrorY);
  const QRegion region = DrawableRegion(dest) & target;
  if (region.isEmpty()) return TRUE;
  if (FillWindow(dest, region, rop) || CopyBitmapToWindow(dest, target, region, source, rop, mirrorX, mirrorY)) return TRUE;
  // A blit onto a window that only writes works on a picture of what it may write: a region of
  // parts far apart (a background around opaque children) goes part by part, so that the
  // picture is not of their whole bounding rectangle.
  if (!UsesDest(rop) && StateOf(dest).kind == DcKind::Window && SpreadOut(region)) {
    for (const QRect& part : region) {
      if (!BlitInto(dest, target, QRegion(part), source, rop, mirrorX, mirrorY)) return FALSE;
    }
    return TRUE;
  }
  return BlitInto(dest, target, region, source, rop, mirrorX, mirrorY);
}

BOOL BlitFromDc(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc,
                int widthSrc, int heightSrc, DWORD rop, std::optional<COLORREF> key) {
  if (!dest) return FALSE;
  bool mirrorX = false;
  bool mirrorY = false;
  if (!UsesSource(rop)) return RunBlit(dest, x, y, width, height, SourceSpec{}, rop, mirrorX, mirrorY);
  if (!source) return FALSE;
  SourceSpec spec;
  spec.rect = Normalise(ToDevice(source, xSrc, ySrc), widthSrc, heightSrc, mirrorX, mirrorY);
  if (spec.rect.isEmpty()) return TRUE;
  const PixelSurface surface = PixelSurface::Of(source, spec.rect);
  if (!surface.IsValid()) return FALSE;
  spec.surface = &surface;
  spec.key = key;
  return RunBlit(dest, x, y, width, height, spec, rop, mirrorX, mirrorY);
}

// A device-independent bitmap as a picture of 16 (5-6-5), 24 or 32 bits, rows top-down.
std::optional<PixelSurface> DibSurface(const void* bits, const BITMAPINFO* info) {
  if (!bits || !info) return std::nullopt;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int width = h.biWidth;
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (width <= 0 || height <= 0 || width > 32768 || height > 32768) return std::nullopt;
  const int depth = h.biBitCount;
  if (depth != 16 && depth != 24 && depth != 32) return std::nullopt;
  const qsizetype stride = (qsizetype(width) * depth + 31) / 32 * 4;
  auto bitmap = MakeBitmap(width, height, depth);
  if (!bitmap) return std::nullopt;
  const auto* in = static_cast<const uchar*>(bits);
  const DWORD* masks = reinterpret_cast<const DWORD*>(info->bmiColors);
  const bool is555 = depth == 16 && (h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && masks[1] == 0x03E0));
  for (int row = 0; row < height; ++row) {
    const uchar* src = in + stride * (h.biHeight < 0 ? row : height - 1 - row);
    uchar* dst = bitmap->image.scanLine(row);
    if (is555) {
      auto* out = reinterpret_cast<std::uint16_t*>(dst);
      for (int x = 0; x < width; ++x) {
        const std::uint16_t p = static_cast<std::uint16_t>(src[2 * x] | src[2 * x + 1] << 8);
        const std::uint16_t g5 = (p >> 5) & 0x1F;
        out[x] = static_cast<std::uint16_t>(((p >> 10) & 0x1F) << 11 | ((g5 << 1) | (g5 >> 4)) << 5 | (p & 0x1F));
      }
    } else {
      std::memcpy(dst, src, static_cast<size_t>(width) * (depth / 8));
    }
  }
  return PixelSurface::OfImage(bitmap->image, depth);
}

}  // namespace
}  // namespace win::gdi

using namespace win::gdi;

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop) {
  return BlitFromDc(dest, x, y, width, height, source, xSrc, ySrc, width, height, rop, std::nullopt);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc,
                int widthSrc, int heightSrc, DWORD rop) {
  return BlitFromDc(dest, x, y, width, height, source, xSrc, ySrc, widthSrc, heightSrc, rop, std::nullopt);
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc,
                    int widthSrc, int heightSrc, UINT transparent) {
  if (width < 0 || height < 0 || widthSrc < 0 || heightSrc < 0) return FALSE;  // no mirroring here
  return BlitFromDc(dest, x, y, width, height, source, xSrc, ySrc, widthSrc, heightSrc, SRCCOPY,
                    static_cast<COLORREF>(transparent & 0x00FFFFFF));
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  if (UsesSource(rop)) return FALSE;
  return BlitFromDc(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop, std::nullopt);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  if (!dc) return CLR_INVALID;
  const QPoint p = ToDevice(dc, x, y);
  if (!DrawableRegion(dc).contains(p)) return CLR_INVALID;
  const PixelSurface surface = PixelSurface::Of(dc, QRect(p, QSize(1, 1)));
  if (!surface.IsValid() || !surface.Bounds().contains(p)) return CLR_INVALID;
  return surface.ToColor(surface.Read(p.x(), p.y()));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (!dc) return CLR_INVALID;
  const QPoint p = ToDevice(dc, x, y);
  if (!DrawableRegion(dc).contains(p)) return CLR_INVALID;
  PixelSurface surface = PixelSurface::Of(dc, QRect(p, QSize(1, 1)));
  if (!surface.IsValid() || !surface.Bounds().contains(p)) return CLR_INVALID;
  const std::uint32_t value = surface.FromColor(color);
  surface.Write(p.x(), p.y(), value);
  surface.Commit();
  return surface.ToColor(value);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc,
                int widthSrc, int heightSrc, BLENDFUNCTION blend) {
  if (!dest || !source || width < 0 || height < 0 || widthSrc <= 0 || heightSrc <= 0) return FALSE;
  const QRect target(ToDevice(dest, x, y), QSize(width, height));
  const QRect from(ToDevice(source, xSrc, ySrc), QSize(widthSrc, heightSrc));
  const PixelSurface src = PixelSurface::Of(source, from);
  if (!src.IsValid() || !src.Bounds().contains(from)) return FALSE;
  const bool perPixel = blend.AlphaFormat & AC_SRC_ALPHA;
  if (perPixel && src.Depth() != 32) return FALSE;
  const QRegion region = DrawableRegion(dest) & target;
  if (region.isEmpty()) return TRUE;
  PixelSurface surface = PixelSurface::Of(dest, region.boundingRect());
  if (!surface.IsValid()) return FALSE;
  const std::uint32_t constant = blend.SourceConstantAlpha;
  for (const QRect& r : region & surface.Bounds()) {
    for (int dy = r.top(); dy <= r.bottom(); ++dy) {
      const int sy = from.y() + SourceIndex(dy - target.y(), target.height(), from.height(), false);
      for (int dx = r.left(); dx <= r.right(); ++dx) {
        const int sx = from.x() + SourceIndex(dx - target.x(), target.width(), from.width(), false);
        std::uint32_t s = src.Read(sx, sy);
        if (!perPixel) s = (s & 0xFFFFFF) | 0xFF000000;
        const std::uint32_t d = surface.Read(dx, dy);
        // Premultiplied: every channel of the source scales by the constant alpha; the
        // destination keeps (1 - source alpha) of itself.
        const std::uint32_t sa = ((s >> 24) * constant + 127) / 255;
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const std::uint32_t sc = (((s >> shift) & 0xFF) * constant + 127) / 255;
          const std::uint32_t dc = (d >> shift) & 0xFF;
          const std::uint32_t c = std::min<std::uint32_t>(255, sc + (dc * (255 - sa) + 127) / 255);
          out |= c << shift;
        }
        surface.Write(dx, dy, surface.Depth() == 32 ? out : (out & 0xFFFFFF));
      }
    }
  }
  surface.Commit();
  return TRUE;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT) {
  if (!dc || startScan != 0) return 0;  // banded drawing is not needed here
  const std::optional<PixelSurface> surface = DibSurface(bits, info);
  if (!surface) return 0;
  // ySrc counts from the bottom of a bottom-up bitmap, from the top of a top-down one.
  const int rows = surface->Bounds().height();
  const int top = info->bmiHeader.biHeight < 0 ? ySrc : rows - ySrc - static_cast<int>(height);
  SourceSpec spec;
  spec.surface = &*surface;
  spec.rect = QRect(xSrc, top, static_cast<int>(width), static_cast<int>(height));
  if (!RunBlit(dc, xDest, yDest, static_cast<int>(width), static_cast<int>(height), spec, SRCCOPY, false, false)) return 0;
  return static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(rows)));
}

int StretchDIBits(HDC dc, int xDest, int yDest, int widthDest, int heightDest, int xSrc, int ySrc,
                  int widthSrc, int heightSrc, const void* bits, const BITMAPINFO* info, UINT,
                  DWORD rop) {
  if (!dc) return 0;
  const std::optional<PixelSurface> surface = DibSurface(bits, info);
  if (!surface) return 0;
  bool mirrorX = false;
  bool mirrorY = false;
  const int rows = surface->Bounds().height();
  const int top = info->bmiHeader.biHeight < 0 ? ySrc : rows - ySrc - heightSrc;
  SourceSpec spec;
  spec.surface = &*surface;
  spec.rect = Normalise(QPoint(xSrc, top), widthSrc, heightSrc, mirrorX, mirrorY);
  if (!RunBlit(dc, xDest, yDest, widthDest, heightDest, spec, rop, mirrorX, mirrorY)) return 0;
  return rows;
}

namespace {

// Fills with a brush (a system-colour value COLOR_* + 1 stands for that colour's brush).
BOOL FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush) {
  if (!dc) return FALSE;
  const HBRUSH solid = win::SysColorBrushOfValue(brush);
  HGDIOBJ old = SelectObject(dc, solid ? solid : brush);
  if (!old) return FALSE;
  const BOOL done = PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATCOPY);
  SelectObject(dc, old);
  return done;
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect || IsRectEmpty(rect)) return rect ? TRUE : FALSE;
  return FillWithBrush(dc, *rect, brush);
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect) return FALSE;
  if (IsRectEmpty(rect)) return TRUE;
  const RECT& r = *rect;
  return FillWithBrush(dc, RECT{r.left, r.top, r.right, r.top + 1}, brush) &&
         FillWithBrush(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush) &&
         FillWithBrush(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, brush) &&
         FillWithBrush(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, brush);
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  if (!rect) return FALSE;
  return PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  if (!dc || !rect) return FALSE;
  const QRect frame = ToDevice(dc, ToQRect(*rect));
  if (frame.isEmpty()) return TRUE;
  const QRegion region = DrawableRegion(dc) & (QRegion(frame) - QRegion(frame.adjusted(1, 1, -1, -1)));
  if (region.isEmpty()) return TRUE;
  PixelSurface surface = PixelSurface::Of(dc, region.boundingRect());
  if (!surface.IsValid()) return FALSE;
  const std::uint32_t white = surface.FromColor(RGB(255, 255, 255));
  for (const QRect& r : region & surface.Bounds()) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
        // Every other pixel along the frame: a dotted line that a second call removes.
        if (((x - frame.left()) + (y - frame.top())) % 2 == 0) surface.Write(x, y, surface.Read(x, y) ^ white);
      }
    }
  }
  surface.Commit();
  return TRUE;
}
