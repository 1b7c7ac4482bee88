#pragma once
// CBitmapButton: an owner-drawn push button that shows one of up to four bitmap resources by its
// state (normal, pressed, focused, disabled), copied at their own size to its top left corner.
// A state without its own bitmap shows the normal one. User-interface thread.

#include "platform/win/AfxGdi.h"
#include "platform/win/Button.h"

class CBitmapButton : public CButton {
 public:
  // Loads the bitmap resources by number (0: none). FALSE when the normal one cannot be loaded.
  // The button is made owner-drawn.
  BOOL LoadBitmaps(UINT idNormal, UINT idSelected = 0, UINT idFocus = 0, UINT idDisabled = 0);
  // Sizes the button to its normal bitmap.
  void SizeToContent();

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  CBitmap m_bitmap;
  CBitmap m_bitmapSel;
  CBitmap m_bitmapFocus;
  CBitmap m_bitmapDisabled;
};
