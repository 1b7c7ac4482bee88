/*
 * Draws a vertical strip of tabs and keeps one page window visible beside it. The item list and
 * m_nSelected are the shared state: inserting, selecting and resizing all go through PlacePages,
 * which shows or hides the pages, while the tabs are drawn from the same state at the next paint.
 * A click reaches SetCurSel through HitTest. Pages are plain pointers that the control does not
 * delete, so each must stay valid while its tab exists.
 */
#include "windows/XTPTabControl.h"

#include "platform/win/SysColors.h"
#include "ui/VTSkinEngine.h"

#include <algorithm>

namespace {

constexpr int kImageSize = 16;
constexpr int kMargin = 6;
constexpr COLORREF kMagentaKey = 0x00FF00FF;

}  // namespace

BEGIN_MESSAGE_MAP(CXTPTabControl, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CXTPTabControl::~CXTPTabControl() { DestroyWindow(); }

BOOL CXTPTabControl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(QString(), QString(), dwStyle, rect, pParentWnd, nID);
}

BOOL CXTPTabControl::SetImageStrip(const QString& path) {
  // Attach needs an empty CBitmap, so the old strip goes first. After a failed load no bitmap is
  // held and DrawTab leaves the images out.
  m_bmpImages.DeleteObject();
  const HBITMAP strip = CVTSkinEngine::GetInstance()->LoadSkinBitmap(nullptr, path, 0, 0, LR_LOADFROMFILE);
  if (!strip) return FALSE;
  m_bmpImages.Attach(strip);
  if (m_hWnd) Invalidate();
  return TRUE;
}

int CXTPTabControl::InsertItem(int index, const QString& caption, CWnd* page, int image) {
  if (index < 0 || index > GetItemCount()) return -1;
  m_items.insert(m_items.begin() + index, Item{caption, page, image});
  // Keeps the same page selected when a tab goes in at or before it: with tab 1 selected, an
  // insert at 0 moves the selection to 2.
  if (m_nSelected >= index) ++m_nSelected;
  if (m_nSelected < 0) m_nSelected = index;
  PlacePages();
  if (m_hWnd) Invalidate();
  return index;
}

BOOL CXTPTabControl::SetCurSel(int index) {
  if (index < 0 || index >= GetItemCount()) return FALSE;
  m_nSelected = index;
  PlacePages();
  if (m_hWnd) Invalidate();
  return TRUE;
}

CRect CXTPTabControl::GetPageRect() const {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  // A 400 x 300 client gives (96, 0, 400, 300), then (97, 1, 399, 299) once a pixel is left for
  // the border. The min stops left from passing right in a narrow control.
  client.left = std::min(client.right, static_cast<LONG>(kTabWidth));
  client.DeflateRect(1, 1);
  return client;
}

CRect CXTPTabControl::TabRect(int index) const {
  return CRect(0, index * kTabHeight, kTabWidth, (index + 1) * kTabHeight);
}

int CXTPTabControl::HitTest(CPoint point) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (TabRect(i).PtInRect(point)) return i;
  return -1;
}

void CXTPTabControl::PlacePages() {
  if (!m_hWnd) return;
  CRect area = GetPageRect();
  ClientToScreen(&area);
  for (int i = 0; i < GetItemCount(); ++i) {
    CWnd* page = m_items[i].page;
    if (!page || !page->m_hWnd) continue;
    if (i != m_nSelected) {
      page->ShowWindow(SW_HIDE);
      continue;
    }
    CRect at = area;
    // SetWindowPos takes coordinates relative to the page's own parent, hence the detour through
    // the screen.
    if (CWnd* parent = page->GetParent()) parent->ScreenToClient(&at);
    page->SetWindowPos(nullptr, at.left, at.top, at.Width(), at.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    page->ShowWindow(SW_SHOWNA);
  }
}

void CXTPTabControl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  PlacePages();
}

// OnPaint fills the whole client, so erasing first would only add flicker.
BOOL CXTPTabControl::OnEraseBkgnd(CDC*) { return TRUE; }

void CXTPTabControl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSkinColor(COLOR_BTNFACE));
  CRect page = GetPageRect();
  page.InflateRect(1, 1);
  dc.FillSolidRect(&page, GetSkinColor(COLOR_WINDOW));
  dc.Draw3dRect(&page, GetSkinColor(COLOR_BTNSHADOW), GetSkinColor(COLOR_BTNSHADOW));
  CFont* font = GetParent() ? CFont::FromHandle(GetParent()->GetFont()) : nullptr;
  CFont* previous = font ? dc.SelectObject(font) : nullptr;
  for (int i = 0; i < GetItemCount(); ++i) DrawTab(dc, i);
  if (previous) dc.SelectObject(previous);
}

void CXTPTabControl::DrawTab(CDC& dc, int index) {
  const Item& item = m_items[index];
  CRect tab = TabRect(index);
  const bool selected = index == m_nSelected;
  // The fill covers x 2 to 96, one column past the strip, and so hides the page's left border,
  // which OnPaint must have drawn already. The outlines stop at 95.
  if (selected) {
    // The selected tab joins its page: no border on the page side.
    dc.FillSolidRect(tab.left + 2, tab.top + 2, tab.Width() - 1, tab.Height() - 4, GetSkinColor(COLOR_WINDOW));
    dc.FillSolidRect(tab.left + 2, tab.top + 2, 1, tab.Height() - 4, GetSkinColor(COLOR_BTNSHADOW));
    dc.FillSolidRect(tab.left + 2, tab.top + 2, tab.Width() - 2, 1, GetSkinColor(COLOR_BTNSHADOW));
    dc.FillSolidRect(tab.left + 2, tab.bottom - 3, tab.Width() - 2, 1, GetSkinColor(COLOR_BTNSHADOW));
  }
  int x = tab.left + kMargin;
  if (m_bmpImages.m_hObject && item.image >= 0) {
    CDC images;
    images.CreateCompatibleDC(&dc);
    CBitmap* old = images.SelectObject(&m_bmpImages);
    // Image 2 is read from x = 32 and drawn 6 pixels down in the 28-pixel tab; the caption then
    // starts at 6 + 16 + 3 = 25.
    dc.TransparentBlt(x, tab.top + (tab.Height() - kImageSize) / 2, kImageSize, kImageSize, &images,
                      item.image * kImageSize, 0, kImageSize, kImageSize, kMagentaKey);
    images.SelectObject(old);
    x += kImageSize + kMargin / 2;
  }
  CRect text(x, tab.top, tab.right - 2, tab.bottom);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSkinColor(selected ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
  dc.DrawText(item.caption, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void CXTPTabControl::OnLButtonDown(UINT nFlags, CPoint point) {
  const int hit = HitTest(point);
  if (hit >= 0 && hit != m_nSelected) SetCurSel(hit);
  CWnd::OnLButtonDown(nFlags, point);
}
