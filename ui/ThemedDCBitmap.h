#pragma once
// Paints through a recoloured copy: for its lifetime the device context holds a copy of the
// bitmap selected in it, shifted into the current colour theme; the original is selected back
// and the copy deleted at the end. The original's pixels are never changed, so painting the
// same frame again does not shift it twice. Does nothing when the context holds no bitmap or
// the copy cannot be made. User-interface thread.

#include "platform/win/Gdi.h"

class ThemedDCBitmap {
 public:
  explicit ThemedDCBitmap(HDC dc);
  ~ThemedDCBitmap();
  ThemedDCBitmap(const ThemedDCBitmap&) = delete;
  ThemedDCBitmap& operator=(const ThemedDCBitmap&) = delete;

 private:
  HDC m_hDC;
  HGDIOBJ m_hPrevious = nullptr;  // the bitmap that was selected
  HBITMAP m_hCopy = nullptr;
};
