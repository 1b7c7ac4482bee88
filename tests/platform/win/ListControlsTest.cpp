// List boxes, combo boxes and headers.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <QHeaderView>
#include <QListWidget>
#include <QTest>

#include "TestWindows.h"
#include "WinTestApp.h"
#include "platform/win/ComboCueBanner.h"

namespace wintest {
namespace {

// Exercises list boxes, combo boxes and headers as children of a ListHost, the parent window they
// report to through WM_COMMAND and WM_NOTIFY. The host notes a report before it passes it on to
// CWnd. Where reports matter, a control is first changed by its own methods, which must stay
// silent, and then through the Qt widget behind it, as a user would, which must be reported.
// Within a test the steps build on one another, so an index expected late depends on the lines
// added and removed before.
class ListHost : public CWnd {
 public:
  std::vector<std::pair<int, WORD>> commands;
  std::vector<std::pair<UINT, int>> notifies;  // code, item
  size_t Count(int id, WORD code) const {
    return static_cast<size_t>(std::count(commands.begin(), commands.end(), std::make_pair(id, code)));
  }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
  }
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    // A notification starts with the common NMHDR, so the code can be read whatever came. A right
    // click brings no header item, and -1 is noted instead of reading iItem.
    auto* header = reinterpret_cast<NMHEADER*>(lParam);
    notifies.emplace_back(header->hdr.code, header->hdr.code == NM_RCLICK ? -1 : header->iItem);
    return CWnd::OnNotify(wParam, lParam, pResult);
  }
};

BOOL MakeHost(CWnd& host) {
  return host.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
}

TEST(ListBox, LinesIndexesAndItemValues) {
  ListHost host;
  ASSERT_TRUE(MakeHost(host));
  CListBox sorted;
  ASSERT_TRUE(sorted.Create(WS_CHILD | WS_VISIBLE | LBS_SORT | LBS_NOTIFY | WS_VSCROLL, CRect(0, 0, 150, 100), &host, 40));
  for (const char* name : {"pear", "Apple", "fig"}) sorted.AddString(QString::fromLatin1(name));
  QString text;
  sorted.GetText(0, text);
  EXPECT_EQ(text, QStringLiteral("Apple"));
  // Goes between Apple and fig, so the list is now Apple, banana, fig, pear, and the indexes below
  // count in that order.
  EXPECT_EQ(sorted.AddString(QStringLiteral("banana")), 1);
  EXPECT_EQ(sorted.FindStringExact(-1, QStringLiteral("FIG")), 2);
  EXPECT_EQ(sorted.FindStringExact(2, QStringLiteral("apple")), 0);  // wraps round
  EXPECT_EQ(sorted.FindStringExact(-1, QStringLiteral("kiwi")), LB_ERR);
  EXPECT_EQ(sorted.GetText(9, text), LB_ERR);

  CListBox log;  // lines appended at the count keep the order they came in
  ASSERT_TRUE(log.Create(WS_CHILD | WS_VISIBLE, CRect(160, 0, 300, 100), &host, 41));
  for (const char* line : {"third", "first", "second"}) log.InsertString(log.GetCount(), QString::fromLatin1(line));
  log.GetText(0, text);
  EXPECT_EQ(text, QStringLiteral("third"));
  // Three lines leave 0 to 3 as places to insert, so 7 is refused; the count of 2 after the
  // deletion below shows that nothing was added.
  EXPECT_EQ(log.InsertString(7, QStringLiteral("x")), LB_ERR);
  EXPECT_EQ(log.SetItemData(1, 0xABCDEF), 0);
  EXPECT_EQ(log.GetItemData(1), 0xABCDEFu);
  EXPECT_EQ(log.GetCurSel(), LB_ERR);
  EXPECT_EQ(log.SetCurSel(2), 2);
  EXPECT_EQ(log.GetCurSel(), 2);
  // Returns how many lines are left. The selection stays with its line, whose index drops from 2
  // to 1.
  EXPECT_EQ(log.DeleteString(0), 2);
  EXPECT_EQ(log.GetCurSel(), 1);
  log.ResetContent();
  EXPECT_EQ(log.GetCount(), 0);
}

TEST(ListBox, OnlyTheUsersSelectionIsReported) {
  ListHost host;
  ASSERT_TRUE(MakeHost(host));
  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 150, 100), &host, 42));
  list.AddString(QStringLiteral("one"));
  list.AddString(QStringLiteral("two"));
  list.SetCurSel(0);
  EXPECT_EQ(host.Count(42, LBN_SELCHANGE), 0u);
  auto* view = static_cast<QListWidget*>(list.GetWidget());
  const QRect second = view->visualItemRect(view->item(1));
  // visualItemRect is given in the viewport's coordinates, so the click has to go to the viewport
  // and not to the list widget around it.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
  EXPECT_EQ(list.GetCurSel(), 1);
  EXPECT_EQ(host.Count(42, LBN_SELCHANGE), 1u);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
  EXPECT_EQ(host.Count(42, LBN_DBLCLK), 1u);
}

TEST(ComboBox, DropListLinesAndTheUsersChoice) {
  ListHost host;
  ASSERT_TRUE(MakeHost(host));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_DISABLENOSCROLL,
                           CRect(0, 0, 150, 24), &host, 50));
  EXPECT_FALSE(static_cast<QComboBox*>(combo.GetWidget())->isEditable());
  for (const char* size : {"大", "中", "小"}) combo.AddString(QString::fromUtf8(size));
  EXPECT_EQ(combo.GetCount(), 3);
  // Filling the control chooses nothing, whereas a plain QComboBox would by default take the first
  // line on its own.
  EXPECT_EQ(combo.GetCurSel(), CB_ERR);
  EXPECT_EQ(combo.SetCurSel(1), 1);
  EXPECT_EQ(combo.GetWindowText(), QString::fromUtf8("中"));
  EXPECT_EQ(host.Count(50, CBN_SELCHANGE), 0u);
  combo.SetItemData(2, 77);
  EXPECT_EQ(combo.GetItemData(2), 77u);
  EXPECT_EQ(combo.SetExtendedUI(TRUE), CB_OKAY);
  EXPECT_TRUE(combo.GetExtendedUI());
  // The selection changes as SetCurSel would change it, from 1 to 2, but by a key, and so it is
  // reported.
  QTest::keyClick(combo.GetWidget(), Qt::Key_Down);
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(host.Count(50, CBN_SELCHANGE), 1u);
  // -1 clears the selection and returns CB_ERR even though it did what was asked.
  EXPECT_EQ(combo.SetCurSel(-1), CB_ERR);
  EXPECT_EQ(combo.GetCurSel(), CB_ERR);

  CComboBox sorted;
  ASSERT_TRUE(sorted.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 30, 150, 54), &host, 51));
  for (const char* face : {"Sans", "mono", "Serif"}) sorted.AddString(QString::fromLatin1(face));
  QString first;
  sorted.GetLBText(0, first);
  // Without regard to case the order is mono, Sans, Serif; by character code the capitals would
  // come first.
  EXPECT_EQ(first, QStringLiteral("mono"));
  // SelectString matches the start of a line, FindStringExact the whole of it; both ignore case.
  EXPECT_EQ(sorted.SelectString(-1, QStringLiteral("se")), 2);
  EXPECT_EQ(sorted.FindStringExact(-1, QStringLiteral("sans")), 1);
}

// The height given to a drop-down combo box is its list's: the window itself is as tall as its
// selection field, however it is made or sized. A simple one keeps the height asked for.
TEST(ComboBox, DropDownKindsAreAsTallAsTheirField) {
  ListHost host;
  ASSERT_TRUE(MakeHost(host));
  // Measured on a live combo box, since the height depends on the style and font in use.
  const int field = QComboBox().sizeHint().height();
  const struct {
    DWORD kind;
    int askedHeight;
    int height;
  } cases[] = {
      {CBS_DROPDOWNLIST, 190, field},
      {CBS_DROPDOWN, 130, field},
      {CBS_DROPDOWNLIST, 18, 18},  // a skin's smaller field stays as laid out
      {CBS_SIMPLE, 130, 130},
  };
  int id = 60;
  for (const auto& c : cases) {
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | c.kind, CRect(5, 5, 105, 5 + c.askedHeight), &host, ++id));
    CRect rect;
    combo.GetWindowRect(&rect);
    EXPECT_EQ(rect.Height(), c.height) << c.kind << " " << c.askedHeight;
    EXPECT_EQ(rect.Width(), 100);
    combo.MoveWindow(0, 0, 120, c.askedHeight + 40);
    combo.GetWindowRect(&rect);
    // The case made 18 high now asks for 18 + 40 = 58 and gets the smaller of 58 and the field's
    // height: a drop-down kind may be lower than its field but does not grow past it.
    EXPECT_EQ(rect.Height(), c.kind == CBS_SIMPLE ? c.askedHeight + 40 : std::min(c.askedHeight + 40, field))
        << c.kind;
    EXPECT_EQ(rect.Width(), 120);
  }
}

// A style sheet that styles the drop-down button without a picture for its arrow (as the skin's
// does) still leaves the arrow on the control; while nothing is chosen the field shows its cue.
TEST(ComboBox, KeepsItsArrowUnderAStyleSheetAndShowsItsCue) {
  ListHost host;
  ASSERT_TRUE(MakeHost(host));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 150, 24), &host, 70));
  auto* face = static_cast<QComboBox*>(combo.GetWidget());
  face->setStyleSheet(QStringLiteral("QComboBox { background: #ffffff; color: #000000; border: 1px solid #808080; }"
                                     "QComboBox::drop-down { border: none; width: 18px; }"));
  const QImage shown = face->grab().toImage();
  QStyleOptionComboBox option;
  option.initFrom(face);
  option.subControls = QStyle::SC_All;
  // Asked of the widget's own style, which the style sheet has changed, so that the search covers
  // the place where the arrow belongs now.
  const QRect arrow = face->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, face);
  ASSERT_FALSE(arrow.isEmpty());
  int dark = 0;
  // On the white background a pixel darker than 128 points to the arrow; the border's #808080 has
  // a grey value of exactly 128 and does not count.
  for (int y = arrow.top(); y <= arrow.bottom(); ++y)
    for (int x = arrow.left(); x <= arrow.right(); ++x) dark += qGray(shown.pixel(x, y)) < 128;
  EXPECT_GT(dark, 3);

  EXPECT_TRUE(SetComboCueBanner(combo, QString::fromUtf8("微软雅黑")));
  EXPECT_EQ(GetComboCueBanner(combo), QString::fromUtf8("微软雅黑"));
  EXPECT_EQ(face->placeholderText(), QString::fromUtf8("微软雅黑"));
}

// Notes the owner-drawn items it draws.
class SortHeader : public CHeaderCtrl {
 public:
  std::vector<UINT> drawn;
  // A header asks its parent to draw such items, so this is reached when the request is reflected
  // back to the control.
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    EXPECT_EQ(item->CtlType, ODT_HEADER);
    drawn.push_back(item->itemID);
  }
};

TEST(Header, ItemsWidthsOwnerDrawingAndNotifications) {
  ListHost host;
  ASSERT_TRUE(MakeHost(host));
  SortHeader header;
  ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS, CRect(0, 0, 400, 24), &host, 60));
  HDITEM item{};
  item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM;
  item.cxy = 0;
  item.fmt = HDF_LEFT;
  EXPECT_EQ(header.InsertItem(0, &item), 0);  // a hidden first column of width 0
  item.cxy = 122;
  item.pszText = QStringLiteral("Title of the song");
  item.fmt = HDF_CENTER | HDF_OWNERDRAW;
  item.lParam = 5;
  EXPECT_EQ(header.InsertItem(9, &item), 1);  // past the end: appended
  EXPECT_EQ(header.GetItemCount(), 2);

  HDITEM read{};
  read.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM;
  read.cchTextMax = 6;
  ASSERT_TRUE(header.GetItem(1, &read));
  EXPECT_EQ(read.cxy, 122);
  EXPECT_EQ(read.pszText, QStringLiteral("Title"));  // cut to cchTextMax - 1
  EXPECT_EQ(read.fmt, HDF_CENTER | HDF_OWNERDRAW);
  EXPECT_EQ(read.lParam, 5);
  CRect rect;
  ASSERT_TRUE(header.GetItemRect(1, &rect));
  // Starts at 0 because the column before it has width 0.
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.Width(), 122);
  EXPECT_TRUE(host.notifies.empty());  // the program's own changes report nothing

  // Grabbing paints the header at once, so the drawing requests have come in by the time drawn is
  // read.
  header.GetWidget()->grab();
  EXPECT_EQ(header.drawn, (std::vector<UINT>{1}));  // only the owner-drawn item, reflected

  auto* view = static_cast<QHeaderView*>(header.GetWidget());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
  ASSERT_FALSE(host.notifies.empty());
  EXPECT_EQ(host.notifies.back(), std::make_pair(HDN_ITEMCLICK, 1));
  // A width of 90 still leaves x = 60 inside the item for the right click that follows.
  view->resizeSection(1, 90);  // as a drag would
  EXPECT_EQ(host.notifies.back(), std::make_pair(HDN_ITEMCHANGED, 1));
  QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(60, 10));
  EXPECT_EQ(host.notifies.back().first, NM_RCLICK);
  EXPECT_TRUE(header.DeleteItem(0));
  EXPECT_EQ(header.GetItemCount(), 1);
}

}  // namespace
}  // namespace wintest
