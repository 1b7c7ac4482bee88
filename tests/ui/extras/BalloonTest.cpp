// The balloon's fade, its close box, its placement at the anchor and its following the anchor
// window.

#include <gtest/gtest.h>

#include "../controls/ControlsTestSupport.h"
#include "ui/BalloonMsgCtrl.h"

namespace controlstest {
namespace {

// Each step is reckoned from the start alpha, not from the step before, so rounding does not add
// up. For 255 at step 5 the loss is 255 * 5 / 10 = 127, which leaves 128; five separate cuts of 25
// would leave 130.
TEST(BalloonMsgCtrl, FadeStepsLowerTheAlphaByTenthsOfTheStart) {
  struct Case {
    int start, step, alpha;
  } cases[] = {
      {255, 1, 230}, {255, 5, 128}, {255, 9, 26}, {255, 10, 0},
      {200, 3, 140}, {5, 1, 4},  // a tenth that rounds to 0 still lowers by 1
      {5, 2, 4},     {5, 10, 0}, {0, 1, 0},    // never below 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CBalloonMsgCtrl::FadeAlpha(static_cast<BYTE>(c.start), c.step), c.alpha)
        << "start " << c.start << " step " << c.step;
  }
}

struct Shown {
  explicit Shown(DWORD options = CBalloonMsgCtrl::kShowCloseBox, UINT delay = 2000) {
    // Set before Create, because the tests expect the new balloon to show at this alpha at once. A
    // tenth of 200 is exactly 20, so the fade runs 180, 160 and so on down to 0.
    balloon.SetStartAlpha(200);
    created = balloon.Create(QStringLiteral("提示"), QStringLiteral("歌曲已加入列表\n第二行"), CPoint(300, 400), &host,
                             delay, options);
  }
  // SendMessage runs the handler before it returns, so a test steps through delay, fade and follow
  // without waiting for real time.
  void Timer(UINT_PTR id) { balloon.SendMessage(WM_TIMER, id); }
  // Turns a client point into the screen point that the non-client mouse messages carry. The point
  // is taken by value, so the caller's copy stays in client coordinates.
  CPoint ScreenOf(CPoint client) {
    balloon.ClientToScreen(&client);
    return client;
  }
  // Declared before the balloon and so destroyed after it: the anchor window outlives the balloon
  // that refers to it.
  HostWnd host;
  CBalloonMsgCtrl balloon;
  BOOL created = FALSE;
};

TEST(BalloonMsgCtrl, FadesInTenStepsAfterItsDelayThenHides) {
  Shown shown;
  ASSERT_TRUE(shown.created);
  EXPECT_TRUE(shown.balloon.IsWindowVisible());
  EXPECT_EQ(shown.balloon.GetAlpha(), 200);
  EXPECT_FALSE(shown.balloon.IsFading());
  shown.Timer(CBalloonMsgCtrl::kDelayTimer);
  EXPECT_TRUE(shown.balloon.IsFading());
  for (int step = 1; step <= 10; ++step) {
    // Checked before each tick, so the balloon must still be visible after the ninth; the tenth
    // brings the alpha to 0 and hides it.
    EXPECT_TRUE(shown.balloon.IsWindowVisible()) << step;
    shown.Timer(CBalloonMsgCtrl::kFadeTimer);
    EXPECT_EQ(shown.balloon.GetAlpha(), CBalloonMsgCtrl::FadeAlpha(200, step)) << step;
  }
  EXPECT_FALSE(shown.balloon.IsWindowVisible());
  EXPECT_FALSE(shown.balloon.IsFading());
}

TEST(BalloonMsgCtrl, HoverStopsTheFadeAndLeavingStartsItAgain) {
  Shown shown;
  ASSERT_TRUE(shown.created);
  shown.Timer(CBalloonMsgCtrl::kDelayTimer);
  shown.Timer(CBalloonMsgCtrl::kFadeTimer);
  shown.Timer(CBalloonMsgCtrl::kFadeTimer);
  ASSERT_EQ(shown.balloon.GetFadeStep(), 2);
  const CPoint inside = shown.ScreenOf(shown.balloon.GetBoxRect().CenterPoint());
  // The middle of the balloon counts as caption, so hovering arrives as a non-client move. It must
  // undo both ticks: the alpha goes from 160 back to 200 and the step from 2 to 0.
  shown.balloon.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(inside.x, inside.y));
  EXPECT_FALSE(shown.balloon.IsFading());
  EXPECT_EQ(shown.balloon.GetAlpha(), 200);
  EXPECT_EQ(shown.balloon.GetFadeStep(), 0);
  shown.balloon.SendMessage(WM_NCMOUSELEAVE);
  // Leaving resumes the fade directly, with no second delay timer. The next tick gives 180, the
  // first step from the full start alpha, not a continuation from 160.
  EXPECT_TRUE(shown.balloon.IsFading());
  shown.Timer(CBalloonMsgCtrl::kFadeTimer);
  EXPECT_EQ(shown.balloon.GetAlpha(), CBalloonMsgCtrl::FadeAlpha(200, 1));
}

TEST(BalloonMsgCtrl, TheCloseBoxIsTheOnlyPlaceThatIsNotCaption) {
  Shown shown;
  ASSERT_TRUE(shown.created);
  const CRect box = shown.balloon.GetCloseBoxRect();
  ASSERT_FALSE(box.IsRectEmpty());
  EXPECT_TRUE(shown.balloon.GetBoxRect().PtInRect(box.CenterPoint()));
  // The right and bottom edges of a CRect lie outside it. So left - 1 and right are the nearest
  // columns that miss the close box, while its top-left pixel still hits.
  struct Probe {
    CPoint client;
    LRESULT hit;
  } probes[] = {
      {box.CenterPoint(), HTCLIENT},
      {box.TopLeft(), HTCLIENT},
      {CPoint(box.left - 1, box.top), HTCAPTION},
      {CPoint(box.right, box.bottom - 1), HTCAPTION},
      {shown.balloon.GetBoxRect().CenterPoint(), HTCAPTION},
  };
  for (const Probe& p : probes) {
    const CPoint at = shown.ScreenOf(p.client);
    EXPECT_EQ(shown.balloon.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)), p.hit)
        << p.client.x << "," << p.client.y;
  }
  // A click beside the close box (in its client area) leaves the balloon; one on it closes it.
  shown.balloon.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.left - 2, box.top + 2));
  EXPECT_TRUE(::IsWindow(shown.balloon.m_hWnd));
  // Fetched while the balloon is open, so that the handle can be tested after the close, when the
  // shadow window must be gone too.
  const HWND shadow = shown.balloon.Shadow().GetShadowWindow();
  EXPECT_TRUE(::IsWindowVisible(shadow));
  shown.balloon.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.left + 2, box.top + 2));
  EXPECT_EQ(shown.balloon.m_hWnd, nullptr);
  EXPECT_FALSE(::IsWindow(shadow));
}

TEST(BalloonMsgCtrl, ClosesOnAnyClickWhenAskedAndHasNoCloseBoxWithoutIt) {
  // These options replace the default ones, so kShowCloseBox is not set and the close box
  // rectangle is expected to be empty.
  Shown shown(CBalloonMsgCtrl::kCloseOnAnyClick, 0);
  ASSERT_TRUE(shown.created);
  EXPECT_TRUE(shown.balloon.GetCloseBoxRect().IsRectEmpty());
  const CPoint at = shown.ScreenOf(shown.balloon.GetBoxRect().CenterPoint());
  shown.balloon.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(shown.balloon.m_hWnd, nullptr);
}

TEST(BalloonMsgCtrl, StandsAtItsAnchorAndFollowsTheAnchorWindow) {
  Shown shown;
  ASSERT_TRUE(shown.created);
  CRect window;
  shown.balloon.GetWindowRect(&window);
  // Above the anchor: the stem's tip, the lowest pixel, is on the anchor point.
  EXPECT_EQ(window.bottom, 401);
  EXPECT_TRUE(window.left < 300 && window.right > 300);
  // GetWindowRgn copies into a region that already exists, hence the empty one. The copy is
  // relative to the window's top-left corner, which is why the probes subtract window.left and
  // window.top.
  HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(::GetWindowRgn(shown.balloon, shape), RGN_ERROR);
  // The stem narrows to its tip above the anchor.
  EXPECT_TRUE(::PtInRegion(shape, 300 - window.left + 1, 400 - window.top - 3));
  // Three rows above the tip, the column at +1 is inside while +8 and -2 are outside, so the stem
  // is less than ten pixels wide there.
  EXPECT_FALSE(::PtInRegion(shape, 300 - window.left + 8, 400 - window.top - 3));
  EXPECT_FALSE(::PtInRegion(shape, 300 - window.left - 2, 400 - window.top - 3));
  ::DeleteObject(shape);

  CRect host;
  shown.host.GetWindowRect(&host);
  shown.host.MoveWindow(host.left + 30, host.top + 20, host.Width(), host.Height());
  shown.Timer(CBalloonMsgCtrl::kFollowTimer);
  CRect moved;
  shown.balloon.GetWindowRect(&moved);
  EXPECT_EQ(moved.TopLeft(), window.TopLeft() + CPoint(30, 20));

  // Near the top of the screen it goes below its anchor, the stem on top.
  CBalloonMsgCtrl low;
  // An anchor at y = 5 leaves no room above it. There is no anchor window here, so the placement
  // has to work from the point alone.
  ASSERT_TRUE(low.Create(QStringLiteral("提示"), QStringLiteral("正文"), CPoint(300, 5), nullptr, 0));
  low.GetWindowRect(&window);
  EXPECT_EQ(window.top, 5);
  // The stem takes the top rows of the window, so the box starts further down.
  EXPECT_GT(low.GetBoxRect().top, 0);
}

}  // namespace
}  // namespace controlstest
