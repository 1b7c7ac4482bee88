// The sliding panel: its steps in each direction, its window styles, and the room it makes
// beside the main window's splitter.

#include <gtest/gtest.h>

#include "../controls/ControlsTestSupport.h"
#include "ui/FloatWnd.h"
#include "ui/SSplitter.h"

namespace controlstest {
namespace {

const CRect kFull(100, 80, 300, 230);  // 200 x 150

CRect WindowRect(CWnd& wnd) {
  CRect rect;
  wnd.GetWindowRect(&rect);
  return rect;
}

// At step 2 of 5 the panel shows 80 of its 200 columns or 60 of its 150 rows, and the edge it
// grows from stays put. Growing right keeps left at 100 and ends at 180; sliding from the right
// keeps right at 300 and starts at 220.
TEST(FloatWnd, OpensAndClosesStepByStepInEachDirection) {
  struct Case {
    int direction;
    CRect atStep2;  // 5 steps: 40 pixels of width or 30 of height each
  } cases[] = {
      {CFloatWnd::kGrowRight, CRect(100, 80, 180, 230)},
      {CFloatWnd::kGrowDown, CRect(100, 80, 300, 140)},
      {CFloatWnd::kSlideFromRight, CRect(220, 80, 300, 230)},
      {CFloatWnd::kGrowUp, CRect(100, 170, 300, 230)},
  };
  HostWnd owner;
  for (const Case& c : cases) {
    CFloatWnd panel;
    ASSERT_TRUE(panel.CreatePanel(kFull, &owner, c.direction, 5));
    EXPECT_FALSE(panel.IsWindowVisible());
    EXPECT_EQ(panel.RectAtStep(2), c.atStep2) << c.direction;
    EXPECT_EQ(panel.RectAtStep(5), kFull) << c.direction;
    panel.Open();
    EXPECT_TRUE(panel.IsWindowVisible());
    // The step shown is one behind the number of ticks: the third tick shows step 2 and the sixth
    // shows step 5, the full rectangle.
    for (int tick = 0; tick < 3; ++tick) panel.SendMessage(WM_TIMER, CFloatWnd::kAnimateTimer);
    EXPECT_EQ(WindowRect(panel), c.atStep2) << c.direction;
    for (int tick = 0; tick < 3; ++tick) panel.SendMessage(WM_TIMER, CFloatWnd::kAnimateTimer);
    EXPECT_EQ(WindowRect(panel), kFull) << c.direction;
    EXPECT_EQ(panel.GetStep(), 5);

    panel.Close();
    // Closing counts down from the full size, so the ticks show steps 5, 4, 3 and 2. Three more
    // are enough to pass step 0 and hide the panel, and the step must then rest at 0.
    for (int tick = 0; tick < 4; ++tick) panel.SendMessage(WM_TIMER, CFloatWnd::kAnimateTimer);
    EXPECT_EQ(WindowRect(panel), c.atStep2) << c.direction;
    EXPECT_TRUE(panel.IsWindowVisible());
    for (int tick = 0; tick < 3; ++tick) panel.SendMessage(WM_TIMER, CFloatWnd::kAnimateTimer);
    EXPECT_FALSE(panel.IsWindowVisible()) << c.direction;
    EXPECT_EQ(panel.GetStep(), 0);
  }
  // The rectangle, owner and 5 steps worked above, so the direction 4 alone makes the first call
  // fail. The second is refused for its step count of 0.
  CFloatWnd unknown;
  EXPECT_FALSE(unknown.CreatePanel(kFull, &owner, 4, 5));
  EXPECT_FALSE(unknown.CreatePanel(kFull, &owner, 0, 0));
}

TEST(FloatWnd, IsATopMostToolWindowThatClipsItsChildren) {
  HostWnd owner;
  CFloatWnd panel;
  ASSERT_TRUE(panel.CreatePanel(kFull, &owner, CFloatWnd::kGrowRight, 4));
  // Masking first means that further style bits do not matter, but each listed one must be set.
  EXPECT_EQ(panel.GetStyle() & (WS_CLIPCHILDREN | WS_CLIPSIBLINGS), WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  const DWORD ex = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  EXPECT_EQ(panel.GetExStyle() & ex, ex);
  // The panel is owned by the window passed in, not a child of it.
  EXPECT_EQ(::GetWindow(panel, GW_OWNER), owner.m_hWnd);
}

class Pane : public CWnd {
 public:
  explicit Pane(CWnd* parent) { CreateEx(0, QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), parent, 0); }
};

TEST(FloatWnd, WidensANarrowRightPaneWhileOpenAndPutsItBack) {
  struct Case {
    int splitAt;  // the right pane is 600 - splitAt - 1 wide
    int rightWhileOpen;
  } cases[] = {
      {500, 200},  // 99 wide: widened to the panel's 200
      {300, 299},  // room enough: left alone
  };
  for (const Case& c : cases) {
    HostWnd main(RGB(0, 0, 0), 600, 400);
    Pane left(&main), right(&main);
    CSSplitter splitter;
    ASSERT_TRUE(splitter.Create(WS_CHILD | WS_VISIBLE | CSSplitter::kVertical, &main, &left, &right, 1011,
                                CRect(0, 0, 600, 400), 150, 50));
    splitter.SetSplitPos(c.splitAt);
    // Read after the split is set, as this is the width that closing must restore: 600 - 500 - 1 =
    // 99 in the first case, 299 in the second.
    const int before = splitter.GetRightPaneWidth();
    CFloatWnd panel;
    ASSERT_TRUE(panel.CreatePanel(kFull, &main, CFloatWnd::kSlideFromRight, 2));
    panel.SetSplitter(&splitter);
    panel.Open();
    // With 2 steps, three ticks complete the opening, by the same one-tick lag as above.
    for (int tick = 0; tick < 3; ++tick) panel.SendMessage(WM_TIMER, CFloatWnd::kAnimateTimer);
    EXPECT_EQ(splitter.GetRightPaneWidth(), c.rightWhileOpen) << c.splitAt;
    panel.Close();
    // Two ticks leave the panel still on screen, so the pane must keep its width. The third hides
    // the panel, and only then may the pane shrink back.
    for (int tick = 0; tick < 2; ++tick) panel.SendMessage(WM_TIMER, CFloatWnd::kAnimateTimer);
    EXPECT_EQ(splitter.GetRightPaneWidth(), c.rightWhileOpen) << "still closing";
    panel.SendMessage(WM_TIMER, CFloatWnd::kAnimateTimer);
    EXPECT_FALSE(panel.IsWindowVisible());
    EXPECT_EQ(splitter.GetRightPaneWidth(), before) << c.splitAt;
  }
}

}  // namespace
}  // namespace controlstest
