#pragma once
// A memory device context that collects one paint and copies it to its target when it goes out
// of scope, so that a control paints without flicker:
//
//   CPaintDC paint(this);
//   CMemDC dc(&paint, &client, TRUE);  // starts as a copy of what is on the screen there
//   dc->FillSolidRect(...);
//
// Drawing uses the target's logical coordinates: the memory context's window origin is the
// rectangle's top-left corner. User-interface thread (the target is a window's context).

#include "platform/win/AfxGdi.h"

class CMemDC : public CDC {
 public:
  // `rect` null or empty: the target's clip box. `copyBackground`: the memory image starts as
  // a copy of the target's pixels of that rectangle (else black).
  explicit CMemDC(CDC* target, const CRect* rect = nullptr, BOOL copyBackground = FALSE);
  ~CMemDC() override;

  CMemDC* operator->() { return this; }
  operator CMemDC*() { return this; }
  const CRect& Rect() const { return m_rect; }

 private:
  CBitmap m_bitmap;
  CBitmap* m_oldBitmap = nullptr;
  CDC* m_pTarget;
  CRect m_rect;
};
