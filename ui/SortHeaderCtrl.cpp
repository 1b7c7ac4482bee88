/*
 * Draws the header items that SetSortImage has switched to owner-drawn and stores or restores the
 * column widths. SetSortImage records the column and direction, and the repaint it asks for brings
 * DrawItem, which compares each item's index with the recorded one to decide on the triangle. A
 * former sort column stays owner-drawn and merely loses its triangle.
 */
#include "ui/SortHeaderCtrl.h"

#include <vector>

#include "platform/win/AfxGdi.h"
#include "platform/win/SysColors.h"
#include "ui/VTSkinEngine.h"

int CSortHeaderCtrl::SetSortImage(int column, BOOL ascending) {
  const int previous = m_nSortCol;
  m_nSortCol = column;
  m_bSortAsc = ascending;
  // The format is read before it is written back, so that the column's justification bits survive
  // the added flag.
  HDITEM item{};
  item.mask = HDI_FORMAT;
  if (GetItem(column, &item)) {
    item.fmt |= HDF_OWNERDRAW;
    SetItem(column, &item);
  }
  Invalidate();
  return previous;
}

void CSortHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT draw) {
  CDC* dc = CDC::FromHandle(draw->hDC);
  if (!dc) return;
  const int saved = dc->SaveDC();
  CRect label(draw->rcItem);
  dc->IntersectClipRect(&label);
  HDITEM item{};
  item.mask = HDI_TEXT | HDI_FORMAT;
  item.cchTextMax = 256;
  GetItem(static_cast<int>(draw->itemID), &item);

  const int quarter = label.Height() / 4;
  const bool sortColumn = static_cast<int>(draw->itemID) == m_nSortCol;
  // The title gives up the room of the triangle: at a height of 20, quarter is 5 and the label
  // ends 15 pixels before the right edge.
  if (sortColumn) label.right -= 3 * quarter;
  if (draw->itemState & ODS_SELECTED) label.OffsetRect(1, 2);
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
  switch (item.fmt & HDF_JUSTIFYMASK) {
    case HDF_CENTER: format |= DT_CENTER; break;
    case HDF_RIGHT: format |= DT_RIGHT; break;
    default: format |= DT_LEFT; break;
  }
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText(item.pszText, &label, format);

  if (sortColumn) {
    const CRect box(draw->rcItem);
    CPen lit(PS_SOLID, 1, GetSkinColor(COLOR_BTNHIGHLIGHT));
    CPen shaded(PS_SOLID, 1, GetSkinColor(COLOR_BTNSHADOW));
    CPen* old = dc->SelectObject(&lit);
    // LineTo leaves out its end point, hence the extra pixel in some targets. Ascending with right
    // 100, top 0, bottom 20: lit from (90, 5) to (95, 14) and left to 84, then shaded from (84,
    // 14) back up to the tip.
    const int right = box.right, top = box.top, bottom = box.bottom;
    if (m_bSortAsc) {
      dc->MoveTo(right - 2 * quarter, top + quarter);
      dc->LineTo(right - quarter, bottom - quarter - 1);
      dc->LineTo(right - 3 * quarter - 2, bottom - quarter - 1);
      dc->SelectObject(&shaded);
      dc->MoveTo(right - 3 * quarter - 1, bottom - quarter - 1);
      dc->LineTo(right - 2 * quarter, top + quarter - 1);
    } else {
      dc->MoveTo(right - quarter - 1, top + quarter);
      dc->LineTo(right - 2 * quarter - 1, bottom - quarter);
      dc->SelectObject(&shaded);
      dc->MoveTo(right - 2 * quarter - 2, bottom - quarter);
      dc->LineTo(right - 3 * quarter - 1, top + quarter);
      dc->LineTo(right - quarter - 1, top + quarter);
    }
    // Both pens are destroyed at the end of this block, so neither may still be selected then.
    dc->SelectObject(old);
  }
  dc->RestoreDC(saved);
}

BOOL CSortHeaderCtrl::Serialize(QDataStream& archive, BOOL storing) {
  const int count = GetItemCount();
  if (storing) {
    archive << static_cast<qint32>(count);
    for (int i = 0; i < count; ++i) {
      HDITEM item{};
      item.mask = HDI_WIDTH;
      GetItem(i, &item);
      archive << static_cast<qint32>(item.cxy);
    }
    return archive.status() == QDataStream::Ok;
  }
  qint32 stored = 0;
  archive >> stored;
  if (archive.status() != QDataStream::Ok || stored < 0) return FALSE;
  // Grown one value at a time, so a false count in the stream ends at the first failed read
  // instead of reserving memory for it. No column changes until all widths are in.
  std::vector<qint32> widths;
  while (static_cast<qint32>(widths.size()) < stored) {
    qint32 width = 0;
    archive >> width;
    if (archive.status() != QDataStream::Ok) return FALSE;
    widths.push_back(width);
  }
  // Checked only after the widths are consumed, which leaves the stream positioned behind them for
  // the next reader.
  if (stored != count) return TRUE;
  for (int i = 0; i < count; ++i) {
    HDITEM item{};
    item.mask = HDI_WIDTH;
    item.cxy = widths[static_cast<size_t>(i)];
    SetItem(i, &item);
  }
  return TRUE;
}
