// The navigation tree: clicks on headers and items and what they broadcast, Select, command
// items, removal, finding, scrolling, and renaming with its refusals.

#include <QTest>
#include <array>
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "media/NodeTypes.h"
#include "media/VTCommonNode.h"
#include "platform/win/MessageRecorder.h"
#include "platform/win/ServiceHooks.h"
#include "ui/DirectUIHost.h"
#include "ui/InPlaceEdit2.h"
#include "ui/VTSkinEngine.h"
#include "ui/WndDirectUI.h"

using namespace controlstest;

namespace {

// Drives a navigation tree with sent mouse messages and direct calls, and checks what reaches its
// two partners. Selections go to the host interface, which TreeOwner records; renames go as a
// message to the application's main window, for which some tests install RenameController. The
// fixture builds a node hierarchy and mirrors it as groups, items and sub-items. Row positions
// come from painting, so Grab must run before coordinates are read. This width is used both to
// create the tree and to find the header button near its right edge.
constexpr int kWidth = 200;

// The path is held by value, so later renumbering in the tree does not change what was recorded.
// The node is only a reference.
struct Broadcast {
  DirectUIPath path;
  IVTNode* node;
};

// The main window's side of the tree: the broadcasts it relays and the menus it opens.
class TreeOwner : public HostWindow, public IDirectUIHost {
 public:
  std::vector<Broadcast> broadcasts;
  std::vector<CDirectUIItem*> menus;

  // The message carries pointers: wParam to the path, lParam to the node. The path is copied
  // during the call, and messages other than the selection are dropped.
  void SendToViews(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_VT_NODE_SELECTED) {
      broadcasts.push_back({*reinterpret_cast<DirectUIPath*>(wParam), reinterpret_cast<IVTNode*>(lParam)});
    }
  }
  void OnTreeNodeMenu(CDirectUIItem* item) override { menus.push_back(item); }
  // The receiver of a drop handle has to free it, and DragFinish does that.
  void AddDroppedFiles(HDROP drop) override { ::DragFinish(drop); }
};

// The controller: keeps each rename it is sent.
class RenameController : public CWnd {
 public:
  std::vector<std::pair<IVTNode*, QString>> renames;

 protected:
  // wParam is the node and lParam points to the new name, which is copied here. The node itself is
  // not renamed, so a changed name in the tree cannot come from this handler.
  afx_msg LRESULT OnRename(WPARAM wParam, LPARAM lParam) {
    renames.emplace_back(reinterpret_cast<IVTNode*>(wParam), *reinterpret_cast<const QString*>(lParam));
    return 1;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RenameController, CWnd)
  ON_MESSAGE(WM_VT_RENAME_NODE, &RenameController::OnRename)
END_MESSAGE_MAP()

CVTCommonNode* Node(const QString& name, int type, IVTNode* parent = nullptr) {
  auto* node = new CVTCommonNode;
  node->SetName(name);
  node->SetType(type);
  if (parent) {
    // The link is made in both directions: the parent's child list and the child's parent pointer
    // are set separately.
    parent->AddChild(node);
    node->SetParent(parent);
  }
  return node;
}

class TreeTest : public testing::Test {
 protected:
  // The AddGroup, AddItem and AddSubItem checks pin the index given to each entry: groups 0 to 2,
  // with items and sub-items counted from 0 within their parent. The tests address entries by
  // these numbers, so a new entry belongs after the existing ones or the tests must be adjusted.
  void SetUp() override {
    // The configuration and the skin engine are singletons, so these settings outlast the fixture
    // and are made anew for each test.
    CVTConf::GetInstance()->m_strSkinPath = SkinFolder();
    CVTSkinEngine::GetInstance()->ApplyTheme(0);
    ASSERT_TRUE(owner.CreateHost(CRect(0, 0, 400, 500)));
    library.reset(Node(QStringLiteral("Library"), NODE_GROUP_SAVED));
    playlists.reset(Node(QStringLiteral("Playlists"), NODE_PLAYLISTS_ROOT));
    service.reset(Node(QStringLiteral("Service"), NODE_GROUP_UNSAVED));
    all = Node(QStringLiteral("All songs"), NODE_ALL_LOCAL, library.get());
    recent = Node(QStringLiteral("Recent"), NODE_CONDITION_LIST, library.get());
    day = Node(QStringLiteral("Day"), NODE_CONDITION_LIST, recent);
    week = Node(QStringLiteral("Week"), NODE_CONDITION_LIST, recent);
    mine = Node(QStringLiteral("Mine"), NODE_USER_PLAYLIST, playlists.get());
    favourites = Node(QStringLiteral("Favourites"), NODE_USER_PLAYLIST, playlists.get());
    newList = Node(QStringLiteral("New list"), NODE_NEW_PLAYLIST, playlists.get());

    tree.SetHost(&owner);
    ASSERT_TRUE(tree.Create(CRect(0, 0, kWidth, 400), &owner, 1067));
    tree.SetHeaderBitmap(SkinFolder() + QStringLiteral("tree_header.bmp"));
    // The groups differ in the third argument, the header button: off for Library and Service, on
    // for Playlists.
    EXPECT_EQ(tree.AddGroup(QStringLiteral("Library"), library.get(), FALSE, -1, 0), 0);
    EXPECT_EQ(tree.AddGroup(QStringLiteral("Playlists"), playlists.get(), TRUE, -1, 0), 1);
    EXPECT_EQ(tree.AddGroup(QStringLiteral("Service"), service.get(), FALSE, -1, 0), 2);
    EXPECT_EQ(tree.AddItem(0, QStringLiteral("All songs"), all, 5, -1), 0);
    EXPECT_EQ(tree.AddItem(0, QStringLiteral("Recent"), recent, 6, -1), 1);
    EXPECT_EQ(tree.AddSubItem(0, 1, QStringLiteral("Day"), day, 7), 0);
    EXPECT_EQ(tree.AddSubItem(0, 1, QStringLiteral("Week"), week, 7), 1);
    EXPECT_EQ(tree.AddItem(1, QStringLiteral("Mine"), mine, 4, -1), 0);
    EXPECT_EQ(tree.AddItem(1, QStringLiteral("Favourites"), favourites, 4, -1), 1);
    // The last argument is a command message. A click on this entry sends it to the owner instead
    // of broadcasting a selection; the other entries pass -1.
    EXPECT_EQ(tree.AddItem(1, QStringLiteral("New list"), newList, 8, WM_VT_NEW_PLAYLIST), 2);
    // A group or parent item that does not exist gives -1, and nothing is added.
    EXPECT_EQ(tree.AddItem(7, QStringLiteral("Nowhere"), nullptr, 4, -1), -1);
    EXPECT_EQ(tree.AddSubItem(0, 9, QStringLiteral("Nowhere"), nullptr, 4), -1);
    Grab(tree);  // lays the entries out
  }
  // The window goes first, because the nodes are declared after the tree and are therefore freed
  // before the tree object. The main window pointer is cleared because the rename tests set it to
  // a controller local to the test body, which no longer exists here.
  void TearDown() override {
    tree.DestroyWindow();
    AfxGetApp()->m_pMainWnd = nullptr;
  }

  // Client points of the parts of a header, by group top (content coordinates).
  static CPoint LeftArea(int top) { return CPoint(8, top + 10); }
  static CPoint Title(int top) { return CPoint(60, top + 10); }
  // 24 pixels in from the right edge, so x is 176 for the 200 pixel tree.
  static CPoint HeaderButton(int top) { return CPoint(kWidth - 24, top + 10); }
  // Read it again after every click that opens or closes a group: the headers below move with the
  // rows above them.
  int GroupTop(int group) { return tree.GetGroup(group)->HeaderRect().top; }
  // Valid only once the item has been laid out, so its group must be open and painted. The point
  // is in content coordinates, which equal client coordinates while nothing is scrolled.
  CPoint RowOf(CDirectUIItem* item) {
    const CRect row = item->GetRowRect();
    return CPoint(row.left + 30, row.CenterPoint().y);
  }
  // The move comes first so that the tree knows what is under the pointer when the press arrives.
  // The final Grab lays the entries out again, since the click may have opened or closed
  // something.
  void ClickAt(CPoint point, UINT down = WM_LBUTTONDOWN) {
    tree.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
    tree.SendMessage(down, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    Grab(tree);
  }
  // Looked up afresh on each call, because a refused name destroys the edit and opens another. It
  // is null when no rename is in progress.
  CWnd* RenameEdit() { return tree.GetDlgItem(CDirectUIItem::kRenameEditId); }

  TreeOwner owner;
  CWndDirectUI tree;
  // Only the three roots are held here. The plain pointers below refer to nodes hanging under
  // them.
  std::unique_ptr<IVTNode> library, playlists, service;
  IVTNode *all, *recent, *day, *week, *mine, *favourites, *newList;
};

TEST(TreeEmpty, PaintsOnlyTheBackgroundAndNeedsNoScrollBarAboveFourPixels) {
  HostWindow host;
  ASSERT_TRUE(host.CreateHost(CRect(0, 0, 300, 300)));
  CWndDirectUI empty;
  ASSERT_TRUE(empty.Create(CRect(0, 0, 120, 80), &host, 1));
  const QImage shot = Grab(empty);
  const QColor background = Colour(GetSkinColor(COLOR_MENUBAR));
  // Two opposite corners and the middle; 119,79 is the last pixel of a 120 by 80 client area.
  for (const QPoint p : {QPoint(0, 0), QPoint(60, 40), QPoint(119, 79)}) EXPECT_EQ(shot.pixelColor(p), background);
  EXPECT_FALSE(empty.GetStyle() & WS_VSCROLL);
  empty.MoveWindow(0, 0, 120, 3);
  // Paints at the new height before the style is read, so that the check sees the layout for 3
  // pixels.
  Grab(empty);
  EXPECT_TRUE(empty.GetStyle() & WS_VSCROLL) << "3 pixels are less than the 4 an empty tree needs";
}

TEST_F(TreeTest, GroupHeadersExpandSelectAndBroadcast) {
  EXPECT_TRUE(tree.GetGroup(1)->IsCollapsed()) << "groups start collapsed";
  // The left part of a header opens the group, selects it and broadcasts it in one click. A
  // group's path has -1 as its item.
  ClickAt(LeftArea(GroupTop(1)));
  EXPECT_FALSE(tree.GetGroup(1)->IsCollapsed());
  EXPECT_TRUE(tree.GetGroup(1)->IsSelected());
  ASSERT_EQ(owner.broadcasts.size(), 1u);
  EXPECT_EQ(owner.broadcasts[0].path.nGroup, 1);
  EXPECT_EQ(owner.broadcasts[0].path.nItem, -1);
  EXPECT_EQ(owner.broadcasts[0].node, playlists.get());

  // The header button of group 0 is off, yet a click there counts as one: nothing changes and
  // the group selected last is broadcast again.
  ClickAt(HeaderButton(GroupTop(0)));
  EXPECT_TRUE(tree.GetGroup(0)->IsCollapsed());
  ASSERT_EQ(owner.broadcasts.size(), 2u);
  EXPECT_EQ(owner.broadcasts[1].node, playlists.get());

  // A title click flips and selects; its double click flips back and stays selected.
  const CPoint title = Title(GroupTop(2));
  // Sent by hand instead of through ClickAt, so that the state between press and double click can
  // be checked. The group has already opened at the press, before any release.
  tree.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(title.x, title.y));
  tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(title.x, title.y));
  EXPECT_FALSE(tree.GetGroup(2)->IsCollapsed());
  tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(title.x, title.y));
  EXPECT_TRUE(tree.GetGroup(2)->IsCollapsed());
  EXPECT_TRUE(tree.GetGroup(2)->IsSelected());
  EXPECT_FALSE(tree.GetGroup(1)->IsSelected());
  EXPECT_EQ(owner.broadcasts.back().node, service.get());
}

// A header button click repeats the broadcast of the last selected group; with none selected there
// is nothing to repeat, and the group stays closed.
TEST_F(TreeTest, AHeaderButtonBroadcastsNothingBeforeAnyGroupWasSelected) {
  ClickAt(HeaderButton(GroupTop(1)));
  EXPECT_TRUE(owner.broadcasts.empty());
  EXPECT_TRUE(tree.GetGroup(1)->IsCollapsed());
}

TEST_F(TreeTest, ItemClicksBroadcastAndCommandItemsSendTheirMessage) {
  win::test::MessageRecorder recorder(owner.m_hWnd);
  recorder.Only({WM_VT_NEW_PLAYLIST});
  ClickAt(LeftArea(GroupTop(1)));
  // Opening the group was a broadcast of its own; it is dropped so that the counts below start
  // from zero.
  owner.broadcasts.clear();
  CDirectUIItem* favouritesItem = tree.GetGroup(1)->GetItem(1);
  ClickAt(RowOf(favouritesItem));
  ASSERT_EQ(owner.broadcasts.size(), 1u);
  EXPECT_EQ(owner.broadcasts[0].node, favourites);
  EXPECT_EQ(owner.broadcasts[0].path.nGroup, 1);
  EXPECT_EQ(owner.broadcasts[0].path.nItem, 1);
  EXPECT_EQ(owner.broadcasts[0].path.nSubItem, -1);
  EXPECT_TRUE(favouritesItem->IsSelected());
  EXPECT_FALSE(tree.GetGroup(1)->IsSelected()) << "the group's flag goes, its reference stays";

  ClickAt(RowOf(tree.GetGroup(1)->GetItem(2)));
  ASSERT_EQ(recorder.Count(WM_VT_NEW_PLAYLIST), 1u);
  // The command carries the entry's place: group 1 in wParam, item 2 in lParam.
  EXPECT_EQ(recorder.Last(WM_VT_NEW_PLAYLIST)->wParam, 1u);
  EXPECT_EQ(recorder.Last(WM_VT_NEW_PLAYLIST)->lParam, 2);
  EXPECT_EQ(owner.broadcasts.size(), 1u) << "the new-list entry broadcasts no selection";

  // Right button: the host's menu for the item under the pointer.
  const CPoint mineRow = RowOf(tree.GetGroup(1)->GetItem(0));
  // The release carries no item, so the move beforehand puts the pointer on the row whose menu is
  // expected.
  tree.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(mineRow.x, mineRow.y));
  tree.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(mineRow.x, mineRow.y));
  ASSERT_EQ(owner.menus.size(), 1u);
  EXPECT_EQ(owner.menus[0]->GetNode(), mine);
}

// A quick click: the window system delivers the press with no move to its point before it.
TEST_F(TreeTest, APressWithNoMoveBeforeItSelectsTheItemUnderIt) {
  ClickAt(LeftArea(GroupTop(1)));
  CDirectUIItem* mineItem = tree.GetGroup(1)->GetItem(0);
  CDirectUIItem* favouritesItem = tree.GetGroup(1)->GetItem(1);
  // Runs once with the pointer left on a header and once with it left on another item. In both
  // cases the press must select the item at its own point and not the one last hovered.
  for (CDirectUIItem* hoveredBefore : {static_cast<CDirectUIItem*>(nullptr), favouritesItem}) {
    SCOPED_TRACE(hoveredBefore ? "the pointer rested on another item" : "the pointer came from outside");
    // Takes the selection away from the item and leaves the pointer on a header. It also flips
    // group 0, open in the first pass and closed in the second, which shifts the rows of group 1;
    // the row points are therefore computed after it.
    ClickAt(Title(GroupTop(0)));
    if (hoveredBefore) {
      const CPoint rest = RowOf(hoveredBefore);
      tree.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rest.x, rest.y));
    }
    owner.broadcasts.clear();
    const QPoint at(RowOf(mineItem).x, RowOf(mineItem).y);
    // The press goes to the widget itself, without the WM_MOUSEMOVE that ClickAt would send first.
    QTest::mousePress(tree.GetClientWidget(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(tree.GetClientWidget(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(mineItem->IsSelected());
    EXPECT_FALSE(favouritesItem->IsSelected());
    ASSERT_EQ(owner.broadcasts.size(), 1u);
    EXPECT_EQ(owner.broadcasts[0].node, mine);
  }
}

TEST_F(TreeTest, SelectExpandsTheItemButNotItsGroup) {
  // The path gives group, item and sub-item, with -1 for a level not used. Selecting Recent opens
  // its own sub-items but leaves group 0 closed, so the selected row need not be visible.
  tree.Select(DirectUIPath{0, 1, -1, QString()});
  CDirectUIItem* recentItem = tree.GetGroup(0)->GetItem(1);
  EXPECT_FALSE(recentItem->IsCollapsed());
  EXPECT_TRUE(tree.GetGroup(0)->IsCollapsed());
  EXPECT_TRUE(recentItem->IsSelected());
  ASSERT_EQ(owner.broadcasts.size(), 1u);
  EXPECT_EQ(owner.broadcasts[0].node, recent);

  // Sub-item 1 of Recent is Week. Selecting it takes the flag from its parent item.
  tree.Select(DirectUIPath{0, 1, 1, QString()});
  ASSERT_EQ(owner.broadcasts.size(), 2u);
  EXPECT_EQ(owner.broadcasts[1].node, week);
  EXPECT_EQ(owner.broadcasts[1].path.nSubItem, 1);
  EXPECT_FALSE(recentItem->IsSelected());

  tree.Select(DirectUIPath{0, -1, -1, QString()});
  ASSERT_EQ(owner.broadcasts.size(), 3u);
  EXPECT_EQ(owner.broadcasts[2].node, library.get());
  EXPECT_FALSE(tree.GetGroup(0)->IsSelected()) << "Select does not set a group's flag";

  // A path that fails at any level, be it a negative or too large group, item 9 or sub-item 7, is
  // ignored as a whole: there is no fallback to the valid part and no broadcast.
  for (const DirectUIPath& nothing : {DirectUIPath{-1, 0, -1, QString()}, DirectUIPath{5, -1, -1, QString()},
                                      DirectUIPath{0, 9, -1, QString()}, DirectUIPath{0, 1, 7, QString()}}) {
    tree.Select(nothing);
  }
  EXPECT_EQ(owner.broadcasts.size(), 3u);
}

TEST_F(TreeTest, FindsEntriesByNodeNameAndPoint) {
  // Starting from 0 proves that the -1 results are written by FindNode and not left over.
  int g = 0, i = 0, s = 0;
  tree.FindNode(week, g, i, s);
  EXPECT_EQ((std::array<int, 3>{g, i, s}), (std::array<int, 3>{0, 1, 1}));
  tree.FindNode(playlists.get(), g, i, s);
  // A group's node is found with -1 for item and sub-item.
  EXPECT_EQ((std::array<int, 3>{g, i, s}), (std::array<int, 3>{1, -1, -1}));
  tree.FindNode(nullptr, g, i, s);
  EXPECT_EQ(g, -1);
  // Day lies two levels down in a closed group and is still found. The search is case-sensitive,
  // and a group number that does not exist gives null.
  ASSERT_NE(tree.FindItemByName(0, QStringLiteral("Day")), nullptr) << "collapsing is ignored";
  EXPECT_EQ(tree.FindItemByName(0, QStringLiteral("Day"))->GetNode(), day);
  EXPECT_EQ(tree.FindItemByName(0, QStringLiteral("day")), nullptr);
  EXPECT_EQ(tree.FindItemByName(3, QStringLiteral("Day")), nullptr);

  ClickAt(LeftArea(GroupTop(1)));
  CDirectUIItem* mineItem = tree.GetGroup(1)->GetItem(0);
  EXPECT_EQ(tree.ItemFromPoint(RowOf(mineItem)), mineItem);
  EXPECT_EQ(tree.NodeFromPoint(RowOf(mineItem)), mine);
  // A point on a header has no item but does have a node, the group's own. Below the last entry
  // there is neither.
  EXPECT_EQ(tree.ItemFromPoint(Title(GroupTop(1))), nullptr);
  EXPECT_EQ(tree.NodeFromPoint(Title(GroupTop(1))), playlists.get());
  EXPECT_EQ(tree.NodeFromPoint(CPoint(10, 390)), nullptr);
}

TEST_F(TreeTest, RemovedEntriesKeepTheirRecordsAndCollapsedOnesStay) {
  // Removing an item from a closed group does nothing, so Library still has its two items.
  tree.RemoveEntry(DirectUIPath{0, 0, -1, QString()});  // group 0 is collapsed
  EXPECT_EQ(tree.GetGroup(0)->ItemCount(), 2);
  ClickAt(LeftArea(GroupTop(1)));
  CDirectUIItem* mineItem = tree.GetGroup(1)->GetItem(0);
  ClickAt(RowOf(mineItem));
  // Keeps a reference into the item's record across the removal, to show that the record outlives
  // the entry's place in the tree.
  DirectUIPath& record = mineItem->Path();
  tree.RemoveEntry(DirectUIPath{1, 0, -1, QString()});
  EXPECT_EQ(tree.GetGroup(1)->ItemCount(), 2);
  // The removed item was the selected one, so the tree must no longer point to it.
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  EXPECT_EQ(record.strName, QStringLiteral("Mine")) << "the record of a removed entry stays readable";
  Grab(tree);
  // Favourites had number 1 and is now the first item, so its record must say 0 after the paint.
  EXPECT_EQ(tree.GetGroup(1)->GetItem(0)->Path().nItem, 0) << "the paint renumbers the others";
  // Unlike an item in a closed group, a whole group is removed even though it is closed.
  tree.RemoveEntry(DirectUIPath{2, -1, -1, QString()});
  EXPECT_EQ(tree.GetGroupCount(), 2);
}

TEST_F(TreeTest, TheWheelScrollsARowAndTheArrowsAPixel) {
  // 60 pixels are too few for two open groups, which brings up the scroll bar.
  tree.MoveWindow(0, 0, kWidth, 60);
  ClickAt(LeftArea(GroupTop(0)));
  ClickAt(LeftArea(GroupTop(1)));
  Grab(tree);
  ASSERT_TRUE(tree.GetStyle() & WS_VSCROLL);
  // One notch towards the user scrolls by 24 pixels. A line step then adds a single pixel, giving
  // 25.
  tree.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(tree.GetScrollPos(SB_VERT), 24);
  tree.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(tree.GetScrollPos(SB_VERT), 25);
  tree.SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
  // A page step is seven eighths of the menu height, rounded by MulDiv. With a height of 19 that
  // is 16.6, so 17, and the position becomes 25 - 17 = 8.
  EXPECT_EQ(tree.GetScrollPos(SB_VERT), 25 - ::MulDiv(::GetSystemMetrics(SM_CYMENU), 7, 8));
  // A point of the window is searched scrolled.
  CDirectUIItem* favouritesItem = tree.GetGroup(1)->GetItem(1);
  const CPoint content = RowOf(favouritesItem);
  // The row's content point is moved up by about the scroll offset to get a window point. The menu
  // height can shift the offset a little, and starting at the row's centre leaves room for that.
  EXPECT_EQ(tree.ItemFromPoint(CPoint(content.x, content.y - 8)), favouritesItem);
}

TEST_F(TreeTest, ANewListIsInsertedSelectedAndOpenForRenaming) {
  RenameController controller;
  ASSERT_TRUE(controller.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
  // Renames are sent to the application's main window, so the controller has to take that place
  // before one is committed.
  AfxGetApp()->m_pMainWnd = &controller;
  ClickAt(LeftArea(GroupTop(1)));
  owner.broadcasts.clear();
  IVTNode* created = Node(QStringLiteral("New play list"), NODE_USER_PLAYLIST, playlists.get());
  // The result is 3 although the new entry sits at 2, the requested position, as the next line
  // shows. Do not take the return value as the entry's index.
  EXPECT_EQ(tree.InsertItemAndRename(1, 2, QStringLiteral("New play list"), 4, created, -1), 3);
  CDirectUIItem* item = tree.GetGroup(1)->GetItem(2);
  ASSERT_EQ(item->GetNode(), created);
  // The count is a lower bound, since inserting both selects and clicks the entry; only the last
  // broadcast has to name the new node.
  ASSERT_GE(owner.broadcasts.size(), 2u) << "selected, then clicked";
  EXPECT_EQ(owner.broadcasts.back().node, created);
  ASSERT_NE(RenameEdit(), nullptr);
  EXPECT_EQ(RenameEdit()->GetWindowText(), QStringLiteral("New play list"));

  // Escape: the old name, nothing for the controller.
  RenameEdit()->SetWindowText(QStringLiteral("Other"));
  // The focus may arrive only through the message loop, so messages are pumped until the edit has
  // it and the key is sent after that.
  ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == RenameEdit(); }));
  QTest::keyClick(RenameEdit()->GetWidget(), Qt::Key_Escape);
  EXPECT_EQ(RenameEdit(), nullptr);
  EXPECT_EQ(item->GetName(), QStringLiteral("New play list"));
  EXPECT_TRUE(controller.renames.empty());

  // Enter commits: the controller renames the node.
  item->BeginRename(item->GetName(), 0);
  ASSERT_NE(RenameEdit(), nullptr);
  RenameEdit()->SetWindowText(QStringLiteral("Road songs"));
  ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == RenameEdit(); }));
  QTest::keyClick(RenameEdit()->GetWidget(), Qt::Key_Return);
  ASSERT_EQ(controller.renames.size(), 1u);
  EXPECT_EQ(controller.renames[0].first, created);
  EXPECT_EQ(controller.renames[0].second, QStringLiteral("Road songs"));
  // The controller only records the request, so the tree itself has put the new name on the item.
  EXPECT_EQ(item->GetName(), QStringLiteral("Road songs"));
  EXPECT_EQ(item->Path().strName, QStringLiteral("New play list")) << "the record keeps the name it was added with";
  controller.DestroyWindow();
}

// The main menu's new list comes while the play lists' group may be collapsed: the group opens
// so that the name can be typed over the new entry.
TEST_F(TreeTest, ANewListInACollapsedGroupOpensItForRenaming) {
  RenameController controller;
  ASSERT_TRUE(controller.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
  AfxGetApp()->m_pMainWnd = &controller;
  // Makes sure of the starting state: without a closed group the test would prove nothing beyond
  // the previous one.
  ASSERT_TRUE(tree.GetGroup(1)->IsCollapsed());
  IVTNode* created = Node(QStringLiteral("New play list"), NODE_USER_PLAYLIST, playlists.get());
  tree.InsertItemAndRename(1, 2, QStringLiteral("New play list"), 4, created, -1);
  EXPECT_FALSE(tree.GetGroup(1)->IsCollapsed());
  ASSERT_NE(RenameEdit(), nullptr);
  EXPECT_EQ(RenameEdit()->GetWindowText(), QStringLiteral("New play list"));
  // Over the new entry's row, laid out, not a box of no size.
  CRect edit;
  RenameEdit()->GetClientRect(&edit);
  // A row in a closed group would have no height, so this shows that the group was laid out before
  // the edit was placed over the row.
  EXPECT_GT(tree.GetGroup(1)->GetItem(2)->GetRowRect().Height(), 0);
  EXPECT_GT(edit.Height(), 0);
  EXPECT_GT(edit.Width(), 0);
  controller.DestroyWindow();
}

TEST_F(TreeTest, AnEmptyOrASiblingsNameIsRefusedAndTheEditReopens) {
  RenameController controller;
  ASSERT_TRUE(controller.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
  AfxGetApp()->m_pMainWnd = &controller;
  ClickAt(LeftArea(GroupTop(1)));
  CDirectUIItem* mineItem = tree.GetGroup(1)->GetItem(0);
  // Declared before the hook, which captures it by reference, so it outlives the hook.
  std::vector<QString> shown;
  // Answers the message box in place of a user and keeps its text; without it the refusal would
  // wait for a click.
  win::test::MessageBoxHook answer([&](const win::test::MessageBoxRequest& request) {
    shown.push_back(request.text);
    return IDOK;
  });
  // The second name belongs to another item of the same group, which is what makes it a duplicate.
  struct Case {
    QString typed;
    QString message;
  } cases[] = {{QString(), g_UIText.NameEmpty}, {QStringLiteral("Favourites"), g_UIText.NameDuplicate}};
  for (const Case& c : cases) {
    shown.clear();
    mineItem->BeginRename(mineItem->GetName(), 0);
    ASSERT_NE(RenameEdit(), nullptr);
    RenameEdit()->SetWindowText(c.typed);
    // Closing the edit commits the text. The refusal shows exactly one box, leaves the item's name
    // alone and opens a new edit holding the old name, not the refused one.
    RenameEdit()->DestroyWindow();  // as a click elsewhere closes it
    ASSERT_EQ(shown, std::vector<QString>{c.message}) << c.typed.toStdString();
    EXPECT_EQ(mineItem->GetName(), QStringLiteral("Mine"));
    ASSERT_NE(RenameEdit(), nullptr) << "the edit opens again";
    EXPECT_EQ(RenameEdit()->GetWindowText(), QStringLiteral("Mine"));
    // Escape closes the reopened edit without checking the name again, so the next case starts
    // with no edit open.
    MSG escape{RenameEdit()->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, POINT{0, 0}};
    RenameEdit()->PreTranslateMessage(&escape);
  }
  EXPECT_TRUE(controller.renames.empty());

  // The unchanged name is the node itself: nothing is sent.
  mineItem->BeginRename(mineItem->GetName(), 0);
  // The typed name equals the item's own, which must not count as a duplicate. It is not a change
  // either, so no rename is sent.
  RenameEdit()->DestroyWindow();
  EXPECT_TRUE(controller.renames.empty());

  // An edit that closes with the tree asks nothing.
  mineItem->BeginRename(mineItem->GetName(), 0);
  // An empty name would bring up the message box on a normal close. Destroying the tree takes the
  // edit with it, and that path must neither ask nor rename.
  RenameEdit()->SetWindowText(QString());
  shown.clear();
  tree.DestroyWindow();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(mineItem->GetName(), QStringLiteral("Mine"));
  EXPECT_TRUE(controller.renames.empty());
  controller.DestroyWindow();
}

}  // namespace
