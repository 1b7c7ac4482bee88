/*
 * Cuts bitmaps into equal cells, makes the masked pixels fully transparent and keeps each cell as
 * a separate image to be painted later. Create must come first, since it sets the cell size and
 * flags that both forms of Add rely on; calling it again empties the list. Transparency is settled
 * once, in Add, so Draw has only to fill an optional background and paint the image over it. The
 * background colour outlasts both Create and DeleteImageList.
 */
#include "platform/win/ImageList.h"

#include "platform/win/DcState.h"

using namespace win::gdi;

BOOL CImageList::Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return FALSE;
  m_created = true;
  m_cx = cx;
  m_cy = cy;
  m_flags = flags;
  m_images.clear();
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  if (!m_created) return FALSE;
  m_created = false;
  m_images.clear();
  return TRUE;
}

namespace {

// The bitmap's colours as opaque ARGB (monochrome: black and white).
QImage OpaqueColors(const BitmapObject& bitmap) {
  return OpaqueImage(bitmap).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
  if (!m_created || !bitmap) return -1;
  auto object = Find<BitmapObject>(bitmap->m_hObject);
  if (!object) return -1;
  QImage strip = OpaqueColors(*object);
  if ((m_flags & ILC_MASK) && mask != CLR_NONE) {
    // COLORREF has red in the low byte and QRgb has blue there, so the key is rebuilt: RGB(255,
    // 128, 0) is 0x0080FF as a COLORREF and 0xFF8000 here. Alpha is masked off on both sides of
    // the comparison.
    const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask)) & 0xFFFFFF;
    for (int y = 0; y < strip.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
      for (int x = 0; x < strip.width(); ++x) {
        if ((row[x] & 0xFFFFFF) == key) row[x] = 0;
      }
    }
  }
  const int first = GetImageCount();
  // A strip 50 wide with cells of 16 gives images at 0, 16 and 32. Where the strip is shorter than
  // m_cy, copy fills the missing rows with transparent pixels.
  for (int x = 0; x + m_cx <= strip.width(); x += m_cx) m_images.push_back(strip.copy(x, 0, m_cx, m_cy));
  return GetImageCount() > first ? first : -1;
}

int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
  if (!m_created || !bitmap) return -1;
  auto object = Find<BitmapObject>(bitmap->m_hObject);
  if (!object) return -1;
  QImage strip = OpaqueColors(*object);
  auto maskObject = mask ? Find<BitmapObject>(mask->m_hObject) : nullptr;
  if ((m_flags & ILC_MASK) && maskObject) {
    const QImage bits = OpaqueColors(*maskObject);
    // Only the area shared by both bitmaps is masked; pixels beyond a smaller mask stay opaque.
    for (int y = 0; y < std::min(strip.height(), bits.height()); ++y) {
      auto* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
      const auto* maskRow = reinterpret_cast<const QRgb*>(bits.constScanLine(y));
      for (int x = 0; x < std::min(strip.width(), bits.width()); ++x) {
        if ((maskRow[x] & 0xFFFFFF) == 0xFFFFFF) row[x] = 0;
      }
    }
  }
  const int first = GetImageCount();
  for (int x = 0; x + m_cx <= strip.width(); x += m_cx) m_images.push_back(strip.copy(x, 0, m_cx, m_cy));
  return GetImageCount() > first ? first : -1;
}

BOOL CImageList::Remove(int image) {
  // Removes all images but keeps the list itself, so Add still works.
  if (image == -1) {
    m_images.clear();
    return TRUE;
  }
  if (image < 0 || image >= GetImageCount()) return FALSE;
  // Later images move down by one, so indices a caller has kept for them go stale.
  m_images.erase(m_images.begin() + image);
  return TRUE;
}

BOOL CImageList::GetImageInfo(int image, IMAGEINFO* info) const {
  if (!info || image < 0 || image >= GetImageCount()) return FALSE;
  *info = IMAGEINFO{nullptr, nullptr, 0, 0, RECT{image * m_cx, 0, (image + 1) * m_cx, m_cy}};
  return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF color) {
  const COLORREF old = m_bk;
  m_bk = color;
  return old;
}

BOOL CImageList::Draw(CDC* dc, int image, POINT point, UINT style) const {
  if (!dc || !dc->m_hDC || image < 0 || image >= GetImageCount()) return FALSE;
  ScopedPainter scoped(dc->m_hDC);
  QPainter* painter = scoped.painter();
  // With nothing to paint on, the call still counts as a success.
  if (!painter) return TRUE;
  if (m_bk != CLR_NONE && !(style & ILD_TRANSPARENT)) {
    painter->fillRect(QRect(point.x, point.y, m_cx, m_cy), ToQColor(m_bk));
  }
  painter->drawImage(QPoint(point.x, point.y), m_images[static_cast<size_t>(image)]);
  return TRUE;
}
