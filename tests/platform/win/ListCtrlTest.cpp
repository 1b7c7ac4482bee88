// The report-view list: owner data asked only for the rows in view, selection by mouse and
// keys, its notifications, geometry and scrolling, and custom draw.

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <set>

#include "WinTestApp.h"
#include "platform/win/AfxWin.h"
#include "platform/win/MessageRecorder.h"

#include <QWidget>
#include <QWindow>

namespace wintest {
namespace {

// Drives a report-view CListCtrl with mouse, key and scroll messages and direct calls, then checks
// both the list's state and what it told its owner. The fixture creates the owner window first and
// MakeList puts the list into it as a child, so notifications arrive in the owner's OnNotify. That
// handler supplies cell contents, steers custom draw and logs the other notifications for the
// tests to inspect. Tests clear these logs right before the step they measure, because earlier
// steps may have filled them.
constexpr UINT kListId = 77;
constexpr int kColumns = 3;

// Supplies "r<row>c<column>" for every cell and records the notifications it gets.
class ListOwner : public CWnd {
 public:
  struct Note {
    UINT code;
    // Holds -2 when the notification's structure is not read for an item, which keeps it apart
    // from the -1 of a click that hit no row. For LVN_KEYDOWN it holds the virtual key code.
    int item;
    int subItem;
  };
  std::vector<Note> notes;
  // Being a sorted set, it counts a row once however often it is asked for, and begin() is the
  // lowest row asked.
  std::set<int> rowsAsked;
  int textRequests = 0;
  // Cells (row, column) the owner paints itself: red, default drawing skipped.
  std::set<std::pair<int, int>> ownCells;

  size_t Count(UINT code) const {
    return static_cast<size_t>(std::count_if(notes.begin(), notes.end(), [&](const Note& n) { return n.code == code; }));
  }
  // Searches backwards for the newest match and returns nullptr if there is none. The pointer goes
  // into `notes`, so another notification or a clear() can invalidate it.
  const Note* Last(UINT code) const {
    for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
      if (it->code == code) return &*it;
    }
    return nullptr;
  }

 protected:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->idFrom != kListId) return FALSE;
    switch (header->code) {
      case LVN_GETDISPINFO: {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
        rowsAsked.insert(info->item.iItem);
        // The mask tells which fields the list wants, so the text and the parameter are filled in
        // independently.
        if (info->item.mask & LVIF_TEXT) {
          ++textRequests;
          info->item.pszText = QStringLiteral("r%1c%2").arg(info->item.iItem).arg(info->item.iSubItem);
        }
        // The offset makes the value differ from the row index: row 7 answers 1007.
        if (info->item.mask & LVIF_PARAM) info->item.lParam = 1000 + info->item.iItem;
        return TRUE;
      }
      case NM_CUSTOMDRAW: {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
        *pResult = CDRF_DODEFAULT;
        // Custom draw descends in stages, and each answer here requests the next finer one:
        // control, then row, then cell. CDRF_NOTIFYSUBITEMDRAW has the same value as
        // CDRF_NOTIFYITEMDRAW, so one answer serves both levels. With the default answer the cell
        // stage would not be reached.
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT || draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
          *pResult = CDRF_NOTIFYSUBITEMDRAW;
        } else if (draw->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) &&
                   ownCells.count({static_cast<int>(draw->nmcd.dwItemSpec), draw->iSubItem})) {
          CDC::FromHandle(draw->nmcd.hdc)->FillSolidRect(&draw->nmcd.rc, RGB(255, 0, 0));
          *pResult = CDRF_SKIPDEFAULT;
        }
        return TRUE;
      }
      default: {
        const auto* item = reinterpret_cast<NMITEMACTIVATE*>(lParam);
        // Only these codes carry an item and sub-item right after the header, so the cast pointer
        // is read for them alone; other notifications may come with a shorter structure.
        const bool hasItem = header->code == NM_CLICK || header->code == NM_DBLCLK || header->code == NM_RCLICK ||
                             header->code == LVN_BEGINDRAG || header->code == LVN_ITEMCHANGED;
        notes.push_back({header->code, hasItem ? item->iItem : -2, hasItem ? item->iSubItem : -2});
        // A key press has no row, so its key code replaces the -2 just stored.
        if (header->code == LVN_KEYDOWN) notes.back().item = reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey;
        return TRUE;
      }
    }
  }
};

class ListCtrlTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  // With LVS_OWNERDATA the list gets only a row count and must ask the owner for contents;
  // otherwise it stores "item0", "item1" and so on itself. The three columns take 300 of the 360
  // pixels, which leaves a strip on the right that belongs to no cell.
  void MakeList(DWORD extra, int rows) {
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | extra, CRect(0, 0, 360, 240), &owner, kListId));
    for (int c = 0; c < kColumns; ++c) list.InsertColumn(c, QStringLiteral("col%1").arg(c), LVCFMT_LEFT, 100);
    if (extra & LVS_OWNERDATA) {
      list.SetItemCount(rows);
    } else {
      for (int r = 0; r < rows; ++r) list.InsertItem(r, QStringLiteral("item%1").arg(r));
    }
    PumpPending();
  }
  // Column 0 yields the bounds of the whole row, so the centre of Cell(5, 0) is at x = 150, which
  // lies in column 1. That is fine for picking a row but not for picking the first column.
  CRect Cell(int row, int column) {
    CRect rect;
    EXPECT_TRUE(list.GetSubItemRect(row, column, LVIR_BOUNDS, rect));
    return rect;
  }
  void Click(CPoint p, UINT keys = 0, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
    // The press reports the button as held while the release does not, because the key flags
    // describe the state after the event.
    list.SendMessage(down, MK_LBUTTON | keys, MAKELPARAM(p.x, p.y));
    list.SendMessage(up, keys, MAKELPARAM(p.x, p.y));
  }
  // GetNextSelectedItem moves `pos` on and leaves it null after the last row, so an empty
  // selection gives an empty vector.
  std::vector<int> Selected() const {
    std::vector<int> rows;
    POSITION pos = list.GetFirstSelectedItemPosition();
    while (pos) rows.push_back(list.GetNextSelectedItem(pos));
    return rows;
  }

  // Declared before the list so that it is destroyed after it: the parent object outlives its
  // child.
  ListOwner owner;
  CListCtrl list;
};

TEST_F(ListCtrlTest, OwnerDataAsksOnlyForTheRowsInView) {
  MakeList(LVS_OWNERDATA, 50000);
  owner.rowsAsked.clear();
  owner.textRequests = 0;
  QImage shot = list.GetClientWidget()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const int perPage = list.GetCountPerPage();
  ASSERT_GT(perPage, 3);
  // One row more than a full page is allowed for a row cut off at the bottom edge.
  EXPECT_LE(owner.rowsAsked.size(), static_cast<size_t>(perPage + 1));
  EXPECT_LE(owner.textRequests, (perPage + 1) * kColumns);
  EXPECT_EQ(*owner.rowsAsked.begin(), 0);

  list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  // Scrolling stops with the last row at the bottom of the page: with 10 rows to a page the top
  // row would be 49990.
  EXPECT_EQ(list.GetTopIndex(), 50000 - perPage);
  owner.rowsAsked.clear();
  list.GetClientWidget()->grab();
  EXPECT_GE(*owner.rowsAsked.begin(), 50000 - perPage);
  // The list holds no text of its own here, so this answer has to come from the owner's
  // LVN_GETDISPINFO branch, even for a single cell.
  EXPECT_EQ(list.GetItemText(49999, 2), QStringLiteral("r49999c2"));
  EXPECT_EQ(list.GetItemData(7), 1007u);
}

TEST_F(ListCtrlTest, ClicksSelectAndNotifyTheCell) {
  MakeList(LVS_OWNERDATA, 20);
  Click(Cell(2, 1).CenterPoint());
  ASSERT_NE(owner.Last(NM_CLICK), nullptr);
  EXPECT_EQ(owner.Last(NM_CLICK)->item, 2);
  EXPECT_EQ(owner.Last(NM_CLICK)->subItem, 1);
  EXPECT_EQ(Selected(), std::vector<int>{2});
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);

  // Shift extends the selection from row 2, the anchor left by the plain click; Control below then
  // toggles row 3 alone out of the range.
  Click(Cell(5, 0).CenterPoint(), MK_SHIFT);
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4, 5}));
  Click(Cell(3, 2).CenterPoint(), MK_CONTROL);
  EXPECT_EQ(Selected(), (std::vector<int>{2, 4, 5}));
  EXPECT_EQ(list.GetSelectedCount(), 3u);

  list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(Cell(4, 2).CenterPoint().x, Cell(4, 2).CenterPoint().y));
  ASSERT_NE(owner.Last(NM_DBLCLK), nullptr);
  EXPECT_EQ(owner.Last(NM_DBLCLK)->item, 4);

  // Without this, Last(NM_CLICK) could return one of the earlier clicks and hide a missing
  // notification.
  owner.notes.clear();
  const CPoint below(50, Cell(19, 0).bottom + 40);
  Click(below);  // below the last row: nothing is hit, the selection goes
  EXPECT_EQ(owner.Last(NM_CLICK)->item, -1);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(ListCtrlTest, ADragFromTheSelectionKeepsItAndIsNoClick) {
  MakeList(LVS_OWNERDATA, 20);
  Click(Cell(1, 1).CenterPoint());
  // Control adds row 3 to row 1, so the drag starts on a row of a multiple selection.
  Click(Cell(3, 1).CenterPoint(), MK_CONTROL);
  owner.notes.clear();
  const CPoint start = Cell(3, 1).CenterPoint();
  // Pressing a row that is already selected must not drop the other rows yet, since a drag of them
  // all may follow. The move or the release decides.
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
  list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 30, start.y + 30));
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(start.x + 30, start.y + 30));
  ASSERT_EQ(owner.Count(LVN_BEGINDRAG), 1u);
  // The notification names the row that was pressed, not the one under the pointer when the drag
  // was recognised.
  EXPECT_EQ(owner.Last(LVN_BEGINDRAG)->item, 3);
  EXPECT_EQ(owner.Count(NM_CLICK), 0u);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));

  Click(start);  // the same press released in place selects that row alone
  EXPECT_EQ(Selected(), std::vector<int>{3});
}

TEST_F(ListCtrlTest, KeysAreReportedBeforeTheyMoveTheFocus) {
  MakeList(LVS_OWNERDATA, 100);
  // The keys move from the focused row, so row 0 needs the focus as well as the selection.
  list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // Setting the state can itself notify the owner; clearing makes front() the first notification
  // caused by the key.
  owner.notes.clear();
  list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  ASSERT_FALSE(owner.notes.empty());
  EXPECT_EQ(owner.notes.front().code, LVN_KEYDOWN);
  EXPECT_EQ(owner.notes.front().item, VK_DOWN);
  EXPECT_EQ(Selected(), std::vector<int>{1});
  list.SendMessage(WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(Selected(), std::vector<int>{99});
  EXPECT_EQ(list.GetTopIndex() + list.GetCountPerPage() - 1, 99) << "the focused row is scrolled into view";
}

TEST_F(ListCtrlTest, GeometryHitTestsAndScrolling) {
  MakeList(LVS_OWNERDATA, 100);
  const CRect row0 = Cell(0, 0);
  const CRect cell = Cell(1, 2);
  EXPECT_EQ(cell.left, 200);
  EXPECT_EQ(cell.Width(), 100);
  EXPECT_EQ(cell.top, row0.bottom);
  EXPECT_EQ(row0.Width(), 300) << "sub-item 0's bounds are the whole row's";
  LVHITTESTINFO hit{};
  hit.pt = CPoint(cell.left + 3, cell.top + 2);
  EXPECT_EQ(list.SubItemHitTest(&hit), 1);
  EXPECT_EQ(hit.iSubItem, 2);
  // x = 330 is beyond the 300 pixels of columns but still within the list, so the miss is due to
  // the columns and not to the window's edge.
  hit.pt = CPoint(330, cell.top + 2);  // right of the last column
  EXPECT_EQ(list.SubItemHitTest(&hit), -1);

  const int h = row0.Height();
  // Scroll takes pixels, so ten row heights move the top index by exactly 10.
  EXPECT_TRUE(list.Scroll(CSize(0, 10 * h)));
  EXPECT_EQ(list.GetTopIndex(), 10);
  list.Scroll(CSize(0, 1000000));
  // An oversized distance is cut off at the last full page.
  EXPECT_EQ(list.GetTopIndex(), 100 - list.GetCountPerPage());
  EXPECT_TRUE(list.EnsureVisible(5, FALSE));
  // The view was at the end, so row 5 is reached by scrolling up just until it becomes the top
  // row. Index 100 is one past the last row and is refused.
  EXPECT_EQ(list.GetTopIndex(), 5);
  EXPECT_FALSE(list.EnsureVisible(100, FALSE));
  // A negative delta scrolls towards the end, and one notch moves three rows, from 5 to 8. The
  // WORD cast keeps the sign of -120 within the high word.
  list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(list.GetTopIndex(), 8);
}

TEST_F(ListCtrlTest, CustomDrawLeavesSkippedCellsToTheOwner) {
  MakeList(LVS_OWNERDATA, 5);
  owner.ownCells = {{1, 1}};
  const QImage shot = list.GetClientWidget()->grab().toImage();
  const CRect own = Cell(1, 1);
  const CRect other = Cell(1, 2);
  EXPECT_EQ(shot.pixelColor(own.CenterPoint().x, own.CenterPoint().y), QColor(255, 0, 0));
  // Sampled next to the edge shared with the painted cell, where a fill running over to the right
  // would show.
  EXPECT_NE(shot.pixelColor(other.left + 1, other.top + 1), QColor(255, 0, 0));
}

TEST_F(ListCtrlTest, ItsRepaintsLeaveTheWindowBelowUnpaintedUnlessItsBackgroundIsNone) {
  MakeList(LVS_OWNERDATA, 100);
  QWidget* top = owner.GetWidget();
  // Waits until the window is really on screen, as the paint messages counted below depend on it.
  ASSERT_TRUE(PumpUntil([top] { return top->windowHandle() && top->windowHandle()->isExposed(); }));
  // The list erases and paints all of its client area; without a background it shows what is
  // below it, which must then be painted first.
  for (const COLORREF background : {CLR_DEFAULT, CLR_NONE, RGB(10, 20, 30)}) {
    SCOPED_TRACE(background);
    list.SetBkColor(background);
    // Flushes the repaint caused by the new colour, so that the recorder made next sees only the
    // one from Invalidate.
    list.UpdateWindow();
    win::test::MessageRecorder below(owner.m_hWnd);
    list.Invalidate();
    list.UpdateWindow();
    EXPECT_EQ(below.Count(WM_PAINT) > 0, background == CLR_NONE);
  }
}

TEST_F(ListCtrlTest, ItemsOfAListWithoutOwnerData) {
  MakeList(0, 4);
  EXPECT_TRUE(list.SetItemText(2, 1, QStringLiteral("second column")));
  EXPECT_EQ(list.GetItemText(2, 0), QStringLiteral("item2"));
  EXPECT_EQ(list.GetItemText(2, 1), QStringLiteral("second column"));
  list.SetItemData(3, 42);
  list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_TRUE(list.DeleteItem(1));
  EXPECT_EQ(list.GetItemCount(), 3);
  // Deleting row 1 moves the old row 3 up to index 2, and its data and selection must go with it.
  EXPECT_EQ(list.GetItemData(2), 42u);
  EXPECT_EQ(Selected(), std::vector<int>{2}) << "the selection moves with its row";
  // Row 9 does not exist; the call fails rather than adding a row.
  EXPECT_FALSE(list.SetItemText(9, 0, QStringLiteral("none")));
}

}  // namespace
}  // namespace wintest
