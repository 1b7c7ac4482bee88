/*
 * Loads a button's state bitmaps from resources and draws the fitting one through a temporary
 * memory context. LoadBitmaps fills the four members that SizeToContent and DrawItem read, so it
 * comes first; without a normal bitmap they may have nothing to do.
 */
#include "platform/win/BitmapButton.h"

#include "platform/win/Resources.h"
#include "platform/win/WindowClass.h"

namespace {

void LoadResourceBitmap(CBitmap& bitmap, UINT id) {
  // Emptied first, because Attach refuses an object that still holds a handle.
  bitmap.DeleteObject();
  if (id == 0) return;
  bitmap.Attach(::LoadImage(AfxGetInstanceHandle(), MAKEINTRESOURCE(static_cast<int>(id)), IMAGE_BITMAP, 0, 0, 0));
}

}  // namespace

BOOL CBitmapButton::LoadBitmaps(UINT idNormal, UINT idSelected, UINT idFocus, UINT idDisabled) {
  LoadResourceBitmap(m_bitmap, idNormal);
  LoadResourceBitmap(m_bitmapSel, idSelected);
  LoadResourceBitmap(m_bitmapFocus, idFocus);
  LoadResourceBitmap(m_bitmapDisabled, idDisabled);
  if (m_hWnd && GetButtonStyle() != BS_OWNERDRAW) SetButtonStyle(BS_OWNERDRAW);
  return m_bitmap.m_hObject != nullptr;
}

void CBitmapButton::SizeToContent() {
  BITMAP size{};
  if (!m_hWnd || !m_bitmap.GetBitmap(&size)) return;
  SetWindowPos(nullptr, 0, 0, size.bmWidth, size.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT item) {
  const CBitmap* shown = &m_bitmap;
  // Disabled outranks pressed, and pressed outranks focused. A state without a bitmap falls
  // through to the next one that applies.
  if ((item->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject) {
    shown = &m_bitmapDisabled;
  } else if ((item->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject) {
    shown = &m_bitmapSel;
  } else if ((item->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject) {
    shown = &m_bitmapFocus;
  }
  if (!shown->m_hObject) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  CDC memDC;
  memDC.CreateCompatibleDC(dc);
  const HGDIOBJ previous = memDC.SelectObject(shown->m_hObject);
  const CRect rect(item->rcItem);
  dc->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memDC, 0, 0, SRCCOPY);
  // The bitmap must be out of memDC before that context is deleted at the end of the function.
  memDC.SelectObject(previous);
}
