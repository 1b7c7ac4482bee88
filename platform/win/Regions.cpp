/*
 * Keeps Win32 regions as QRegion objects behind HRGN handles. The creating functions build a
 * QRegion and pass it to Make, which stores it and returns its handle; the others look a handle up
 * with Find and work on the object it names. Win32 rectangles leave out their right and bottom
 * edges, while a QRect made from two corners includes both, so coordinates are converted on the
 * way in and out.
 */
#include "platform/win/Regions.h"

#include <QPainterPath>
#include <QPolygon>
#include <cstring>

#include "platform/win/DcState.h"
#include "platform/win/Gdi.h"

using namespace win::gdi;

namespace {

// An empty region is stored like any other, so a creator's empty result is distinct from the null
// it returns for bad arguments.
HRGN Make(QRegion region) {
  auto object = std::make_shared<RegionObject>();
  object->region = std::move(region);
  return static_cast<HRGN>(AddObject(object));
}

// The far corner is one less because QRect includes it: 10 to 20 covers pixels 10 to 19, ten wide.
// The callers here sort out empty and reversed rectangles first.
QRect RectOf(int left, int top, int right, int bottom) {
  return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
               QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

int Complexity(const QRegion& region) {
  // Tested first, since an empty region has no rectangles and would otherwise count as complex.
  if (region.isEmpty()) return NULLREGION;
  return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The pixels whose centres lie inside the path.
QRegion RegionOfPath(const QPainterPath& path) {
  // Curves are flattened to a polygon and its corners rounded to whole coordinates before the
  // fill, so the edge is exact only to about a pixel.
  return QRegion(path.toFillPolygon().toPolygon(), Qt::OddEvenFill);
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  // Without this test RectOf would turn a reversed rectangle round and give it pixels.
  if (right <= left || bottom <= top) return Make(QRegion());
  return Make(QRegion(RectOf(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  QPainterPath path;
  // The caller gives the corner ellipse's full width and height, Qt takes radii: 5 becomes 2.5,
  // which integer division would cut to 2.
  path.addRoundedRect(QRectF(left, top, right - left, bottom - top), width / 2.0, height / 2.0);
  return Make(RegionOfPath(path));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  QPainterPath path;
  path.addEllipse(QRectF(left, top, right - left, bottom - top));
  return Make(RegionOfPath(path));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
  return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 3) return nullptr;
  QPolygon polygon;
  for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
  // The mode matters where the outline crosses itself: a five-pointed star drawn in one stroke
  // keeps its centre with winding fill and has a hole there with odd-even.
  return Make(QRegion(polygon, fillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill));
}

HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data) {
  // The size is tested before the header is read, and before the subtraction below, which would
  // wrap round for a smaller size.
  if (transform || !data || size < sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES) return nullptr;
  const DWORD count = data->rdh.nCount;
  // Dividing the room left avoids a product that could overflow: 64 bytes less the 32-byte header
  // hold two 16-byte rectangles, so a count of 3 is refused.
  if (count > (size - sizeof(RGNDATAHEADER)) / sizeof(RECT)) return nullptr;
  QRegion region;
  for (DWORD i = 0; i < count; ++i) {
    RECT r;
    // Copied out because Buffer is plain bytes and need not be aligned for a RECT.
    std::memcpy(&r, data->Buffer + i * sizeof(RECT), sizeof(RECT));
    if (r.right > r.left && r.bottom > r.top) region += RectOf(r.left, r.top, r.right, r.bottom);
  }
  return Make(region);
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  auto target = Find<RegionObject>(dest);
  auto first = Find<RegionObject>(a);
  if (!target || !first) return RGN_ERROR;
  // Built apart from the target, so `dest` may be the same handle as a or b, and a failure leaves
  // it unchanged. RGN_COPY never looks at b.
  QRegion result;
  if (mode == RGN_COPY) {
    result = first->region;
  } else {
    auto second = Find<RegionObject>(b);
    if (!second) return RGN_ERROR;
    switch (mode) {
      case RGN_AND: result = first->region & second->region; break;
      case RGN_OR: result = first->region | second->region; break;
      case RGN_XOR: result = first->region ^ second->region; break;
      case RGN_DIFF: result = first->region - second->region; break;
      default: return RGN_ERROR;
    }
  }
  target->region = result;
  return Complexity(result);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto object = Find<RegionObject>(region);
  if (!object) return FALSE;
  // The object behind the handle is kept and only its contents change, so the caller's handle
  // stays valid.
  object->region = (right > left && bottom > top) ? QRegion(RectOf(left, top, right, bottom)) : QRegion();
  return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
  auto object = Find<RegionObject>(region);
  if (!object) return RGN_ERROR;
  object->region.translate(dx, dy);
  return Complexity(object->region);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto first = Find<RegionObject>(a);
  auto second = Find<RegionObject>(b);
  return first && second && first->region == second->region;
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto object = Find<RegionObject>(region);
  return object && object->region.contains(QPoint(x, y));
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  auto object = Find<RegionObject>(region);
  return object && rect && object->region.intersects(ToQRect(*rect));
}

int GetRgnBox(HRGN region, RECT* rect) {
  auto object = Find<RegionObject>(region);
  if (!object || !rect) return RGN_ERROR;
  *rect = FromQRect(object->region.boundingRect());
  return Complexity(object->region);
}

DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data) {
  auto object = Find<RegionObject>(region);
  if (!object) return 0;
  const int count = object->region.rectCount();
  const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + sizeof(RECT) * static_cast<size_t>(count));
  // Callers ask with a null buffer first, then allocate: three rectangles need 32 + 3 * 16 = 80
  // bytes. The layout is the one ExtCreateRegion reads.
  if (!data) return needed;
  if (size < needed) return 0;
  data->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(count),
                            static_cast<DWORD>(sizeof(RECT) * static_cast<size_t>(count)),
                            FromQRect(object->region.boundingRect())};
  int i = 0;
  for (const QRect& r : object->region) {
    const RECT rect = FromQRect(r);
    std::memcpy(data->Buffer + static_cast<size_t>(i++) * sizeof(RECT), &rect, sizeof(RECT));
  }
  return needed;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  auto object = Find<RegionObject>(region);
  if (!dc || !object) return FALSE;
  // A region's rectangles do not overlap, so no pixel is filled twice. A failure stops the loop
  // but leaves the earlier rectangles painted.
  for (const QRect& r : object->region) {
    const RECT rect = FromQRect(r);
    if (!FillRect(dc, &rect, brush)) return FALSE;
  }
  return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
  auto object = Find<RegionObject>(region);
  if (!dc || !object || width <= 0 || height <= 0) return FALSE;
  // The region less itself shrunk by the frame's thickness on every side.
  const QRegion& whole = object->region;
  // A pixel is inside when the region also has the pixels `width` to its left and right and
  // `height` above and below. For a square over 0 to 9 and thickness 2 that leaves 2 to 7, so the
  // frame is 0, 1, 8 and 9. A rectangle no wider than twice the thickness is painted whole.
  const QRegion inner = whole & whole.translated(width, 0) & whole.translated(-width, 0) &
                        whole.translated(0, height) & whole.translated(0, -height);
  for (const QRect& r : whole - inner) {
    const RECT rect = FromQRect(r);
    if (!FillRect(dc, &rect, brush)) return FALSE;
  }
  return TRUE;
}
