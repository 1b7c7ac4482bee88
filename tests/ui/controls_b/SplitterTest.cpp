// The splitter: positions from the profile and back, dragging with its limits and Escape, the
// fold button, resizing, the alternative top panes and the bar colour.

#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "common/TestEnv.h"
#include "platform/win/WinApp.h"
#include "ui/SSplitter.h"

using namespace controlstest;

namespace {

// Lays out bare child windows with a CSSplitter and checks where they end up, so most results are
// pane rectangles in the host's client coordinates. The fixture creates the host, Make adds two
// panes and the splitter, and a test then moves the split by SetSplitPos, by sent mouse messages
// or by resizing the splitter window. The split position passes from one splitter to the next
// through the profile, which is written when the window is destroyed. The colour test at the end
// needs no window.
class Pane : public CWnd {
 public:
  BOOL Make(CWnd* parent, UINT id) {
    return CreateEx(0, QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), parent, id);
  }
  // GetWindowRect gives screen coordinates, so they are converted to the parent's client area. The
  // splitter sits at 0,0 in the host, which lets the expected rectangles read as positions inside
  // the splitter too.
  CRect Placed() {
    CRect rect;
    GetWindowRect(&rect);
    GetParent()->ScreenToClient(&rect);
    return rect;
  }
};

class SplitterTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host.CreateHost(CRect(0, 0, 800, 500))); }
  // The panes must exist before Create, which takes their addresses and places them at once. They
  // are children of the host, not of the splitter. The bar width is set before Create so that the
  // first layout already uses it.
  void Make(DWORD mode, int firstMinimum, int secondMinimum, UINT id = 1010, int barWidth = 1) {
    ASSERT_TRUE(first.Make(&host, 1));
    ASSERT_TRUE(second.Make(&host, 2));
    splitter.SetBarWidth(barWidth);
    ASSERT_TRUE(splitter.Create(WS_CHILD | WS_VISIBLE | mode, &host, &first, &second, id, CRect(0, 0, 600, 400),
                                firstMinimum, secondMinimum));
  }
  // Sends press, move and release straight to the splitter's window. With escape set, the key
  // arrives between move and release, so the release still follows a cancelled drag, as it would
  // from a real mouse.
  void Drag(CPoint from, CPoint to, bool escape = false) {
    splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    if (escape) {
      // The key is handed to PreTranslateMessage directly, because SendMessage goes to the window
      // procedure without passing through the message loop's pre-translation.
      MSG key{splitter.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, POINT{0, 0}};
      splitter.PreTranslateMessage(&key);
    }
    splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  }

  // Declared first and so destroyed last, after the splitter, whose window saves its position to
  // the profile when it goes.
  ScopedTestHome home;  // the profile lives in the user folder
  HostWindow host;
  Pane first, second;
  CSSplitter splitter;
};

TEST_F(SplitterTest, FirstStartUsesTwiceTheMinimumsAndTheNextStartRestores) {
  Make(CSSplitter::kVertical, 150, 100);
  EXPECT_EQ(splitter.GetMode(), 1);
  // With no saved position the left pane gets 2 * 150 = 300 pixels; the 1 pixel bar follows, so
  // the right pane starts at 301.
  EXPECT_EQ(first.Placed(), CRect(0, 0, 300, 400));
  EXPECT_EQ(second.Placed(), CRect(301, 0, 600, 400));
  splitter.SetSplitPos(220);
  splitter.DestroyWindow();
  // Destroying the window is what saves the position. The section name joins v for a vertical
  // split with the control id, so two splitters with the same id and direction share one entry.
  EXPECT_EQ(AfxGetApp()->GetProfileInt(QStringLiteral("splt\\init_v1010"), QStringLiteral("VertSplitPos"), -1), 220u);

  CSSplitter again;
  ASSERT_TRUE(again.Create(WS_CHILD | WS_VISIBLE | CSSplitter::kVertical, &host, &first, &second, 1010,
                           CRect(0, 0, 600, 400), 150, 100));
  // 220 comes from the profile; without it the start would be 300 again.
  EXPECT_EQ(again.LeftRect().right, 220) << "a saved position is not clamped";
}

TEST_F(SplitterTest, AHorizontalSplitKeepsTheBottomHeight) {
  Make(CSSplitter::kHorizontal, 30, 47, 1012);
  EXPECT_EQ(splitter.GetMode(), 2);
  // The first position is measured from the bottom: 2 * 47 = 94, and 400 - 94 = 306. The two panes
  // meet at 306, with no gap like the one in the vertical layout.
  EXPECT_EQ(second.Placed(), CRect(0, 306, 600, 400)) << "94 pixels, twice the minimum";
  EXPECT_EQ(first.Placed(), CRect(0, 0, 600, 306));
  splitter.SetSplitPos(250);
  splitter.DestroyWindow();
  // A horizontal split saves the height of the bottom pane, not the split position: 400 - 250 =
  // 150.
  EXPECT_EQ(AfxGetApp()->GetProfileInt(QStringLiteral("splt\\init_h1012"), QStringLiteral("HorizSplitPos"), -1), 150u);
}

// The right limit is the splitter's width less the second minimum, 600 - 100 = 500, and the left
// limit is 150. At width 200 the right limit would be 100, below the left one, and 150 is the
// result.
TEST_F(SplitterTest, DraggingIsClampedByTheMinimumsAndEscapeCancels) {
  struct Case {
    int width;  // of the splitter
    int dragTo;
    int leftEdge;  // of the left pane afterwards
  } cases[] = {
      {600, 400, 400},  // free
      {600, 590, 500},  // stops at the right minimum
      {600, 10, 150},   // and at the left one
      {200, 120, 150},  // narrower than both minimums: the left one wins
  };
  Make(CSSplitter::kVertical, 150, 100);
  for (const Case& c : cases) {
    splitter.MoveWindow(0, 0, c.width, 400);
    // Puts the bar back to 160, so that no case depends on where the previous drag ended.
    splitter.SetSplitPos(160);
    Drag(splitter.VertBarRect().CenterPoint(), CPoint(c.dragTo, 50));
    EXPECT_EQ(first.Placed().right, c.leftEdge) << c.width << " " << c.dragTo;
    // The mouse capture has to be released when the drag ends, or later mouse input would still go
    // to the splitter.
    EXPECT_EQ(GetCapture(), nullptr);
  }
  splitter.MoveWindow(0, 0, 600, 400);
  splitter.SetSplitPos(160);
  Drag(splitter.VertBarRect().CenterPoint(), CPoint(420, 50), true);
  EXPECT_EQ(first.Placed().right, 160) << "Escape leaves the panes where they were";
  // The press lands where the cancelled drag left the pointer. If the bar's hit area had stayed at
  // 420, this would start a drag and move the pane to 300.
  Drag(CPoint(420, 50), CPoint(300, 50));
  EXPECT_EQ(first.Placed().right, 160) << "the bar went back to the panes";
  Drag(splitter.VertBarRect().CenterPoint(), CPoint(300, 50));
  EXPECT_EQ(first.Placed().right, 300);
}

TEST_F(SplitterTest, ResizingKeepsTheLeftWidthOrTheTopHeight) {
  Make(CSSplitter::kVertical, 150, 100);
  splitter.SetSplitPos(260);
  splitter.MoveWindow(0, 0, 700, 300);
  EXPECT_EQ(first.Placed(), CRect(0, 0, 260, 300));
  // The left pane keeps its 260 pixels, and the right one takes the rest after the 1 pixel bar:
  // 261 to 700.
  EXPECT_EQ(second.Placed(), CRect(261, 0, 700, 300));

  CSSplitter horizontal;
  Pane top, bottom;
  ASSERT_TRUE(top.Make(&host, 3));
  ASSERT_TRUE(bottom.Make(&host, 4));
  ASSERT_TRUE(horizontal.Create(WS_CHILD | WS_VISIBLE | CSSplitter::kHorizontal, &host, &top, &bottom, 1012,
                                CRect(0, 0, 600, 400), 30, 47));
  const int topHeight = top.Placed().Height();
  horizontal.MoveWindow(0, 0, 600, 500);
  EXPECT_EQ(top.Placed().Height(), topHeight);
  EXPECT_EQ(bottom.Placed().bottom, 500);
}

// A side panel on the right keeps its width; the left pane takes the gain and gives it back,
// down to its minimum.
TEST_F(SplitterTest, ASplitKeepingTheRightWidthResizesTheLeftPane) {
  // The cases run one after another on the same window, so 700 is reached by shrinking from 900.
  // The left edge moves by the change from 600: 400 + (900 - 600) = 700, then 400 + (700 - 600) =
  // 500.
  Make(CSSplitter::kVertical, 150, 100, 1011, 4);
  splitter.SetKeepRightWidth(TRUE);
  splitter.SetSplitPos(400);
  const int rightWidth = second.Placed().Width();
  struct Case {
    int width;
    int leftEdge;  // of the left pane
  } cases[] = {{900, 400 + 300}, {700, 400 + 100}, {600, 400}, {300, 148}};
  for (const Case& c : cases) {
    splitter.MoveWindow(0, 0, c.width, 400);
    EXPECT_EQ(first.Placed().right, c.leftEdge) << c.width;
    // At 300 the left pane stops at 148, which leaves at most 152 pixels on the right, so the kept
    // width is not expected there.
    if (c.width >= 600) {
      EXPECT_EQ(second.Placed().Width(), rightWidth) << c.width;
    }
    EXPECT_EQ(second.Placed().right, c.width) << c.width;
  }
}

TEST_F(SplitterTest, TheFoldButtonHidesTheRightPaneAndBringsItBackAtItsWidth) {
  Make(CSSplitter::kVertical, 150, 100, 1011, 4);
  splitter.CreateSideButton(SkinFolder());
  CWnd* button = splitter.GetDlgItem(CSSplitter::kSideButtonId);
  ASSERT_NE(button, nullptr);
  // Read before folding, to compare with the width after unfolding.
  const int rightWidth = splitter.GetRightPaneWidth();
  button->SendMessage(BM_CLICK);
  EXPECT_TRUE(splitter.IsRightCollapsed());
  EXPECT_FALSE(second.IsWindowVisible());
  EXPECT_EQ(splitter.LeftRect().right, 600 - 4) << "the bar at the right edge";
  const CRect left = first.Placed();
  Drag(splitter.VertBarRect().CenterPoint(), CPoint(300, 50));
  EXPECT_EQ(first.Placed(), left) << "a folded bar does not move";
  splitter.MoveWindow(0, 0, 700, 400);
  EXPECT_EQ(splitter.LeftRect().right, 700 - 4) << "and stays at the edge";
  // Returns to the starting width before unfolding, so the comparison covers folding alone and not
  // a resize.
  splitter.MoveWindow(0, 0, 600, 400);

  button->SendMessage(BM_CLICK);
  EXPECT_FALSE(splitter.IsRightCollapsed());
  EXPECT_TRUE(second.IsWindowVisible());
  EXPECT_EQ(splitter.GetRightPaneWidth(), rightWidth);
}

TEST_F(SplitterTest, TopPanesByKeyAndTheHiddenBottomPane) {
  Make(CSSplitter::kHorizontal, 30, 47, 1012);
  Pane web;
  ASSERT_TRUE(web.Make(&host, 5));
  splitter.AddTopPane(1, &first, &host);
  splitter.AddTopPane(2, &web, &host);
  splitter.ShowTopPane(2);
  EXPECT_FALSE(first.IsWindowVisible());
  EXPECT_TRUE(web.IsWindowVisible());
  // The pane shown by key takes the place of the one it hides, with the same rectangle that first
  // had: 400 - 94 = 306 high.
  EXPECT_EQ(web.Placed(), CRect(0, 0, 600, 306));
  // An unknown key leaves the current pane visible instead of hiding it with nothing to replace
  // it.
  splitter.ShowTopPane(7);  // no such key
  EXPECT_TRUE(web.IsWindowVisible());

  splitter.HideBottomPane();
  EXPECT_FALSE(second.IsWindowVisible());
  EXPECT_EQ(web.Placed(), CRect(0, 0, 600, 400));
  splitter.ShowTopPane(1);
  EXPECT_EQ(first.Placed(), CRect(0, 0, 600, 400)) << "the whole area while the bottom is hidden";
  // Resizes while the bottom pane is hidden: the top pane must follow the whole client area, and
  // the 94 pixels must survive for the pane's return.
  splitter.MoveWindow(0, 0, 500, 300);
  EXPECT_EQ(first.Placed(), CRect(0, 0, 500, 300));

  splitter.ShowBottomPane();
  EXPECT_TRUE(second.IsWindowVisible());
  // The bottom pane comes back at its old height, now measured from the new lower edge: it covers
  // 206 to 300.
  EXPECT_EQ(second.Placed().Height(), 94);
  EXPECT_EQ(second.Placed().bottom, 300);
}

// The colour is treated as one integer less 0x323232, not as three channels. For 0xF01020 the low
// byte 0x20 - 0x32 borrows and gives EE, the middle one 0x10 - 0x32 - 1 borrows and gives DD, and
// the top one 0xF0 - 0x32 - 1 gives BD. Values not above 0x323232 give 0x323232.
TEST(SplitterColour, TheBarIsTheButtonFaceDarkenedAsOneNumber) {
  struct Case {
    COLORREF face;
    COLORREF bar;
  } cases[] = {
      {0x00F0F0F0, 0x00BEBEBE},  // each byte lowered by 0x32
      {0x00F01020, 0x00BDDDEE},  // borrows between the bytes
      {0x00323232, 0x00323232},  // not above: the floor itself
      {0x00101010, 0x00323232},
  };
  for (const Case& c : cases) EXPECT_EQ(CSSplitter::BarColorFor(c.face), c.bar) << std::hex << c.face;
}

}  // namespace
