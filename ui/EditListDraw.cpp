// The song list's drawing: the cell colours of every row, the action icons and the rating stars
// from their strips, each tile drawn on its own background.

#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "platform/win/ImageList.h"
#include "ui/EditList.h"
#include "ui/SongListHost.h"
#include "platform/win/SysColors.h"
#include "ui/VTSkinEngine.h"

namespace {

constexpr int kIconTile = 20;  // the icon strip's tiles
constexpr int kStarTile = 13;  // the star strip's tiles
constexpr int kStars = 5;
constexpr int kTilesPerIconColumn = 6;

// Icon variants (the tile within a column's six) and star variants.
constexpr int kIconOdd = 0, kIconFocusedOdd = 1, kIconPlaying = 2, kIconEven = 3, kIconFocusedEven = 4;
constexpr int kStarsOdd = 0, kStarsEven = 2, kStarsFocused = 4, kStarsPlaying = 6;

// Copies a part of a strip bitmap onto the context.
void BlitTile(CDC* dc, HBITMAP strip, int x, int y, int width, int height, int sourceX) {
  if (!strip) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(CBitmap::FromHandle(strip));
  dc->BitBlt(x, y, width, height, &memory, sourceX, 0, SRCCOPY);
  memory.SelectObject(old);
}

}  // namespace

COLORREF CEditList::FocusColor() {
  switch (CVTSkinEngine::GetInstance()->GetThemeIndex()) {
    case 1: return 0x0032E1FC;
    case 2: return 0x00BD32FE;
    default: return 0x00FF6633;
  }
}

COLORREF CEditList::CellBackground(int row) const {
  if (row == m_nPlayingItem) return GetSkinColor(COLOR_BTNSHADOW);
  return GetSkinColor(row % 2 == 0 ? COLOR_MENU : COLOR_MENUBAR);
}

COLORREF CEditList::CellText(int row) const {
  return GetSkinColor(row == m_nPlayingItem ? COLOR_BTNHIGHLIGHT : COLOR_GRAYTEXT);
}

COLORREF CEditList::SelectionBackground() const {
  // A pale tint while the list has the focus, the button face otherwise: never the playing
  // row's accent, which the system's selection colour equals.
  return GetSkinColor(::GetFocus() == m_hWnd ? COLOR_GRADIENTINACTIVECAPTION : COLOR_BTNFACE);
}

BOOL CEditList::CalcImageRect(int row, int column, int image, CRect& rect) const {
  CImageList* images = GetImageList(LVSIL_SMALL);
  CRect cell;
  IMAGEINFO info{};
  if (image < 0 || !images || !GetSubItemRect(row, column, LVIR_BOUNDS, cell) || cell.Width() <= 0 ||
      !images->GetImageInfo(image, &info)) {
    return FALSE;
  }
  const int w = info.rcImage.right - info.rcImage.left;
  const int h = info.rcImage.bottom - info.rcImage.top;
  const CPoint centre = cell.CenterPoint();
  rect.left = centre.x - w / 2 + 1;
  rect.right = rect.left + std::min<int>(w, cell.Width());
  rect.top = std::max<LONG>(centre.y - h / 2, cell.top);
  rect.bottom = rect.top + (cell.Height() + 1 < h ? cell.Height() : h);
  return TRUE;
}

void CEditList::DrawIconCell(CDC* dc, int row, int column, int tile, COLORREF back) const {
  CRect cell;
  if (GetColumnWidth(column) <= 0 || !GetSubItemRect(row, column, LVIR_BOUNDS, cell)) return;
  dc->FillSolidRect(&cell, back);
  CRect image;
  if (!CalcImageRect(row, column, tile, image)) return;  // the image list lacks the tile
  BlitTile(dc, m_hIconStrip, image.left + (image.Width() - kIconTile) / 2,
           image.top + (image.Height() - kIconTile) / 2, kIconTile, image.Height(), kIconTile * tile);
}

void CEditList::DrawStars(CDC* dc, int row, int variant, int rating, COLORREF back) const {
  CRect cell;
  if (!GetSubItemRect(row, kStarColumn, LVIR_BOUNDS, cell)) return;
  dc->FillSolidRect(&cell, back);
  CRect image;
  if (!CalcImageRect(row, kStarColumn, variant, image)) return;
  const int filled = std::max(rating, 0);
  int x = image.left + (image.Width() - kStars * kStarTile) / 2;
  const int y = image.top + (image.Height() - kStarTile) / 2;
  for (int star = 0; star < std::max(filled, kStars); ++star, x += kStarTile) {
    const int source = kStarTile * variant + (star < filled ? kStarTile : 0);
    BlitTile(dc, m_hStarStrip, x, y, kStarTile, kStarTile, source);
  }
}

void CEditList::OnCustomDraw(NMHDR* header, LRESULT* result) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
  *result = CDRF_DODEFAULT;
  const DWORD stage = draw->nmcd.dwDrawStage;
  if (stage == CDDS_PREPAINT || stage == CDDS_ITEMPREPAINT) {
    *result = CDRF_NOTIFYSUBITEMDRAW;
    return;
  }
  if (stage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) return;
  const int row = static_cast<int>(draw->nmcd.dwItemSpec);
  const int column = draw->iSubItem;
  // The list draws its selection itself, so that the playing row stands apart from the selected
  // rows; the playing row keeps its colours when selected.
  const bool selected = draw->nmcd.uItemState & CDIS_SELECTED;
  draw->nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED);
  const COLORREF back = selected && row != m_nPlayingItem ? SelectionBackground() : CellBackground(row);
  draw->clrTextBk = back;
  draw->clrText = CellText(row);
  if (column < kFirstIconColumn || column > kStarColumn) return;

  CDC* dc = CDC::FromHandle(draw->nmcd.hdc);
  const bool focused = draw->nmcd.uItemState & CDIS_FOCUS;
  const bool playing = row == m_nPlayingItem;
  const bool even = row % 2 == 0;
  *result = CDRF_SKIPDEFAULT;
  if (column <= kLastIconColumn) {
    int variant;
    COLORREF tileBack;
    if (focused) {
      variant = even ? kIconFocusedEven : kIconFocusedOdd;
      tileBack = FocusColor();
    } else {
      variant = playing ? kIconPlaying : even ? kIconEven : kIconOdd;
      tileBack = back;
    }
    DrawIconCell(dc, row, column, kTilesPerIconColumn * (column - kFirstIconColumn) + variant, tileBack);
    return;
  }
  IMedia* song = m_pHost ? m_pHost->ShownSong(row) : nullptr;
  const MusicRecord* record = song ? song->GetRecord() : nullptr;
  if (!record) return;  // a row without a song draws nothing
  if (focused) {
    DrawStars(dc, row, kStarsFocused, record->Default2, FocusColor());
  } else {
    DrawStars(dc, row, playing ? kStarsPlaying : even ? kStarsEven : kStarsOdd, record->Default2, back);
  }
  CRect cell;
  GetSubItemRect(row, kStarColumn, LVIR_BOUNDS, cell);
  dc->FillSolidRect(CRect(cell.right, cell.top, cell.right + 1000, cell.bottom), back);
}
