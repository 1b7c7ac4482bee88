// Interim: the skin engine's bitmap loading, until the skin engine's own lands.
#include "ui/RecolorBits.h"
#include "ui/VTSkinEngine.h"

#include "platform/win/Gdi.h"

#include <new>
#include <vector>

// Copies the pixels out, recolours the copy and writes it back, so a failure before the final
// write leaves the bitmap as it was.
BOOL RecolorBitmapBits(HBITMAP bitmap, COLORREF base, DWORD targetHsv) {
  BITMAP bm{};
  if (!::GetObject(bitmap, sizeof bm, &bm)) return FALSE;
  if (bm.bmBitsPixel != 16 && bm.bmBitsPixel != 24 && bm.bmBitsPixel != 32) return FALSE;
  // bmWidthBytes is the padded length of a row, not width times pixel size: 5 pixels of 24 bits
  // fill 15 bytes but occupy 16, so 10 rows need 160.
  const std::size_t size = static_cast<std::size_t>(bm.bmWidthBytes) * static_cast<std::size_t>(bm.bmHeight);
  std::vector<std::uint8_t> bits;
  try {
    bits.resize(size);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  // A short copy counts as failure, because the rest of the buffer would be written back as zeros.
  if (static_cast<std::size_t>(::GetBitmapBits(bitmap, static_cast<LONG>(size), bits.data())) != size) return FALSE;
  if (!RecolorPixels(bits.data(), size, bm.bmWidth, bm.bmHeight, bm.bmWidthBytes, bm.bmBitsPixel, base, targetHsv))
    return FALSE;
  ::SetBitmapBits(bitmap, static_cast<DWORD>(size), bits.data());
  return TRUE;
}

BOOL CVTSkinEngine::RecolorBitmap(HBITMAP bitmap) const {
  if (m_bRecolorOff) return TRUE;
  return RecolorBitmapBits(bitmap, m_clrBase, m_dwThemeHsv);
}

HBITMAP CVTSkinEngine::LoadSkinBitmap(HINSTANCE module, const QString& name, int cx, int cy, UINT flags) const {
  const auto bitmap = static_cast<HBITMAP>(::LoadImageW(module, name, IMAGE_BITMAP, cx, cy, flags));
  if (bitmap) RecolorBitmap(bitmap);
  return bitmap;
}
