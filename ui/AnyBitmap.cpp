#include "ui/AnyBitmap.h"

CAnyBitmap::~CAnyBitmap() { Free(); }

void CAnyBitmap::Free() {
  if (m_hBitmap) ::DeleteObject(m_hBitmap);
  m_hBitmap = nullptr;
  m_nWidth = 0;
  m_nHeight = 0;
}

BOOL CAnyBitmap::Load(HINSTANCE, const QString& fileName) { return Load(fileName); }

BOOL CAnyBitmap::Load(const QString& fileName) {
  Free();
  auto* bitmap = static_cast<HBITMAP>(
      ::LoadImage(nullptr, fileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!bitmap) return FALSE;
  BITMAP info{};
  if (!::GetObject(bitmap, sizeof(info), &info)) {
    ::DeleteObject(bitmap);
    return FALSE;
  }
  m_hBitmap = bitmap;
  m_nWidth = info.bmWidth;
  m_nHeight = info.bmHeight;
  return TRUE;
}

BOOL CAnyBitmap::Draw(HDC dc, int x, int y) {
  if (!m_hBitmap) return FALSE;
  HDC memory = ::CreateCompatibleDC(dc);
  if (!memory) return FALSE;
  HGDIOBJ old = ::SelectObject(memory, m_hBitmap);
  const BOOL copied = ::BitBlt(dc, x, y, m_nWidth, m_nHeight, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  return copied;
}
