// The navigation tree's layout, painting through one off-screen buffer, and scrolling.

#include "platform/win/SysColors.h"
#include "ui/MemDC.h"
#include "ui/VTSkinEngine.h"
#include "ui/WndDirectUI.h"

// Without the scroll bar style the content stands at the top, so the position counts as 0 whatever
// the bar last held.
int CWndDirectUI::ScrollPos() const { return (GetStyle() & WS_VSCROLL) ? GetScrollPos(SB_VERT) : 0; }

CPoint CWndDirectUI::ToContent(CPoint point) const { return CPoint(point.x, point.y + ScrollPos()); }

void CWndDirectUI::DrawIcon(CDC* dc, int index, CPoint at) const {
  if (dc && m_imgIcons) m_imgIcons.Draw(dc, index, at, ILD_TRANSPARENT);
}

int CWndDirectUI::HeaderBitmapHeight() const {
  BITMAP info{};
  return m_bmpHeader.GetSafeHandle() && m_bmpHeader.GetBitmap(&info) ? info.bmHeight : 0;
}

void CWndDirectUI::DrawHeaderBitmap(CDC* dc, int top) const {
  BITMAP info{};
  if (!m_bmpHeader.GetSafeHandle() || !m_bmpHeader.GetBitmap(&info)) return;
  CRect client;
  GetClientRect(&client);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  // The method is const, so the picture is selected through a wrapper made from its handle. It
  // must be deselected again below, before the memory context goes.
  CBitmap* old = memory.SelectObject(CBitmap::FromHandle(static_cast<HBITMAP>(m_bmpHeader.m_hObject)));
  dc->StretchBlt(0, top, client.Width(), info.bmHeight, &memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  memory.SelectObject(old);
}

void CWndDirectUI::PaintContent(CDC* dc) {
  // Content coordinates run from the top of the first group down; the window shows them moved
  // up by the scroll position. The client rectangle already leaves the scroll bar out.
  CRect r;
  GetClientRect(&r);
  const bool hadBar = GetStyle() & WS_VSCROLL;
  const int s = hadBar ? GetScrollPos(SB_VERT) : 0;
  // Extends the rectangle to the visible end of the content: a client height of 300 scrolled by
  // 100 is filled down to 400.
  r.bottom += s;
  if (dc) dc->FillSolidRect(&r, GetSkinColor(COLOR_MENUBAR));
  int bottom = 0;
  for (int g = 0; g < GetGroupCount(); ++g) {
    CDirectUIGroup* group = GetGroup(g);
    // With a header of 24 and items of 48, the first group takes 0 to 72 and the second starts at
    // 76.
    const int top = g == 0 ? 0 : bottom + kGroupGap;
    bottom = top + group->GetHeaderHeight() + group->ItemsHeight();
    group->Draw(dc, CRect(0, top, r.right, bottom), s, this);
  }
  const int windowHeight = r.Height() - s;
  // The gap below the last group counts as content: groups ending at 396 need 400 pixels, so a
  // window of 400 has no bar and one of 399 gets it.
  const bool needBar = windowHeight < bottom + kGroupGap;
  // Called only on a change, since showing or hiding the bar alters the client width and so leads
  // to another layout.
  if (needBar != hadBar) ShowScrollBar(SB_VERT, needBar);
  if (needBar) {
    // The mask leaves out SIF_POS, so the user's position survives the new range.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, bottom + kGroupGap, static_cast<UINT>(windowHeight), 0, 0};
    SetScrollInfo(SB_VERT, &info, TRUE);
  }
  RenumberPaths();
}

void CWndDirectUI::OnPaint() {
  CPaintDC paint(this);
  CRect r;
  GetClientRect(&r);
  const int s = ScrollPos();
  r.bottom += s;
  // Content row s falls on the window's top edge, which lets the groups draw in content
  // coordinates.
  paint.SetWindowOrg(0, s);
  CMemDC buffer(&paint, &r);
  PaintContent(&buffer);
}

// Reports the background as erased; the buffered paint fills the whole client area, and erasing
// first would flicker.
BOOL CWndDirectUI::OnEraseBkgnd(CDC*) { return TRUE; }

void CWndDirectUI::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  if (GetFocus() != this) SetFocus();
  int position = GetScrollPos(SB_VERT);
  // A page is seven eighths of the menu bar's height: 24 pixels give a step of 21.
  const int page = ::MulDiv(::GetSystemMetrics(SM_CYMENU), 7, 8);
  switch (code) {
    case SB_LINEUP: position -= 1; break;
    case SB_LINEDOWN: position += 1; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = static_cast<int>(pos); break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = GetScrollLimit(SB_VERT); break;
    default: return;  // SB_ENDSCROLL
  }
  Invalidate();
  SetScrollPos(SB_VERT, position, TRUE);
}

BOOL CWndDirectUI::OnMouseWheel(UINT, short delta, CPoint) {
  // One row, 24 pixels, per notch.
  SetScrollPos(SB_VERT, GetScrollPos(SB_VERT) - (delta * CDirectUIItem::kRowPitch) / WHEEL_DELTA, TRUE);
  Invalidate();
  return TRUE;
}
