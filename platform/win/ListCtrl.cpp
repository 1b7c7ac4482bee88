// The report-view list: rows painted by the control (or its owner, through custom draw) on a
// scroll area whose viewport is the client area, under a header child window. Vertical
// positions are row indexes, horizontal ones pixels, as in Win32's report view.

#include "platform/win/ListCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "platform/win/AfxGdi.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/ImageList.h"
#include "platform/win/ScrollLogic.h"
#include "platform/win/StandardClasses.h"
#include "platform/win/SysColors.h"

namespace win::detail {
namespace {

constexpr int kWheelRows = 3;       // rows per wheel notch, Win32's default
constexpr int kLabelPadding = 6;    // text inset of a cell, as Win32 draws report cells
// GetItem cuts text to cchTextMax - 1, so a cell read with this capacity carries at most 259
// characters.
constexpr int kTextCapacity = 260;  // what the list asks for in LVN_GETDISPINFO

// What the list stores for one row when it holds its own items. The texts vector grows on demand,
// so a sub-item past its end reads as empty text.
struct Row {
  std::vector<QString> texts;  // by sub-item
  int image = -1;
  LPARAM param = 0;
};

// A scroll area that leaves scrolling to the window and paints through it.
class ListArea : public QAbstractScrollArea {
 public:
  explicit ListArea(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // The viewport's background is filled by the list's WM_ERASEBKGND case, not by Qt.
    viewport()->setAutoFillBackground(false);
  }

  // See CListCtrl::SetPaintScope.
  std::function<void(const std::function<void()>&)> paintScope;

 protected:
  // Kept apart from paintEvent so that a paint scope can wrap the whole of the painting,
  // custom-draw notifications included.
  virtual void PaintRows(QPaintEvent* e) = 0;
  // The closure captures the event pointer, so the scope has to run it before returning and must
  // not store it. A scope that does not run it leaves the rows unpainted.
  void paintEvent(QPaintEvent* e) override {
    if (paintScope) paintScope([this, e] { PaintRows(e); });
    else PaintRows(e);
  }
  // Goes past QAbstractScrollArea's handler, which would move the scroll bars by itself; the list
  // scrolls in its WM_MOUSEWHEEL and WM_KEYDOWN cases instead.
  void wheelEvent(QWheelEvent* e) override { QWidget::wheelEvent(e); }
  void keyPressEvent(QKeyEvent* e) override { QWidget::keyPressEvent(e); }
  // Empty because the code that changes a position, such as SetTop and SetScrollX, asks for the
  // repaint itself.
  void scrollContentsBy(int, int) override {}
};

// The window class behind CListCtrl. Messages enter through ClassProc, which works on the row
// vectors and the two scroll positions; changes go back to the parent as WM_NOTIFY. The row count
// is the size of m_states in both modes, and m_rows runs parallel to it unless the style has
// LVS_OWNERDATA. m_selected and m_focus repeat what the state bits say, so code that writes
// m_states directly has to keep them in step.
class ListViewWidget : public ScrollWndWidget<ListArea> {
 public:
  // A movement of either bar is sent to the list's own window as WM_VSCROLL or WM_HSCROLL, so
  // dragging a bar and a scroll message sent by other code both end in OnScroll.
  ListViewWidget(const CREATESTRUCT& cs, QWidget* parent)
      : ScrollWndWidget<ListArea>(parent),
        m_notify(cs.hwndParent),
        m_vertical(verticalScrollBar(), [this](UINT code, int pos) { ReportScroll(WM_VSCROLL, code, pos); }),
        m_horizontal(horizontalScrollBar(),
                     [this](UINT code, int pos) { ReportScroll(WM_HSCROLL, code, pos); }) {
    // Both bars start hidden; UpdateScrollBars turns them on once the rows or columns do not fit.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FollowBackground();
  }

  ScrollBarLogic* WindowScrollBar(int bar) override {
    return bar == SB_VERT ? &m_vertical : bar == SB_HORZ ? &m_horizontal : nullptr;
  }
  // Runs for outside style changes and also from UpdateScrollBars, which calls it after changing
  // the scroll bits. The bars are either always on or always off, because the list itself decides
  // when they are needed.
  void ApplyStyle(DWORD style, DWORD exStyle) override {
    m_style = style;
    const bool border = (style & WS_BORDER) || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
    setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    // Before the header exists there is nothing to show or hide; EnsureHeader makes the same
    // choice through WS_VISIBLE when it creates it.
    if (HeaderReady()) ::ShowWindow(m_header, (style & LVS_NOCOLUMNHEADER) ? SW_HIDE : SW_SHOW);
  }
  // Tells dialog navigation to leave arrow keys and characters to the list, which needs the arrows
  // to move its focus row.
  UINT DefaultDlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

  LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void PaintRows(QPaintEvent* e) override;

 private:
  // As in Win32, the list's erase and paint cover its whole client area unless its background
  // is CLR_NONE: Qt then need not paint the windows below it before each of its paints.
  void FollowBackground() { viewport()->setAttribute(Qt::WA_OpaquePaintEvent, m_bk != CLR_NONE); }
  // In this mode texts, images and item values come from the parent through LVN_GETDISPINFO, while
  // row states are still kept here.
  bool OwnerData() const { return m_style & LVS_OWNERDATA; }
  // Counts states rather than rows, since an owner-data list leaves m_rows empty.
  int Count() const { return static_cast<int>(m_states.size()); }
  bool ValidRow(int row) const { return row >= 0 && row < Count(); }
  // The handle is not cleared when the header window goes away, so a non-null value alone does not
  // prove that the window still exists.
  bool HeaderReady() const { return m_header && ::IsWindow(m_header); }
  HWND Hwnd() const { return Record() ? Record()->hwnd : nullptr; }

  // ---- Header and columns ----
  void EnsureHeader();
  QHeaderView* Face() const;
  void PlaceHeader();  // across the top, as tall as its font needs, scrolled with the rows
  int ColumnCount() const { return Face() ? Face()->count() : 0; }
  int HeaderHeight() const;
  // The column's x range in client coordinates (scrolled); false for no such column.
  bool ColumnSpan(int column, int* left, int* right) const;
  int ColumnFormat(int column) const;
  int TotalWidth() const;

  // ---- Geometry ----
  int RowHeight() const;
  int CountPerPage() const;
  // The scroll positions have no second copy here: the bar logic holds them, as a row index for
  // the vertical bar and pixels for the horizontal one.
  int Top() const { return m_vertical.Pos(); }
  int ScrollX() const { return m_horizontal.Pos(); }
  QRect RowBounds(int row) const;
  bool ItemRect(int row, int code, RECT* rect) const;
  bool SubItemRect(int row, int subItem, int area, RECT* rect) const;
  // The row and sub-item under a client point (-1 when none), with LVHT_ flags.
  int HitTestPoint(POINT point, int* subItem, UINT* flags) const;
  void UpdateScrollBars();
  void SetTop(int row);
  void SetScrollX(int x);

  // ---- Items ----
  QString CellText(int row, int subItem) const;
  int ItemImage(int row) const;
  bool GetItem(LVITEM* item) const;
  bool SetItem(const LVITEM& item);
  int InsertRow(const LVITEM& item);
  bool DeleteRow(int row);
  void SetCount(int count, DWORD flags);
  // Changes the states of one row (-1: all); notifies LVN_ITEMCHANGED when something changed.
  void ChangeState(int row, UINT state, UINT mask);
  // Gives 0 for a bad row, -1 included; ChangeState relies on that when it reads the old state for
  // a change to all rows.
  UINT StateOf(int row) const { return ValidRow(row) ? m_states[static_cast<size_t>(row)] : 0; }
  int NextItem(int start, UINT flags) const;
  void InvalidateRow(int row);

  // ---- Input ----
  void OnButtonDown(UINT message, WPARAM keys, POINT point);
  void OnButtonUp(UINT message, POINT point);
  void OnMouseMove(WPARAM keys, POINT point);
  void OnKeyDown(UINT key);
  void MoveFocusTo(int row, bool extend, bool keepSelection);
  void SelectOnly(int row);
  void SelectRange(int from, int to);
  void OnScroll(UINT message, UINT code, int pos);
  void ReportScroll(UINT message, UINT code, int pos) {
    if (const HWND hwnd = Hwnd()) ::SendMessage(hwnd, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
  }

  // ---- Notifications ----
  LRESULT Notify(NMHDR* header, UINT code) const;
  LRESULT NotifyItem(UINT code, int row, int subItem, POINT point, UINT keys = 0) const;

  // ---- Painting ----
  LRESULT CustomDraw(NMLVCUSTOMDRAW* draw, DWORD stage) const;
  void DrawCell(HDC dc, int row, int subItem, const RECT& cell, COLORREF text, COLORREF back, bool selected) const;

  HWND m_notify;
  HWND m_header = nullptr;
  ScrollBarLogic m_vertical;
  ScrollBarLogic m_horizontal;
  DWORD m_style = 0;
  DWORD m_exStyle = 0;
  std::vector<UINT> m_states;  // LVIS_ bits per row
  // Same indexes as m_states: an insertion or removal in one needs the same in the other.
  std::vector<Row> m_rows;     // the items of a list without LVS_OWNERDATA
  // Kept as a running count so that LVM_GETSELECTEDCOUNT and the mouse code need not scan all
  // states.
  int m_selected = 0;          // rows with LVIS_SELECTED
  // The row whose state has LVIS_FOCUSED, or -1. It shifts when rows before it are inserted or
  // deleted.
  int m_focus = -1;
  int m_anchor = -1;           // where a Shift range starts
  // The image lists are borrowed: the list keeps the pointers and does not delete them, so the
  // caller has to keep them alive while they are set.
  CImageList* m_small = nullptr;
  CImageList* m_normal = nullptr;
  // CLR_DEFAULT is resolved to a system colour at each paint, not when it is set. CLR_NONE means
  // that no background is filled.
  COLORREF m_bk = CLR_DEFAULT;
  COLORREF m_text = CLR_DEFAULT;
  COLORREF m_textBk = CLR_DEFAULT;
  // A left press on a row: a drag begins once the mouse moves far enough, else its release
  // is a click.
  bool m_pressed = false;
  // Set by a left press on a row of a multiple selection. The release then narrows the selection
  // to that row, unless a drag began first.
  bool m_deselectOnUp = false;
  POINT m_pressPoint{0, 0};
  // Stops UpdateScrollBars from entering itself, as showing a bar resizes the viewport and may
  // bring another size message.
  bool m_updatingBars = false;
};

// ---- Header and columns -------------------------------------------------------------------

void ListViewWidget::EnsureHeader() {
  // Callers may ask at any time: an existing header is kept, and without a window record there is
  // no parent to create one in.
  if (HeaderReady() || !Record()) return;
  auto* header = new CHeaderCtrl;
  const DWORD style = WS_CHILD | HDS_HORZ | ((m_style & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS) |
                      ((m_style & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE);
  if (!header->CreateEx(0, QStringLiteral("SysHeader32"), QString(), style, 0, 0, viewport()->width(), 0,
                        Hwnd(), 0)) {
    delete header;
    return;
  }
  m_header = header->m_hWnd;
  // The header's own record takes ownership of the C++ object, so it must not be deleted here from
  // now on; on the failure path above it still belonged to this function.
  RecordOf(m_header)->ownedObjects.emplace_back(header);  // the layer's object, as for templates
  PlaceHeader();
}

QHeaderView* ListViewWidget::Face() const {
  // Looked up through the record on each call instead of being cached, so a destroyed header gives
  // null and not a stale pointer.
  WindowRecord* record = HeaderReady() ? RecordOf(m_header) : nullptr;
  return record ? qobject_cast<QHeaderView*>(record->widget) : nullptr;
}

void ListViewWidget::PlaceHeader() {
  QHeaderView* face = Face();
  if (!face) return;
  // Whichever is larger wins: with a 16-pixel font the header is at least 22 pixels tall, even if
  // Qt's hint is smaller.
  const int height = std::max(face->sizeHint().height(), QFontMetrics(face->font()).height() + 6);
  ::SetWindowPos(m_header, nullptr, 0, 0, viewport()->width(), height, SWP_NOZORDER);
  // Shifts the header's sections by the same pixels as the rows, so that the headings stay above
  // their columns.
  face->setOffset(ScrollX());
}

int ListViewWidget::HeaderHeight() const {
  // A hidden header takes no room, so rows then start at y 0. Row positions, hit tests and the
  // page size all build on this value.
  if ((m_style & LVS_NOCOLUMNHEADER) || !HeaderReady()) return 0;
  // Measures the real window, so the rows start just below wherever PlaceHeader last put its
  // bottom edge.
  RECT rect;
  ::GetWindowRect(m_header, &rect);
  return rect.bottom - rect.top;
}

bool ListViewWidget::ColumnSpan(int column, int* left, int* right) const {
  QHeaderView* face = Face();
  // The outputs are left untouched on failure; ItemRect presets them and depends on that.
  if (!face || column < 0 || column >= face->count()) return false;
  *left = face->sectionPosition(column) - ScrollX();
  *right = *left + face->sectionSize(column);
  return true;
}

// Column data lives in the header alone, so the alignment is read from there and translated from
// HDF_ to LVCFMT_ values. A column that cannot be read counts as left-aligned.
int ListViewWidget::ColumnFormat(int column) const {
  HDITEM item{};
  item.mask = HDI_FORMAT;
  if (!HeaderReady() || !::SendMessage(m_header, HDM_GETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item))) {
    return LVCFMT_LEFT;
  }
  return (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? LVCFMT_CENTER
         : (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? LVCFMT_RIGHT
                                                      : LVCFMT_LEFT;
}

int ListViewWidget::TotalWidth() const {
  QHeaderView* face = Face();
  // Without a header there are no columns: rows have zero width and every hit test falls to the
  // right of them.
  return face ? face->length() : 0;
}

// ---- Geometry -----------------------------------------------------------------------------

int ListViewWidget::RowHeight() const {
  // Win32: the taller of the text and the small images, plus one pixel.
  const int text = QFontMetrics(font()).height();
  const int image = m_small && *m_small ? m_small->GetImageSize().cy : 0;
  // With 16-pixel text and 20-pixel images a row is 21 pixels tall. The added pixel also keeps the
  // result above zero, and other methods divide by it.
  return std::max(text, image) + 1;
}

int ListViewWidget::CountPerPage() const {
  // Counts whole rows: a 300-pixel viewport with a 24-pixel header and 21-pixel rows gives 276 /
  // 21 = 13. It can be 0 in a tiny window, so code that uses it as a page step raises it to 1.
  return std::max(0, (viewport()->height() - HeaderHeight()) / RowHeight());
}

QRect ListViewWidget::RowBounds(int row) const {
  const int h = RowHeight();
  // Does not check the row, and a row above the top one gets a position above the header's bottom
  // edge. With top row 10, header 24 and height 21, row 12 starts at 24 + 2 * 21 = 66.
  return QRect(-ScrollX(), HeaderHeight() + (row - Top()) * h, std::max(TotalWidth(), 0), h);
}

bool ListViewWidget::ItemRect(int row, int code, RECT* rect) const {
  if (!ValidRow(row) || !rect) return false;
  const QRect bounds = RowBounds(row);
  // The right and bottom edges are computed from width and height because QRect's right() and
  // bottom() are inclusive, one less than what a RECT needs.
  RECT r{bounds.left(), bounds.top(), bounds.left() + bounds.width(), bounds.top() + bounds.height()};
  // If column 0 does not exist, both edges stay at the row's left edge, and the icon and label
  // parts come out empty.
  int left = r.left, right = r.left;
  ColumnSpan(0, &left, &right);
  const int imageWidth = m_small && *m_small ? m_small->GetImageSize().cx : 0;
  // The icon part ends at the column's edge when the column is narrower than the image.
  const int iconRight = std::min(right, left + imageWidth);
  switch (code) {
    case LVIR_BOUNDS:
      break;
    case LVIR_ICON:
      r.left = left;
      r.right = iconRight;
      break;
    case LVIR_LABEL:
      r.left = iconRight;
      r.right = std::max(iconRight, right);
      break;
    case LVIR_SELECTBOUNDS:
      r.left = left;
      // Only LVS_EX_FULLROWSELECT stretches the selectable part over all columns; otherwise it
      // ends with column 0.
      r.right = (m_exStyle & LVS_EX_FULLROWSELECT) ? r.right : right;
      break;
    default:
      return false;
  }
  *rect = r;
  return true;
}

bool ListViewWidget::SubItemRect(int row, int subItem, int area, RECT* rect) const {
  // Sub-item 0 has an icon part of its own, so ItemRect handles it. Its LVIR_BOUNDS is therefore
  // the whole row and not just the first column.
  if (subItem == 0) return ItemRect(row, area, rect);
  // The other sub-items draw no image, so their LVIR_ICON rectangle has zero width and their label
  // fills the column.
  int left = 0, right = 0;
  if (!ValidRow(row) || !rect || !ColumnSpan(subItem, &left, &right)) return false;
  const QRect bounds = RowBounds(row);
  *rect = RECT{left, bounds.top(), area == LVIR_ICON ? left : right, bounds.top() + bounds.height()};
  return area == LVIR_BOUNDS || area == LVIR_ICON || area == LVIR_LABEL;
}

int ListViewWidget::HitTestPoint(POINT point, int* subItem, UINT* flags) const {
  *subItem = -1;
  const int header = HeaderHeight();
  const int h = RowHeight();
  UINT where = 0;
  // A point outside the header-to-last-column area gets direction flags, which can combine, and no
  // row is then looked up.
  if (point.y < header) where |= LVHT_ABOVE;
  if (point.x < -ScrollX()) where |= LVHT_TOLEFT;
  if (point.x >= TotalWidth() - ScrollX()) where |= LVHT_TORIGHT;
  int row = -1;
  if (!where) {
    // Example: with top row 10, a 24-pixel header and 21-pixel rows, y 70 gives (70 - 24) / 21 =
    // 2, hence row 12.
    row = Top() + (point.y - header) / h;
    if (!ValidRow(row)) {
      where |= LVHT_BELOW;
      row = -1;
    }
  }
  if (row >= 0) {
    // No early exit is needed: the spans do not overlap and their right edge is exclusive, so one
    // column at most matches, and a column of zero width never does.
    for (int c = 0; c < ColumnCount(); ++c) {
      int left = 0, right = 0;
      if (ColumnSpan(c, &left, &right) && point.x >= left && point.x < right) *subItem = c;
    }
    RECT icon;
    ItemRect(row, LVIR_ICON, &icon);
    where = *subItem == 0 && point.x < icon.right ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  }
  if (flags) *flags = where ? where : LVHT_NOWHERE;
  return row;
}

void ListViewWidget::UpdateScrollBars() {
  // Without a record there is no style to compare or change.
  if (m_updatingBars || !Record()) return;
  m_updatingBars = true;
  // A bar that appears narrows the other direction: settle in a few rounds.
  for (int round = 0; round < 3; ++round) {
    // The bits present before this round show whether the layout has settled: if the bars needed
    // are the bars shown, nothing moved and the loop ends.
    const DWORD before = Record()->style & (WS_VSCROLL | WS_HSCROLL);
    DWORD bars = 0;
    // With LVS_NOSCROLL no bar is asked for, and any that was shown is taken away below.
    if (!(m_style & LVS_NOSCROLL)) {
      const int perPage = std::max(1, CountPerPage());
      // The range is the last row index and the page is the visible row count, as Win32 scroll
      // bars expect. For 100 rows and 13 per page, the last top row is 99 - 13 + 1 = 87.
      SCROLLINFO v{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, std::max(0, Count() - 1), static_cast<UINT>(perPage), 0, 0};
      m_vertical.SetInfo(v, true);
      if (Count() > perPage) bars |= WS_VSCROLL;
      const int width = viewport()->width();
      // Same scheme in pixels: the range is the width of all columns and the page is the
      // viewport's width.
      SCROLLINFO h{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, std::max(0, TotalWidth() - 1),
                   static_cast<UINT>(std::max(1, width)), 0, 0};
      m_horizontal.SetInfo(h, true);
      if (TotalWidth() > width) bars |= WS_HSCROLL;
    }
    if (bars == before) break;
    // Written straight into the record and then applied, so that the window's style bits agree
    // with the bars on screen.
    Record()->style = (Record()->style & ~(WS_VSCROLL | WS_HSCROLL)) | bars;
    ApplyStyle(Record()->style, Record()->exStyle);
  }
  // Comes after the bars have settled, because the header spans the viewport's final width. It
  // stays inside the guard, since moving the header can cause further messages.
  PlaceHeader();
  m_updatingBars = false;
}

// Callers pass targets that may lie before the first row or past the end. The position read back
// after SetPos, not the one asked for, decides whether a repaint is due.
void ListViewWidget::SetTop(int row) {
  const int before = Top();
  m_vertical.SetPos(row, true);
  if (Top() != before) viewport()->update();
}

void ListViewWidget::SetScrollX(int x) {
  const int before = ScrollX();
  m_horizontal.SetPos(x, true);
  if (ScrollX() != before) {
    // Called here for its last step, PlaceHeader, which moves the headings along with the rows.
    UpdateScrollBars();
    viewport()->update();
  }
}

// ---- Items --------------------------------------------------------------------------------

QString ListViewWidget::CellText(int row, int subItem) const {
  LVITEM item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = subItem;
  item.cchTextMax = win::detail::kTextCapacity;
  // Reads through GetItem, so painting gets its text the same way whether the list stores its
  // items or asks the parent.
  return GetItem(&item) ? item.pszText : QString();
}

int ListViewWidget::ItemImage(int row) const {
  LVITEM item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  // Preset so that a parent which leaves the image alone in LVN_GETDISPINFO yields "no image"
  // rather than image 0.
  item.iImage = -1;
  return GetItem(&item) ? item.iImage : -1;
}

bool ListViewWidget::GetItem(LVITEM* item) const {
  if (!item || !ValidRow(item->iItem) || item->iSubItem < 0) return false;
  // Answered from m_states even for an owner-data list; the parent is not asked for states.
  if (item->mask & LVIF_STATE) item->state = StateOf(item->iItem) & item->stateMask;
  const UINT asked = item->mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM);
  // A request for state alone ends here, without a notification to the parent.
  if (!asked) return true;
  if (OwnerData()) {
    NMLVDISPINFO info{};
    // The copy hands the parent the row, the sub-item, the capacity and preset values, and the
    // caller's item is then changed only in the fields it asked for.
    info.item = *item;
    info.item.mask = asked;
    // Cleared so that a parent which supplies no text gives an empty cell, not whatever the
    // caller's item held before.
    info.item.pszText.clear();
    Notify(&info.hdr, LVN_GETDISPINFO);
    if (asked & LVIF_TEXT) {
      item->pszText = info.item.pszText;
      // Leaves room for a terminator, as Win32 does: a capacity of 10 keeps 9 characters. A
      // capacity of 0 means no limit here.
      if (item->cchTextMax > 0 && item->pszText.size() > item->cchTextMax - 1) item->pszText.truncate(item->cchTextMax - 1);
    }
    if (asked & LVIF_IMAGE) item->iImage = info.item.iImage;
    if (asked & LVIF_PARAM) item->lParam = info.item.lParam;
    return true;
  }
  const Row& row = m_rows[static_cast<size_t>(item->iItem)];
  if (asked & LVIF_TEXT) {
    const auto sub = static_cast<size_t>(item->iSubItem);
    item->pszText = sub < row.texts.size() ? row.texts[sub] : QString();
    if (item->cchTextMax > 0 && item->pszText.size() > item->cchTextMax - 1) item->pszText.truncate(item->cchTextMax - 1);
  }
  // Only column 0 has an image in a stored row.
  if (asked & LVIF_IMAGE) item->iImage = item->iSubItem == 0 ? row.image : -1;
  if (asked & LVIF_PARAM) item->lParam = row.param;
  return true;
}

bool ListViewWidget::SetItem(const LVITEM& item) {
  if (!ValidRow(item.iItem) || item.iSubItem < 0) return false;
  if (item.mask & LVIF_STATE) ChangeState(item.iItem, item.state, item.stateMask);
  // For an owner-data list only the state is stored here; other fields are ignored, the row is
  // repainted and the call still succeeds.
  if (!OwnerData()) {
    Row& row = m_rows[static_cast<size_t>(item.iItem)];
    if (item.mask & LVIF_TEXT) {
      const auto sub = static_cast<size_t>(item.iSubItem);
      // Fills gaps with empty texts: setting sub-item 3 on a row with one text makes four, with 1
      // and 2 empty.
      if (row.texts.size() <= sub) row.texts.resize(sub + 1);
      row.texts[sub] = item.pszText;
    }
    if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) row.image = item.iImage;
    if (item.mask & LVIF_PARAM) row.param = item.lParam;
  }
  InvalidateRow(item.iItem);
  return true;
}

int ListViewWidget::InsertRow(const LVITEM& item) {
  // An owner-data list grows through LVM_SETITEMCOUNT instead, and a sub-item cannot be inserted
  // by itself.
  if (OwnerData() || item.iSubItem != 0) return -1;
  // An index past the end appends: 1000 in a list of 5 rows becomes 5. The caller has to use the
  // returned index, not the one it passed.
  const int position = std::clamp(item.iItem, 0, Count());
  Row row;
  if (item.mask & LVIF_TEXT) row.texts.push_back(item.pszText);
  if (item.mask & LVIF_IMAGE) row.image = item.iImage;
  if (item.mask & LVIF_PARAM) row.param = item.lParam;
  m_rows.insert(m_rows.begin() + position, std::move(row));
  // LVIS_FOCUSED is held back because setting it directly would leave two rows focused;
  // ChangeState sets it further down and takes it from the old row.
  const UINT state = (item.mask & LVIF_STATE) ? item.state & item.stateMask & ~LVIS_FOCUSED : 0;
  m_states.insert(m_states.begin() + position, state);
  // This state was written without ChangeState, so the count is raised by hand and no
  // LVN_ITEMCHANGED is sent for the selection.
  if (state & LVIS_SELECTED) ++m_selected;
  // Rows from the insertion point on move down by one: a focus on row 3 becomes 4 when a row is
  // inserted at 3.
  if (m_focus >= position) ++m_focus;
  if (m_anchor >= position) ++m_anchor;
  // Has to follow the shift of m_focus, so that the focus is taken from the row that really had
  // it.
  if ((item.mask & LVIF_STATE) && (item.stateMask & item.state & LVIS_FOCUSED)) ChangeState(position, LVIS_FOCUSED, LVIS_FOCUSED);
  UpdateScrollBars();
  viewport()->update();
  return position;
}

bool ListViewWidget::DeleteRow(int row) {
  if (!ValidRow(row)) return false;
  // Read before the erase, while the index still names the row being deleted.
  if (m_states[static_cast<size_t>(row)] & LVIS_SELECTED) --m_selected;
  m_states.erase(m_states.begin() + row);
  if (!OwnerData()) m_rows.erase(m_rows.begin() + row);
  // The order matters little but is deliberate in effect: once set to -1, the focus cannot pass
  // the next test and be lowered again.
  if (m_focus == row) m_focus = -1;
  if (m_focus > row) --m_focus;
  // An anchor on the deleted row is forgotten, and one below it moves up: deleting row 2 turns
  // anchor 5 into 4.
  if (m_anchor >= row) m_anchor = m_anchor == row ? -1 : m_anchor - 1;
  UpdateScrollBars();
  viewport()->update();
  return true;
}

void ListViewWidget::SetCount(int count, DWORD flags) {
  count = std::max(0, count);
  // The rows about to be cut off leave the selection count first; after the resize their states
  // could no longer be read.
  if (count < Count()) {
    for (int r = count; r < Count(); ++r) {
      if (m_states[static_cast<size_t>(r)] & LVIS_SELECTED) --m_selected;
    }
  }
  // Rows that remain keep their states, and added ones start unselected. A list that stores its
  // items gets blank rows as well.
  m_states.resize(static_cast<size_t>(count), 0);
  if (!OwnerData()) m_rows.resize(static_cast<size_t>(count));
  if (m_focus >= count) m_focus = -1;
  if (m_anchor >= count) m_anchor = -1;
  const int top = Top();
  UpdateScrollBars();
  // The new range may have moved the position, so the top row remembered from before is asked for
  // again.
  if (flags & LVSICF_NOSCROLL) m_vertical.SetPos(top, true);
  viewport()->update();
}

void ListViewWidget::ChangeState(int row, UINT state, UINT mask) {
  if (row != -1 && !ValidRow(row)) return;
  bool changed = false;
  // For row -1 this is 0, so a change to all rows reports no old state.
  const UINT oldState = StateOf(row);
  const auto apply = [&](int r) {
    UINT& bits = m_states[static_cast<size_t>(r)];
    // Bits outside the mask survive: a focused and selected row (3) with state 0 and mask
    // LVIS_SELECTED (2) keeps LVIS_FOCUSED (1).
    const UINT next = (bits & ~mask) | (state & mask);
    if (next == bits) return;
    // One row at most has the focus: the row that takes it takes it from the one that had it.
    if ((next & LVIS_FOCUSED) && !(bits & LVIS_FOCUSED)) {
      if (ValidRow(m_focus) && m_focus != r) {
        // The old row loses its focus bit here directly, so no separate notification is sent for
        // it.
        m_states[static_cast<size_t>(m_focus)] &= ~LVIS_FOCUSED;
        InvalidateRow(m_focus);
      }
      m_focus = r;
    } else if (!(next & LVIS_FOCUSED) && m_focus == r) {
      m_focus = -1;
    }
    // Counts only real transitions: setting LVIS_SELECTED on a selected row returns earlier, and a
    // change of other bits leaves the count alone.
    if ((bits ^ next) & LVIS_SELECTED) m_selected += (next & LVIS_SELECTED) ? 1 : -1;
    bits = next;
    changed = true;
    InvalidateRow(r);
  };
  if (row == -1) {
    for (int r = 0; r < Count(); ++r) apply(r);
  } else {
    apply(row);
  }
  // Without a change the parent hears nothing, so code that sets a state from within
  // LVN_ITEMCHANGED does not loop once the state is reached.
  if (!changed) return;
  // A change to all rows sends a single notification with iItem -1 and the requested bits, however
  // many rows changed. It goes out last, when states, count and focus agree, because the parent
  // may call back into the list.
  NMLISTVIEW info{};
  info.iItem = row;
  info.uChanged = LVIF_STATE;
  info.uOldState = oldState;
  info.uNewState = row >= 0 ? StateOf(row) : state & mask;
  info.lParam = row >= 0 && !OwnerData() ? m_rows[static_cast<size_t>(row)].param : 0;
  Notify(&info.hdr, LVN_ITEMCHANGED);
}

int ListViewWidget::NextItem(int start, UINT flags) const {
  const UINT wanted = (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0) | (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) |
                      (flags & LVNI_DROPHILITED ? LVIS_DROPHILITED : 0);
  // There is one focus row at most, so it is answered from m_focus without a scan; it counts only
  // if it lies after start.
  if (wanted == LVIS_FOCUSED) return m_focus > start ? m_focus : -1;
  // The search begins behind start, so -1 includes row 0, and it does not wrap round.
  for (int r = std::max(0, start + 1); r < Count(); ++r) {
    // All wanted bits must be set together. With none of the three flags, the next row matches
    // whatever its state.
    if ((m_states[static_cast<size_t>(r)] & wanted) == wanted) return r;
  }
  return -1;
}

void ListViewWidget::InvalidateRow(int row) {
  // Rows out of view need no repaint. The extra row at the end covers one that is cut off by the
  // bottom edge.
  if (row < Top() || row > Top() + CountPerPage() + 1) return;
  const QRect bounds = RowBounds(row);
  // Uses the full viewport width instead of the row's own, which ends with the last column.
  viewport()->update(QRect(0, bounds.top(), viewport()->width(), bounds.height()));
}

// ---- Input --------------------------------------------------------------------------------

void ListViewWidget::SelectOnly(int row) {
  // The clearing goes out as one notification for all rows, followed by one for the newly selected
  // row. A parent sees the selection empty in between.
  if (m_selected) ChangeState(-1, 0, LVIS_SELECTED);
  if (ValidRow(row)) ChangeState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_anchor = row;
}

void ListViewWidget::SelectRange(int from, int to) {
  // The anchor itself is not moved, so further Shift clicks extend from the same row. From 7 to 4
  // selects rows 4 to 7 and puts the focus on 4; without an anchor only the target row is
  // selected.
  if (from < 0) from = to;
  ChangeState(-1, 0, LVIS_SELECTED);
  for (int r = std::min(from, to); r <= std::max(from, to); ++r) ChangeState(r, LVIS_SELECTED, LVIS_SELECTED);
  ChangeState(to, LVIS_FOCUSED, LVIS_FOCUSED);
}

void ListViewWidget::OnButtonDown(UINT message, WPARAM keys, POINT point) {
  const HWND hwnd = Hwnd();
  if (::GetFocus() != hwnd) ::SetFocus(hwnd);
  // Setting the focus runs other windows' handlers, and one of them may have destroyed this list.
  if (!::IsWindow(hwnd)) return;
  int subItem = -1;
  const int row = HitTestPoint(point, &subItem, nullptr);
  const bool single = m_style & LVS_SINGLESEL;
  // Covers double clicks too, as those also arrive with the left button.
  const bool left = message != WM_RBUTTONDOWN;
  if (left && (keys & MK_CONTROL) && !single && row >= 0) {
    // Ctrl toggles this row and leaves the others alone; the row then becomes the anchor for a
    // later Shift click.
    ChangeState(row, (StateOf(row) & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
    ChangeState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    m_anchor = row;
  } else if (left && (keys & MK_SHIFT) && !single && row >= 0) {
    SelectRange(m_anchor, row);
  } else if (row >= 0 && (StateOf(row) & LVIS_SELECTED)) {
    // A press on the selection keeps it, so that it can be dragged; a release without a
    // drag then selects the row alone.
    ChangeState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    // With a single selected row there is nothing to narrow on release, and a right press keeps
    // the selection for good.
    m_deselectOnUp = left && m_selected > 1;
  } else if (row >= 0) {
    // Reached by right presses on an unselected row as well, so a context menu applies to the row
    // under the mouse.
    SelectOnly(row);
  } else if (!(keys & (MK_CONTROL | MK_SHIFT))) {
    // A press outside the rows clears the selection, unless Ctrl or Shift is held.
    ChangeState(-1, 0, LVIS_SELECTED);
  }
  if (left) {
    m_pressed = true;
    m_pressPoint = point;
  }
  if (message == WM_LBUTTONDBLCLK) {
    // Ends the press, so the release after a double click sends no further NM_CLICK.
    m_pressed = false;
    NotifyItem(NM_DBLCLK, row, subItem, point, static_cast<UINT>(keys));
  }
}

void ListViewWidget::OnButtonUp(UINT message, POINT point) {
  if (message == WM_RBUTTONUP) {
    int subItem = -1;
    const int row = HitTestPoint(point, &subItem, nullptr);
    NotifyItem(NM_RCLICK, row, subItem, point);
    return;
  }
  // No press is pending after a drag has begun or a double click has been reported.
  if (!m_pressed) return;
  m_pressed = false;
  int subItem = -1;
  // Tests where the button went down, not where it came up, so a small slip of the mouse onto the
  // next row does not change which row was clicked.
  const int row = HitTestPoint(m_pressPoint, &subItem, nullptr);
  if (m_deselectOnUp && row >= 0) SelectOnly(row);
  m_deselectOnUp = false;
  NotifyItem(NM_CLICK, row, subItem, m_pressPoint);
}

void ListViewWidget::OnMouseMove(WPARAM keys, POINT point) {
  if (!m_pressed || !(keys & MK_LBUTTON)) return;
  const int distance = QApplication::startDragDistance();
  // Both directions have to stay within the distance to remain a click; with a distance of 10, a
  // move of 11 pixels either way starts a drag.
  if (std::abs(point.x - m_pressPoint.x) <= distance && std::abs(point.y - m_pressPoint.y) <= distance) return;
  // Cleared before the notification, so one press gives one LVN_BEGINDRAG at most and its release
  // is neither a click nor a change of selection.
  m_pressed = false;
  m_deselectOnUp = false;
  int subItem = -1;
  const int row = HitTestPoint(m_pressPoint, &subItem, nullptr);
  if (row >= 0) NotifyItem(LVN_BEGINDRAG, row, subItem, m_pressPoint);
}

void ListViewWidget::MoveFocusTo(int row, bool extend, bool keepSelection) {
  if (Count() == 0) return;
  // Callers pass plain sums such as focus - page or focus + 1; the limits are applied here.
  row = std::clamp(row, 0, Count() - 1);
  if (extend && !(m_style & LVS_SINGLESEL)) {
    // Shift without an earlier anchor selects just the target row.
    SelectRange(m_anchor < 0 ? row : m_anchor, row);
  } else if (keepSelection) {
    // Ctrl with an arrow key moves the focus alone; Ctrl+Space can then toggle the row it stands
    // on.
    ChangeState(row, LVIS_FOCUSED, LVIS_FOCUSED);
  } else {
    SelectOnly(row);
  }
  ::SendMessage(Hwnd(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void ListViewWidget::OnKeyDown(UINT key) {
  NMLVKEYDOWN info{};
  info.wVKey = static_cast<WORD>(key);
  Notify(&info.hdr, LVN_KEYDOWN);
  // The parent may destroy the list while handling the key. The focus is also read after this
  // point, so changes it made are seen.
  if (!Record()) return;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  const bool control = ::GetKeyState(VK_CONTROL) < 0;
  const int focus = m_focus;
  const int page = std::max(1, CountPerPage());
  switch (key) {
    // With no focus row yet, the first arrow or page key goes to row 0.
    case VK_UP: MoveFocusTo(focus < 0 ? 0 : focus - 1, shift, control); break;
    case VK_DOWN: MoveFocusTo(focus < 0 ? 0 : focus + 1, shift, control); break;
    case VK_PRIOR: MoveFocusTo(focus < 0 ? 0 : focus - page, shift, control); break;
    case VK_NEXT: MoveFocusTo(focus < 0 ? 0 : focus + page, shift, control); break;
    case VK_HOME: MoveFocusTo(0, shift, control); break;
    // For an empty list this passes -1, which is harmless as MoveFocusTo returns before using it.
    case VK_END: MoveFocusTo(Count() - 1, shift, control); break;
    case VK_SPACE:
      if (control && ValidRow(focus)) ChangeState(focus, (StateOf(focus) & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
      break;
    case VK_RETURN: {
      NMHDR header{};
      Notify(&header, NM_RETURN);
      break;
    }
    default:
      break;
  }
}

void ListViewWidget::OnScroll(UINT message, UINT code, int pos) {
  const bool vertical = message == WM_VSCROLL;
  ScrollBarLogic& bar = vertical ? m_vertical : m_horizontal;
  // One step is a row vertically but 8 pixels horizontally, in line with the units of the two
  // positions.
  const int line = vertical ? 1 : 8;
  const int page = vertical ? std::max(1, CountPerPage()) : std::max(1, viewport()->width());
  int target = bar.Pos();
  switch (code) {
    // The horizontal codes SB_LINELEFT, SB_PAGELEFT and so on have the same values, so one switch
    // serves both bars.
    case SB_LINEUP: target -= line; break;
    case SB_LINEDOWN: target += line; break;
    case SB_PAGEUP: target -= page; break;
    case SB_PAGEDOWN: target += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // While the thumb is dragged, the position is read from the bar because the message carries
      // 16 bits only: row 70000 would arrive as 4464.
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
      bar.GetInfo(&info);
      target = code == SB_THUMBTRACK ? info.nTrackPos : pos;
      break;
    }
    case SB_TOP: target = 0; break;
    case SB_BOTTOM: target = bar.Limit(); break;
    // Codes such as SB_ENDSCROLL do not move the list.
    default: return;
  }
  if (vertical) {
    SetTop(target);
  } else {
    SetScrollX(target);
  }
}

// ---- Notifications ------------------------------------------------------------------------

LRESULT ListViewWidget::Notify(NMHDR* header, UINT code) const {
  WindowRecord* record = Record();
  // Sends nothing until the record is marked as created, nor once the parent is gone. The 0
  // returned then equals CDRF_DODEFAULT, so custom draw falls back to normal painting.
  if (!record || !record->created || !::IsWindow(m_notify)) return 0;
  header->hwndFrom = record->hwnd;
  header->idFrom = record->id;
  header->code = code;
  return ::SendMessage(m_notify, WM_NOTIFY, record->id, reinterpret_cast<LPARAM>(header));
}

LRESULT ListViewWidget::NotifyItem(UINT code, int row, int subItem, POINT point, UINT keys) const {
  NMITEMACTIVATE info{};
  info.iItem = row;
  info.iSubItem = subItem;
  info.ptAction = point;
  info.uKeyFlags = keys;
  // A click outside the rows is still reported, with iItem -1 and the row's fields left at zero.
  if (row >= 0) {
    info.uNewState = StateOf(row);
    info.lParam = OwnerData() ? 0 : m_rows[static_cast<size_t>(row)].param;
  }
  return Notify(&info.hdr, code);
}

// ---- Painting -----------------------------------------------------------------------------

LRESULT ListViewWidget::CustomDraw(NMLVCUSTOMDRAW* draw, DWORD stage) const {
  draw->nmcd.dwDrawStage = stage;
  return Notify(&draw->nmcd.hdr, NM_CUSTOMDRAW);
}

void ListViewWidget::DrawCell(HDC dc, int row, int subItem, const RECT& cell, COLORREF text, COLORREF back,
                              bool selected) const {
  const bool focused = ::GetFocus() == Hwnd();
  // A selected row is highlighted when the list has the focus and turns to the button colour under
  // LVS_SHOWSELALWAYS when it has not. Without that style it then looks unselected. Both cases
  // replace colours set by custom draw.
  if (selected && (focused || (m_style & LVS_SHOWSELALWAYS))) {
    back = win::SystemColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    text = win::SystemColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  }
  // CLR_NONE leaves what is already behind the cell visible.
  if (back != CLR_NONE) {
    CDC::FromHandle(dc)->FillSolidRect(&cell, back);
  }
  RECT label = cell;
  if (subItem == 0 && m_small && *m_small) {
    const int image = ItemImage(row);
    const int w = m_small->GetImageSize().cx;
    // The image is left out, not cut off, when the column is narrower than it.
    if (image >= 0 && cell.right - cell.left >= w) {
      m_small->Draw(CDC::FromHandle(dc), image, POINT{cell.left, cell.top + (cell.bottom - cell.top - m_small->GetImageSize().cy) / 2}, ILD_TRANSPARENT);
    }
    // The space is kept even for a row without an image, so that the texts of the column line up.
    label.left = std::min(cell.right, cell.left + w);
  }
  const QString value = CellText(row, subItem);
  label.left += subItem == 0 ? 2 : kLabelPadding;
  label.right -= kLabelPadding;
  if (value.isEmpty() || label.right <= label.left) return;
  // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
  const int align = ColumnFormat(subItem);
  format |= align == LVCFMT_CENTER ? DT_CENTER : align == LVCFMT_RIGHT ? DT_RIGHT : DT_LEFT;
  ::SetTextColor(dc, text);
  ::SetBkMode(dc, TRANSPARENT);
  ::DrawText(dc, value, -1, &label, format);
}

void ListViewWidget::PaintRows(QPaintEvent* e) {
  WindowRecord* record = Record();
  if (!record) return;
  QPainter painter(viewport());
  // The device context is a local object around the painter, so handles passed to the parent in
  // custom draw are valid only during this paint.
  HDC__ hdc;
  hdc.painter = &painter;
  HDC dc = &hdc;
  if (record->font) ::SelectObject(dc, record->font);
  const COLORREF textDefault = m_text == CLR_DEFAULT ? win::SystemColor(COLOR_WINDOWTEXT) : m_text;
  // Falls back in steps: the text background, then the list's background, then the system window
  // colour. A list background of CLR_NONE carries over to the cells.
  const COLORREF backDefault = m_textBk == CLR_DEFAULT ? (m_bk == CLR_DEFAULT ? win::SystemColor(COLOR_WINDOW) : m_bk) : m_textBk;

  NMLVCUSTOMDRAW draw{};
  draw.nmcd.hdc = dc;
  draw.nmcd.rc = RECT{0, 0, viewport()->width(), viewport()->height()};
  // The reply decides which later stages are sent: CDRF_NOTIFYITEMDRAW turns on the row stages and
  // CDRF_NOTIFYPOSTPAINT the final one.
  const LRESULT whole = CustomDraw(&draw, CDDS_PREPAINT);
  // Repeated after the notifications that more work follows: the parent may have destroyed the
  // window, and no member may be used then.
  if (!Record()) return;
  if (whole & CDRF_SKIPDEFAULT) return;
  const int first = Top();
  // One row beyond the whole ones, for the row cut off at the bottom.
  const int last = std::min(Count(), first + CountPerPage() + 1);
  const QRect dirty = e->rect();
  for (int row = first; row < last; ++row) {
    const QRect bounds = RowBounds(row);
    // Rows outside the damaged area are skipped before any notification, so the parent is not
    // asked to draw them.
    if (!dirty.intersects(QRect(0, bounds.top(), viewport()->width(), bounds.height()))) continue;
    const UINT state = StateOf(row);
    const bool selected = state & LVIS_SELECTED;
    // Starts afresh, so colours the parent set for one row do not reach the next.
    draw = NMLVCUSTOMDRAW{};
    draw.nmcd.hdc = dc;
    draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
    draw.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) |
                           ((state & LVIS_FOCUSED) && ::GetFocus() == record->hwnd ? CDIS_FOCUS : 0);
    draw.nmcd.lItemlParam = OwnerData() ? 0 : m_rows[static_cast<size_t>(row)].param;
    ItemRect(row, LVIR_BOUNDS, &draw.nmcd.rc);
    draw.clrText = textDefault;
    draw.clrTextBk = backDefault;
    LRESULT item = CDRF_DODEFAULT;
    if (whole & CDRF_NOTIFYITEMDRAW) {
      item = CustomDraw(&draw, CDDS_ITEMPREPAINT);
      if (!Record()) return;
      if (item & CDRF_SKIPDEFAULT) continue;
    }
    // What the parent chose for the row is the starting point for each of its cells. It is
    // restored before every cell, so a change made for one sub-item does not spread to the next.
    const COLORREF itemText = draw.clrText;
    const COLORREF itemBack = draw.clrTextBk;
    const UINT itemState = draw.nmcd.uItemState;
    for (int column = 0; column < ColumnCount(); ++column) {
      RECT cell;
      int left = 0, right = 0;
      if (!ColumnSpan(column, &left, &right) || right <= left) continue;
      cell = RECT{left, bounds.top(), right, bounds.top() + bounds.height()};
      if (right < dirty.left() || left > dirty.right()) continue;
      draw.clrText = itemText;
      draw.clrTextBk = itemBack;
      draw.nmcd.uItemState = itemState;
      draw.iSubItem = column;
      draw.nmcd.rc = cell;
      // This stage is sent only if the parent asked for it in its reply for the row.
      if (item & CDRF_NOTIFYSUBITEMDRAW) {
        const LRESULT sub = CustomDraw(&draw, CDDS_ITEMPREPAINT | CDDS_SUBITEM);
        if (!Record()) return;
        if (sub & CDRF_SKIPDEFAULT) continue;
      }
      ::SaveDC(dc);
      ::IntersectClipRect(dc, cell.left, cell.top, cell.right, cell.bottom);
      // The parent may answer CLR_DEFAULT, which stands for the list's own colours. Selection
      // follows uItemState, so a parent that clears CDIS_SELECTED there gets its own colours on a
      // selected row.
      DrawCell(dc, row, column, cell, draw.clrText == CLR_DEFAULT ? textDefault : draw.clrText,
               draw.clrTextBk == CLR_DEFAULT ? backDefault : draw.clrTextBk,
               draw.nmcd.uItemState & CDIS_SELECTED);
      ::RestoreDC(dc, -1);
    }
    if (item & CDRF_NOTIFYPOSTPAINT) {
      // The structure still describes the last cell, so sub-item and rectangle are set back to the
      // whole row.
      draw.iSubItem = 0;
      ItemRect(row, LVIR_BOUNDS, &draw.nmcd.rc);
      CustomDraw(&draw, CDDS_ITEMPOSTPAINT);
      if (!Record()) return;
    }
  }
  if (whole & CDRF_NOTIFYPOSTPAINT) {
    draw = NMLVCUSTOMDRAW{};
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = RECT{0, 0, viewport()->width(), viewport()->height()};
    CustomDraw(&draw, CDDS_POSTPAINT);
  }
}

// ---- Messages -----------------------------------------------------------------------------

LRESULT ListViewWidget::ClassProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Goes through LONG to keep the sign: an index of -1, which means all rows or no row in several
  // messages, survives as -1.
  const int index = static_cast<int>(static_cast<LONG>(wParam));
  switch (message) {
    case WM_CREATE:
      EnsureHeader();
      UpdateScrollBars();
      return 0;
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
      // A new size changes the page and perhaps the bars needed; the message then goes on to the
      // base handler.
      UpdateScrollBars();
      break;
    case WM_ERASEBKGND: {
      RECT client{0, 0, viewport()->width(), viewport()->height()};
      const COLORREF back = m_bk == CLR_DEFAULT ? win::SystemColor(COLOR_WINDOW) : m_bk;
      if (back != CLR_NONE) CDC::FromHandle(reinterpret_cast<HDC>(wParam))->FillSolidRect(&client, back);
      // Reports the background as handled even for CLR_NONE, where nothing is filled.
      return TRUE;
    }
    case WM_SETFONT: {
      // The base handler comes first, so that the row height measured by UpdateScrollBars is that
      // of the new font.
      const LRESULT result = WndBridge::ClassProc(message, wParam, lParam);
      if (HeaderReady()) ::SendMessage(m_header, WM_SETFONT, wParam, lParam);
      UpdateScrollBars();
      viewport()->update();
      return result;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // Only the header's notifications are taken here; others go to the base handler.
      if (!header || header->hwndFrom != m_header) break;
      if (header->code == HDN_ITEMCHANGED) {
        // A resized section changes the total width, and with it the horizontal range.
        UpdateScrollBars();
        viewport()->update();
      } else if (header->code == HDN_ITEMCLICK) {
        // A header click reaches the parent as the list's LVN_COLUMNCLICK, with the column in
        // iSubItem, and the original notification is not passed on.
        NMLISTVIEW info{};
        info.iItem = -1;
        info.iSubItem = reinterpret_cast<NMHEADER*>(lParam)->iItem;
        Notify(&info.hdr, LVN_COLUMNCLICK);
        return 0;
      }
      // The rest, including HDN_ITEMCHANGED, is forwarded unchanged, and the parent's answer goes
      // back to the header.
      return ::IsWindow(m_notify) ? ::SendMessage(m_notify, WM_NOTIFY, wParam, lParam) : 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      OnButtonDown(message, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      OnButtonUp(message, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_MOUSEWHEEL: {
      // Multiplies before dividing, so part of a notch can still count: a delta of 40 gives 40 * 3
      // / 120 = 1 row. A positive delta scrolls towards the start, hence the subtraction.
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam) * kWheelRows / WHEEL_DELTA;
      SetTop(Top() - notches);
      return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      // A non-zero lParam names a scroll bar control, which is not one of the list's own bars.
      if (lParam == 0) OnScroll(message, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam));
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // The focus mark and the selection colour both depend on whether the list has the focus, so
      // these rows have to be painted again.
      if (ValidRow(m_focus)) InvalidateRow(m_focus);
      for (int r = Top(); r <= Top() + CountPerPage() && r < Count(); ++r) {
        if (m_states[static_cast<size_t>(r)] & LVIS_SELECTED) InvalidateRow(r);
      }
      NMHDR header{};
      Notify(&header, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    }

    case LVM_GETITEMCOUNT:
      return Count();
    case LVM_SETITEMCOUNT:
      SetCount(index, static_cast<DWORD>(lParam));
      return TRUE;
    case LVM_INSERTITEM:
      return lParam ? InsertRow(*reinterpret_cast<const LVITEM*>(lParam)) : -1;
    case LVM_DELETEITEM:
      return DeleteRow(index);
    case LVM_DELETEALLITEMS:
      SetCount(0, 0);
      m_focus = m_anchor = -1;
      return TRUE;
    case LVM_GETITEM:
      return GetItem(reinterpret_cast<LVITEM*>(lParam));
    case LVM_SETITEM:
      return lParam && SetItem(*reinterpret_cast<const LVITEM*>(lParam));
    case LVM_GETITEMTEXT: {
      auto* item = reinterpret_cast<LVITEM*>(lParam);
      if (!item) return 0;
      // The row comes in wParam and replaces the one in the caller's structure, as does the mask;
      // the result is the text's length.
      item->iItem = index;
      item->mask = LVIF_TEXT;
      return GetItem(item) ? item->pszText.size() : 0;
    }
    case LVM_SETITEMTEXT: {
      auto* item = reinterpret_cast<LVITEM*>(lParam);
      if (!item || OwnerData()) return FALSE;
      // Works on a copy, as the caller's structure is input only here.
      LVITEM text = *item;
      text.iItem = index;
      text.mask = LVIF_TEXT;
      return SetItem(text);
    }
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEM*>(lParam);
      if (!item || (index != -1 && !ValidRow(index))) return FALSE;
      ChangeState(index, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return StateOf(index) & static_cast<UINT>(lParam);
    case LVM_GETNEXTITEM:
      return NextItem(index, static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
      return m_selected;
    case LVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      // On entry the left field carries the LVIR_ code; it is passed by value, so writing the
      // result over it does no harm.
      return rect && ItemRect(index, rect->left, rect);
    }
    case LVM_GETSUBITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      // Here top holds the sub-item and left the LVIR_ code, as the message defines them.
      return rect && SubItemRect(index, rect->top, rect->left, rect);
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!info) return -1;
      info->iItem = HitTestPoint(info->pt, &info->iSubItem, &info->flags);
      // A plain hit test counts only column 0 as the item, unless full-row selection is on;
      // LVM_SUBITEMHITTEST accepts every column.
      if (message == LVM_HITTEST && info->iItem >= 0 && info->iSubItem != 0 && !(m_exStyle & LVS_EX_FULLROWSELECT)) {
        info->iItem = -1;
        info->flags = LVHT_NOWHERE;
      }
      if (info->iItem < 0) info->iSubItem = -1;
      return info->iItem;
    }
    case LVM_ENSUREVISIBLE: {
      if (!ValidRow(index)) return FALSE;
      const int perPage = std::max(1, CountPerPage());
      if (index < Top()) {
        SetTop(index);
      } else if (index >= Top() + perPage) {
        // The row right after the last whole one is partly visible if some pixels remain below the
        // page. A caller that passes TRUE is content with that, and nothing scrolls.
        const bool partlyShown = index == Top() + perPage &&
                                 HeaderHeight() + perPage * RowHeight() < viewport()->height();
        // Makes the row the last whole one: with 13 rows per page, row 20 gives top row 8, which
        // shows rows 8 to 20.
        if (!(lParam && partlyShown)) SetTop(index - perPage + 1);
      }
      return TRUE;
    }
    case LVM_SCROLL: {
      const int dy = static_cast<int>(lParam);
      const int h = RowHeight();
      // Rounds pixels to the nearest row in both directions: with 21-pixel rows, 30 gives 40 / 21
      // = 1, 10 gives 0 and -30 gives -1.
      const int rows = (dy >= 0 ? dy + h / 2 : dy - h / 2) / h;
      if (rows) SetTop(Top() + rows);
      // In this message wParam is the horizontal distance in pixels, not a row.
      if (index) SetScrollX(ScrollX() + index);
      return TRUE;
    }
    case LVM_GETTOPINDEX:
      return Count() ? Top() : 0;
    case LVM_GETCOUNTPERPAGE:
      return CountPerPage();
    case LVM_REDRAWITEMS:
      // Limited to the rows in view, so a request for a huge range costs no more than one page.
      for (int r = std::max(index, Top()); r <= static_cast<int>(lParam) && r <= Top() + CountPerPage(); ++r) InvalidateRow(r);
      return TRUE;
    case LVM_UPDATE:
      InvalidateRow(index);
      return TRUE;

    case LVM_INSERTCOLUMN: {
      auto* column = reinterpret_cast<const LVCOLUMN*>(lParam);
      EnsureHeader();
      if (!column || !HeaderReady()) return -1;
      HDITEM item{};
      item.mask = HDI_FORMAT | HDI_LPARAM;
      item.fmt = HDF_STRING | ((column->mask & LVCF_FMT) ? (column->fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? HDF_CENTER
                                                           : (column->fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? HDF_RIGHT
                                                                                                                 : HDF_LEFT
                                                       : HDF_LEFT);
      // The header item's value carries the column's sub-item number, the column index by default,
      // and LVM_GETCOLUMN reads it back from there.
      item.lParam = (column->mask & LVCF_SUBITEM) ? column->iSubItem : index;
      if (column->mask & LVCF_TEXT) {
        item.mask |= HDI_TEXT;
        item.pszText = column->pszText;
      }
      if (column->mask & LVCF_WIDTH) {
        item.mask |= HDI_WIDTH;
        item.cxy = column->cx;
      }
      const LRESULT position = ::SendMessage(m_header, HDM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
      UpdateScrollBars();
      viewport()->update();
      return position;
    }
    case LVM_DELETECOLUMN: {
      const LRESULT done = HeaderReady() && ::SendMessage(m_header, HDM_DELETEITEM, wParam, 0);
      UpdateScrollBars();
      viewport()->update();
      return done;
    }
    case LVM_GETCOLUMN:
    case LVM_SETCOLUMN: {
      auto* column = reinterpret_cast<LVCOLUMN*>(lParam);
      if (!column || !HeaderReady()) return FALSE;
      HDITEM item{};
      item.mask = HDI_FORMAT | HDI_LPARAM | HDI_WIDTH | HDI_TEXT;
      item.cchTextMax = column->cchTextMax;
      // Reads the whole header item first: when setting, all fields are written back, so those the
      // caller did not name in its mask keep their values.
      if (!::SendMessage(m_header, HDM_GETITEM, wParam, reinterpret_cast<LPARAM>(&item))) return FALSE;
      if (message == LVM_GETCOLUMN) {
        if (column->mask & LVCF_FMT) column->fmt = ColumnFormat(index);
        if (column->mask & LVCF_WIDTH) column->cx = item.cxy;
        if (column->mask & LVCF_TEXT) column->pszText = item.pszText;
        if (column->mask & LVCF_SUBITEM) column->iSubItem = static_cast<int>(item.lParam);
        return TRUE;
      }
      if (column->mask & LVCF_FMT) {
        item.fmt = (item.fmt & ~HDF_JUSTIFYMASK) | ((column->fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? HDF_CENTER
                                                    : (column->fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? HDF_RIGHT
                                                                                                          : HDF_LEFT);
      }
      if (column->mask & LVCF_WIDTH) item.cxy = column->cx;
      if (column->mask & LVCF_TEXT) item.pszText = column->pszText;
      if (column->mask & LVCF_SUBITEM) item.lParam = column->iSubItem;
      ::SendMessage(m_header, HDM_SETITEM, wParam, reinterpret_cast<LPARAM>(&item));
      UpdateScrollBars();
      viewport()->update();
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
      HDITEM item{};
      item.mask = HDI_WIDTH;
      return HeaderReady() && ::SendMessage(m_header, HDM_GETITEM, wParam, reinterpret_cast<LPARAM>(&item)) ? item.cxy : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
      HDITEM item{};
      item.mask = HDI_WIDTH;
      item.cxy = std::max(0, static_cast<int>(lParam));
      const LRESULT done = HeaderReady() && ::SendMessage(m_header, HDM_SETITEM, wParam, reinterpret_cast<LPARAM>(&item));
      UpdateScrollBars();
      viewport()->update();
      return done;
    }
    case LVM_GETHEADER:
      EnsureHeader();
      return reinterpret_cast<LRESULT>(m_header);

    case LVM_SETIMAGELIST: {
      CImageList* old = wParam == LVSIL_SMALL ? m_small : m_normal;
      (wParam == LVSIL_SMALL ? m_small : m_normal) = reinterpret_cast<CImageList*>(lParam);
      // Small images can change the row height, and with it how many rows fit on a page.
      UpdateScrollBars();
      viewport()->update();
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL ? m_small : m_normal);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = m_exStyle;
      // A mask of 0 means all bits, so the new style replaces the old one entirely. Otherwise only
      // the masked bits change: style 0x21 with mask 0x20 and value 0 becomes 0x01.
      const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
      m_exStyle = (m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
      EnsureHeader();
      if (CWnd* header = HeaderReady() ? CWnd::FromHandle(m_header) : nullptr) {
        // The header does the column dragging, so the list's extended style is turned into a style
        // of the header window.
        header->ModifyStyle((m_exStyle & LVS_EX_HEADERDRAGDROP) ? 0 : HDS_DRAGDROP,
                            (m_exStyle & LVS_EX_HEADERDRAGDROP) ? HDS_DRAGDROP : 0);
      }
      viewport()->update();
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return m_exStyle;
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR:
      (message == LVM_SETBKCOLOR ? m_bk : message == LVM_SETTEXTCOLOR ? m_text : m_textBk) = static_cast<COLORREF>(lParam);
      // Needed when the background switches to or from CLR_NONE; for the two text colours it
      // changes nothing.
      FollowBackground();
      viewport()->update();
      return TRUE;
    default:
      break;
  }
  return WndBridge::ClassProc(message, wParam, lParam);
}

}  // namespace

void RegisterListViewClass() {
  // CS_DBLCLKS is what makes the second press arrive as WM_LBUTTONDBLCLK, on which NM_DBLCLK
  // depends.
  AddWindowClass(ControlClass<ListViewWidget, CListCtrl>(QStringLiteral("SysListView32"), CS_DBLCLKS));
}

}  // namespace win::detail

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(QStringLiteral("SysListView32"), QString(), dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertItem(int nItem, const QString& text) {
  LVITEM item{};
  item.mask = LVIF_TEXT;
  item.iItem = nItem;
  item.pszText = text;
  return InsertItem(&item);
}

QString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  LVITEM item{};
  item.iSubItem = nSubItem;
  // An owner-data list's parent fills at most this much.
  item.cchTextMax = win::detail::kTextCapacity;
  SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
  return item.pszText;
}

BOOL CListCtrl::SetPaintScope(std::function<void(const std::function<void()>&)> scope) {
  // Fails before the control has a widget or if the widget is not a list area. An empty function
  // restores direct painting.
  auto* area = dynamic_cast<win::detail::ListArea*>(GetWidget());
  if (!area) return FALSE;
  area->paintScope = std::move(scope);
  return TRUE;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const QString& text) {
  LVITEM item{};
  item.iSubItem = nSubItem;
  item.pszText = text;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  // A bad row gives 0, which cannot be told from a stored value of 0.
  return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR data) {
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  item.lParam = static_cast<LPARAM>(data);
  return SetItem(&item);
}

// Only bits in nMask change, and nItem -1 applies the change to all rows.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEM item{};
  item.state = nState;
  item.stateMask = nMask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  const int first = GetNextItem(-1, LVNI_SELECTED);
  // The position is the row index plus one, so that row 0 does not look like the null that ends
  // the loop: row 4 is stored as 5.
  return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(first) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  // Expects a position that is not null. The following row is found before this one is returned,
  // so deleting rows inside the loop shifts what the position refers to; with rows 2 and 5
  // selected, removing 2 leaves it pointing at 5, though that row is now 4.
  const int current = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
  const int next = GetNextItem(current, LVNI_SELECTED);
  pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(next) + 1);
  return current;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT rect, UINT nCode) const {
  if (!rect) return FALSE;
  // The message takes the wanted part in the rectangle it later fills, so the caller's rectangle
  // is changed even if the call fails.
  rect->left = static_cast<LONG>(nCode);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::GetSubItemRect(int nItem, int nSubItem, int nArea, CRect& rect) const {
  rect.top = nSubItem;
  rect.left = nArea;
  return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&rect)));
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
  LVHITTESTINFO info{};
  info.pt = point;
  const int row = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (flags) *flags = info.flags;
  return row;
}

int CListCtrl::InsertColumn(int nCol, const QString& heading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMN column{};
  column.mask = LVCF_TEXT | LVCF_FMT;
  column.pszText = heading;
  column.fmt = nFormat;
  // A negative width or sub-item means "not given": the header then picks the width, and the
  // sub-item defaults to the column's index.
  if (nWidth >= 0) {
    column.mask |= LVCF_WIDTH;
    column.cx = nWidth;
  }
  if (nSubItem >= 0) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = nSubItem;
  }
  return InsertColumn(nCol, &column);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  const HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  // The cast relies on EnsureHeader having created the window through a CHeaderCtrl. Asking for
  // the header creates it if it does not exist yet.
  return header ? static_cast<CHeaderCtrl*>(CWnd::FromHandle(header)) : nullptr;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int nImageList) {
  // Returns the list set before, or null, and leaves both objects in the caller's hands.
  return reinterpret_cast<CImageList*>(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageList), reinterpret_cast<LPARAM>(list)));
}

CImageList* CListCtrl::GetImageList(int nImageList) const {
  return reinterpret_cast<CImageList*>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList)));
}
