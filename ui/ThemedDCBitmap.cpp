#include "ui/ThemedDCBitmap.h"

#include "ui/VTSkinEngine.h"

ThemedDCBitmap::ThemedDCBitmap(HDC dc) : m_hDC(dc) {
  HGDIOBJ current = ::GetCurrentObject(dc, OBJ_BITMAP);
  if (!current) return;
  // A new object always: with "return the original" the original itself would be recoloured
  // on every paint, its colours drifting further each time.
  m_hCopy = static_cast<HBITMAP>(::CopyImage(current, IMAGE_BITMAP, 0, 0, 0));
  if (!m_hCopy) return;
  CVTSkinEngine::GetInstance()->RecolorBitmap(m_hCopy);
  m_hPrevious = ::SelectObject(dc, m_hCopy);
  if (!m_hPrevious || m_hPrevious == HGDI_ERROR) {
    m_hPrevious = nullptr;
    ::DeleteObject(m_hCopy);
    m_hCopy = nullptr;
  }
}

ThemedDCBitmap::~ThemedDCBitmap() {
  if (!m_hCopy) return;
  ::SelectObject(m_hDC, m_hPrevious);
  ::DeleteObject(m_hCopy);
}
