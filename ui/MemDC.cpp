#include "ui/MemDC.h"

// The platform has no printer contexts, so the memory image is always used.
CMemDC::CMemDC(CDC* target, const CRect* rect, BOOL copyBackground) : m_pTarget(target) {
  if (!target) return;
  if (rect && !rect->IsRectNull()) {
    m_rect = *rect;
  } else {
    target->GetClipBox(&m_rect);
  }
  CreateCompatibleDC(target);
  m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
  m_oldBitmap = SelectObject(&m_bitmap);
  SetWindowOrg(m_rect.left, m_rect.top);
  if (copyBackground) {
    BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), target, m_rect.left, m_rect.top, SRCCOPY);
  }
}

CMemDC::~CMemDC() {
  if (!m_pTarget) return;
  m_pTarget->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                    SRCCOPY);
  SelectObject(m_oldBitmap);
}
