// The song list's behaviour: creation, clicks on links and icons, the delayed cell edit, keys,
// drags and the background around the rows. Its drawing is in EditListDraw.cpp.

#include "ui/EditList.h"

#include <algorithm>

#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Cursors.h"
#include "platform/win/WinApp.h"
#include "ui/EditItem.h"
#include "ui/SongDragData.h"
#include "ui/SongListHost.h"
#include "platform/win/SysColors.h"
#include "ui/VTSkinEngine.h"

// The reflected entries are notifications the list's parent receives and hands back. The cell
// editor's LVN_ENDLABELEDIT, sent to that parent in the list's name, reaches OnEndLabelEdit this
// way.
BEGIN_MESSAGE_MAP(CEditList, CListCtrl)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_MESSAGE(WM_SETFONT, &CEditList::OnSetFont)
  ON_MESSAGE(LVM_SETITEMCOUNT, &CEditList::OnSetItemCount)
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEWHEEL()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CEditList::OnCustomDraw)
  ON_NOTIFY_REFLECT(NM_CLICK, &CEditList::OnClick)
  ON_NOTIFY_REFLECT(LVN_BEGINDRAG, &CEditList::OnBeginDrag)
  ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, &CEditList::OnEndLabelEdit)
  ON_NOTIFY_REFLECT(LVN_KEYDOWN, &CEditList::OnKeyDown)
END_MESSAGE_MAP()

CEditList::CEditList()
    : m_hHand(::LoadCursor(nullptr, IDC_HAND)), m_hArrow(::LoadCursor(nullptr, IDC_ARROW)) {}

// The drop target is revoked while the window still exists. The window is destroyed here rather
// than in the base destructor, where the object would no longer be a CEditList and its handlers
// could not run.
CEditList::~CEditList() {
  if (m_dropTarget) m_dropTarget->Revoke();
  DestroyWindow();
}

// A second call makes no second window and still returns TRUE.
BOOL CEditList::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!m_hWnd) CListCtrl::Create(dwStyle, rect, pParentWnd, nID);
  // One hold for a whole paint: one per row would wait for a scan's lock once per cell.
  SetPaintScope([this](const std::function<void()>& paint) {
    if (m_pHost) m_pHost->WithShownListHeld(paint);
    else paint();
  });
  // A drop target needs a window to register on. One set before creation is registered here, one
  // set later in SetDropTarget.
  if (m_hWnd && m_bDropTarget && m_dropTarget) m_dropTarget->Register(this);
  return m_hWnd != nullptr;
}

BOOL CEditList::PreCreateWindow(CREATESTRUCT& cs) {
  // LVS_SHOWSELALWAYS keeps the selection visible while the cell editor has the focus.
  cs.style |= WS_CHILD | LVS_REPORT | LVS_SHOWSELALWAYS;
  return CListCtrl::PreCreateWindow(cs);
}

void CEditList::SetDropTarget(std::unique_ptr<COleDropTarget> target) {
  // The old target is revoked before the assignment below destroys it.
  if (m_dropTarget) m_dropTarget->Revoke();
  m_dropTarget = std::move(target);
  if (m_hWnd && m_bDropTarget && m_dropTarget) m_dropTarget->Register(this);
}

// Only the handles are stored; the destructor does not free them.
void CEditList::SetIconBitmaps(HBITMAP icons, HBITMAP stars) {
  m_hIconStrip = icons;
  m_hStarStrip = stars;
  Invalidate();
}

int CEditList::OnCreate(LPCREATESTRUCT create) {
  if (CListCtrl::OnCreate(create) == -1) return -1;
  // The header control exists only once the base class has handled the creation, so it is
  // subclassed after that call.
  if (CHeaderCtrl* header = GetHeaderCtrl()) m_header.SubclassWindow(header->m_hWnd);
  return 0;
}

LRESULT CEditList::OnSetFont(WPARAM, LPARAM) {
  const LRESULT result = Default();
  // The rows are laid out again for the new font.
  CRect rect;
  GetWindowRect(&rect);
  // The message claims a size change by leaving out SWP_NOSIZE, though the width and height are
  // the present ones. That is enough to make the control measure its rows again.
  WINDOWPOS position{m_hWnd, nullptr, 0, 0, rect.Width(), rect.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER};
  SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
  return result;
}

LRESULT CEditList::OnSetItemCount(WPARAM, LPARAM) {
  // The rows are made anew (another list shown, songs added or removed): a row number of before
  // may now be another song, so an edit open or due on one ends storing nothing, and the click
  // before counts as no first click on the new rows.
  KillTimer(kEditTimer);
  m_nLastClickRow = -1;
  if (auto* editor = dynamic_cast<CEditItem*>(GetDlgItem(kEditorId))) editor->Abandon();
  return Default();
}

// Gives the filler column whatever width the columns before it leave: a client of 500 with 420
// taken gives 80, and 0 once they take more than the client. Nothing happens until enough columns
// have been inserted.
void CEditList::FitFillerColumn() {
  CHeaderCtrl* header = m_hWnd ? GetHeaderCtrl() : nullptr;
  if (!header || header->GetItemCount() <= kFillerColumn) return;
  CRect client;
  GetClientRect(&client);
  int fixed = 0;
  for (int column = 0; column < kFillerColumn; ++column) fixed += GetColumnWidth(column);
  const int filler = std::max(0, static_cast<int>(client.Width()) - fixed);
  // An unchanged width is not set again, which spares a new layout on every sizing.
  if (GetColumnWidth(kFillerColumn) != filler) SetColumnWidth(kFillerColumn, filler);
}

void CEditList::OnSize(UINT type, int cx, int cy) {
  CListCtrl::OnSize(type, cx, cy);
  FitFillerColumn();
  CWnd* busy = m_pHost ? m_pHost->BusyIndicator() : nullptr;
  CWnd* main = busy && ::IsWindow(busy->m_hWnd) ? busy->GetParent() : nullptr;
  if (!main) return;
  CRect rect;
  GetWindowRect(&rect);
  main->ScreenToClient(&rect);
  const CPoint centre = rect.CenterPoint();
  // The indicator is a child of another window, so the list's centre was converted to that
  // window's coordinates. A centre of (400, 300) puts the 32-pixel square at (384, 284).
  busy->MoveWindow(centre.x - 16, centre.y - 16, 32, 32);
}

// Both rows are repainted, the one losing the mark and the one gaining it. A negative row means
// none, and InvalidateRow skips it.
void CEditList::SetPlayingItem(int row) {
  InvalidateRow(m_nPlayingItem);
  m_nPlayingItem = row;
  InvalidateRow(m_nPlayingItem);
}

void CEditList::InvalidateRow(int row) {
  CRect rect;
  if (row >= 0 && GetItemRect(row, &rect, LVIR_BOUNDS)) InvalidateRect(&rect);
}

BOOL CEditList::ScrollToItem(int row) {
  if (row < 0 || row >= GetItemCount()) return 0;
  CRect target, top;
  GetItemRect(row, &target, LVIR_BOUNDS);
  GetItemRect(GetTopIndex(), &top, LVIR_BOUNDS);
  // Scrolls by the pixel distance between the two rows. With rows of 20 pixels, row 10 on top and
  // row 25 wanted, that is 300. Near the end of the list the row may stop short of the top.
  Scroll(CSize(0, target.top - top.top));
  return 1;
}

// ---- Background ---------------------------------------------------------------------------

BOOL CEditList::OnEraseBkgnd(CDC* dc) {
  // Fills only what the rows do not cover, plus the rows' label areas in their own colours, rather
  // than the whole client area in one colour that the rows would then paint over. Returning TRUE
  // tells Windows that no further erasing is needed.
  CRect client;
  GetClientRect(&client);
  const COLORREF blank = GetSkinColor(COLOR_MENU);
  const int count = GetItemCount();
  if (count == 0) {
    dc->FillSolidRect(&client, blank);
    return TRUE;
  }
  const int top = GetTopIndex();
  const int perPage = GetCountPerPage();
  const int last = top + perPage < count ? top + perPage : count - 1;
  CRect label;
  GetItemRect(top, &label, LVIR_LABEL);
  const int rowHeight = label.Height();
  const int right = label.right > client.right ? client.right : label.right;
  if (count - top <= perPage) {
    // The blank part starts below the last row: with 12 rows, row 5 on top and a height of 18, it
    // begins 7 * 18 = 126 pixels under the top row's upper edge.
    dc->FillSolidRect(CRect(label.left, label.top + (count - top) * rowHeight, right, client.bottom), blank);
  }
  dc->FillSolidRect(CRect(right, client.top, client.right, client.bottom), blank);
  dc->FillSolidRect(CRect(client.left, client.top, label.left, client.bottom), blank);
  for (int row = top; row < last; ++row) {
    CRect rect;
    GetItemRect(row, &rect, LVIR_LABEL);
    dc->FillSolidRect(&rect, CellBackground(row));
  }
  return TRUE;
}

// ---- Mouse --------------------------------------------------------------------------------

BOOL CEditList::LinkHitArea(int row, int column, CRect& area) const {
  // The link is the text, not the whole cell. For a cell from 100 to 300, a text of 80 pixels
  // gives an area ending at 175, and one wider than the cell ends at 295. On FALSE the area is
  // left untouched.
  if (!m_pHost || !m_pHost->IsLinkCell(row, column, 0)) return FALSE;
  const QString text = GetItemText(row, column);
  if (text.isEmpty()) return FALSE;
  CRect cell;
  if (!GetSubItemRect(row, column, LVIR_BOUNDS, cell)) return FALSE;
  CClientDC dc(const_cast<CEditList*>(this));
  CFont* old = dc.SelectObject(CFont::FromHandle(GetFont()));
  const int width = dc.GetTextExtent(text).cx;
  dc.SelectObject(old);
  area = cell;
  area.right = width < cell.Width() ? cell.left + width - 5 : cell.right - 5;
  return TRUE;
}

// TRUE says that the cell is a button cell, not that it can be hit: without an image the area is
// empty and no point lies in it. Otherwise the area is the middle 20 pixels of the image, so an
// image from 200 to 260 gives 220 to 240.
BOOL CEditList::ActionHitArea(int row, int column, CRect& area) const {
  if (!m_pHost || !m_pHost->IsButtonCell(row, column)) return FALSE;
  CRect image;
  if (!CalcImageRect(row, column, 0, image)) {
    area.SetRectEmpty();
    return TRUE;
  }
  area = image;
  area.left += (image.Width() - 20) / 2;
  area.right = area.left + 20;
  return TRUE;
}

void CEditList::OnMouseMove(UINT flags, CPoint point) {
  LVHITTESTINFO hit{};
  hit.pt = point;
  SubItemHitTest(&hit);
  CRect area;
  if (hit.iItem >= 0 && LinkHitArea(hit.iItem, hit.iSubItem, area)) {
    if (area.PtInRect(point)) ::SetCursor(m_hHand);
  } else if (hit.iItem >= 0 && ActionHitArea(hit.iItem, hit.iSubItem, area)) {
    ::SetCursor(area.PtInRect(point) ? m_hHand : m_hArrow);
  } else {
    ::SetCursor(m_hArrow);
  }
  CListCtrl::OnMouseMove(flags, point);
}

void CEditList::OnClick(NMHDR* header, LRESULT* result) {
  const auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
  if (click->uChanged == LVIF_STATE) return;
  const int row = click->iItem;
  const int column = click->iSubItem;
  IMedia* song = m_pHost && row >= 0 ? m_pHost->ShownSong(row) : nullptr;
  // A click that meets no song takes the selection off the first selected row and leaves the
  // remembered row as it was.
  if (!song) {
    const int selected = GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0) SetItemState(selected, 0, LVIS_SELECTED | LVIS_FOCUSED);
    return;
  }
  // An edit needs a second click on the row clicked last, in one of the columns from title to
  // album, and a song without the MEDIA_SERVICE flag. The first click on row 4 only stores 4; the
  // next one there starts the timer.
  if (!(song->GetFlags() & MEDIA_SERVICE) && row == m_nLastClickRow && column >= kTitleColumn &&
      column <= kAlbumColumn) {
    m_nEditColumn = column;
    // The edit waits 300 ms so that a double click can still call it off in OnLButtonDblClk.
    SetTimer(kEditTimer, 300);
  }
  CRect area;
  const CPoint point(click->ptAction);
  const bool onLink = LinkHitArea(row, column, area) && area.PtInRect(point);
  // A link is tried first, and the button test is skipped when it hits, because both use the same
  // rectangle.
  const bool onAction = !onLink && ActionHitArea(row, column, area) && area.PtInRect(point);
  if (onLink || onAction) {
    // Posted rather than sent, so the action runs after the list has finished with this click.
    if (CWnd* main = GetOwner()) main->PostMessage(WM_VT_LIST_CELL_ACTION, static_cast<WPARAM>(row), column);
  }
  // Stored last, since the test above compares with the click before.
  m_nLastClickRow = row;
  *result = 1;
}

// ---- The delayed cell edit ----------------------------------------------------------------

void CEditList::OnTimer(UINT_PTR id) {
  CListCtrl::OnTimer(id);
  if (id != kEditTimer) return;
  // A window timer repeats until it is killed, and one edit is wanted.
  KillTimer(kEditTimer);
  BeginCellEdit(m_nLastClickRow, m_nEditColumn);
}

void CEditList::OnLButtonDblClk(UINT flags, CPoint point) {
  KillTimer(kEditTimer);
  CListCtrl::OnLButtonDblClk(flags, point);
}

void CEditList::BeginCellEdit(int row, int column) {
  if (!EnsureVisible(row, TRUE)) return;
  CRect cell;
  if (!GetSubItemRect(row, column, LVIR_BOUNDS, cell)) return;
  CRect client;
  GetClientRect(&client);
  // A cell starting outside the view is scrolled to the left edge. At -40 the list scrolls by -40
  // and the rectangle moves by +40, so both agree on 0.
  if (cell.left < 0 || cell.left > client.right) {
    Scroll(CSize(cell.left, 0));
    cell.OffsetRect(-cell.left, 0);
  }
  // The editor takes the column's width but stops at the client area's right edge.
  cell.right = std::min<LONG>(cell.left + GetColumnWidth(column), client.right);
  // The editor takes over the column's alignment, so the text does not jump when it opens.
  LVCOLUMN info{};
  info.mask = LVCF_FMT;
  GetColumn(column, &info);
  const DWORD align = (info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? ES_RIGHT
                      : (info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? ES_CENTER
                                                                          : ES_LEFT;
  // From a successful Create on, the editor deletes itself, so no pointer to it is kept;
  // OnSetItemCount finds it by its control id.
  auto* editor = new CEditItem(row, column, GetItemText(row, column));
  if (!editor->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | align, cell, this, kEditorId)) {
    delete editor;  // a window that was never made does not delete its object
  }
}

void CEditList::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
  *result = 0;
  const LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(header)->item;
  IMedia* song = m_pHost && item.iItem >= 0 ? m_pHost->ShownSong(item.iItem) : nullptr;
  // A null text means the edit was cancelled. An empty one is a real result and clears the field.
  if (!song || item.pszText.isNull()) return;
  MusicRecord* record = song->GetRecord();
  if (!record) return;
  switch (item.iSubItem) {
    case 1: record->Song = item.pszText; break;
    case 2: record->Artist = item.pszText; break;
    case 3: record->Album = item.pszText; break;
    // Other columns change nothing, so the save below is skipped as well.
    default: return;
  }
  m_pHost->SaveSong(song);
}

// ---- Keys and scrolling -------------------------------------------------------------------

void CEditList::OnKeyDown(NMHDR* header, LRESULT* result) {
  *result = 0;
  const UINT key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
  if (key == VK_DELETE) {
    // Sent, not posted: the main window has handled the key before the list goes on.
    if (CWnd* controller = AfxGetMainWnd()) controller->SendMessage(WM_VT_LIST_DELETE_KEY, 0, 0);
  } else if (key == 'A' && ::GetKeyState(VK_CONTROL) < 0) {
    const int selected = GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0) SetItemState(selected, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // Row -1 stands for all rows, so one call selects the whole list.
    SetItemState(-1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  } else if (key == VK_OEM_MINUS && ::GetKeyState(VK_RSHIFT) < 0 && ::GetKeyState(VK_RCONTROL) < 0) {
    CVTSkinEngine::GetInstance()->ResetTheme();
  }
}

BOOL CEditList::OnMouseWheel(UINT flags, short delta, CPoint point) {
  // Taking the focus ends an open cell edit and reports its text before the rows move away under
  // it.
  if (GetFocus() != this) SetFocus();
  return CListCtrl::OnMouseWheel(flags, delta, point);
}

// Takes the focus first for the same reason as OnMouseWheel.
void CEditList::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (GetFocus() != this) SetFocus();
  CListCtrl::OnHScroll(code, pos, bar);
}

// As in OnHScroll, an open edit is finished before the list scrolls.
void CEditList::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (GetFocus() != this) SetFocus();
  CListCtrl::OnVScroll(code, pos, bar);
}

// ---- Drag source --------------------------------------------------------------------------

void CEditList::OnBeginDrag(NMHDR*, LRESULT* result) {
  // The flag stays set for the whole drag, because DoDragDrop below returns only after the drop or
  // the cancel.
  m_bDragging = TRUE;
  std::vector<SongDragRecord> records;
  const auto add = [&](int row) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    item.iItem = row;
    item.stateMask = LVIS_FOCUSED | LVIS_SELECTED | LVIS_DROPHILITED;
    item.cchTextMax = songdrag::kTextChars + 1;
    // Reads text, image, parameter and state in one call; the text limit comes from the drag
    // format, with one more character for the terminator.
    GetItem(&item);
    records.push_back(SongDragRecord{row, item.state, item.iImage, item.lParam, GetItemData(row), item.pszText});
  };
  if (GetSelectedCount() < 2) {
    const int first = GetNextItem(-1, LVNI_SELECTED);
    if (first >= 0) add(first);
  } else {
    // GetNextSelectedItem moves the position on itself, so the loop has no step of its own. The
    // records follow the list's order.
    for (POSITION pos = GetFirstSelectedItemPosition(); pos;) add(GetNextSelectedItem(pos));
  }
  // The data source is a member used again for each drag, so the songs of the last one are dropped
  // first.
  m_dataSource.Empty();
  m_dataSource.CacheGlobalData(CF_TEXT, win::GlobalFromBytes(songdrag::Build(records)));
  // Holds the list's place on the screen as the drag begins, so it must be taken before
  // DoDragDrop.
  GetWindowRect(&m_rcDragStart);
  m_dataSource.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
  m_bDragging = FALSE;
  *result = 0;
}
