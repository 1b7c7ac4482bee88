// The picture view: fitting pictures, the fade and the switch at once, the default image and
// its theme, and the messages of clicks and the pointer.

#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "core/UIText.h"
#include "core/VTMessages.h"
#include "platform/win/MessageRecorder.h"
#include "ui/PicView.h"
#include "ui/VTSkinEngine.h"

namespace controlstest {
namespace {

using win::test::MessageRecorder;

// Three clearly different colours, so the centre pixel tells which picture is shown.
constexpr unsigned kDefault = 0x2060A0;
constexpr unsigned kCover = 0xC08020;
constexpr unsigned kOther = 0x30C060;
const CPoint kViewAt(20, 10);

// The view is a 120 x 120 square. The default and the other picture are square too and fill it,
// while the 80 x 40 cover is fitted to 120 x 60 and leaves a band of 30 pixels above and below.
class PicViewTest : public testing::Test {
 protected:
  PicViewTest() {
    folder.Write("default.bmp", Strip(40, 40, {kDefault}));
    folder.Write("cover.bmp", Strip(80, 40, {kCover}));
    folder.Write("other.bmp", Strip(40, 40, {kOther}));
    view.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(kViewAt, CSize(120, 120)), &host, 1166);
  }
  unsigned Pixel(int x, int y) { return Rgb(Shot(host), kViewAt.x + x, kViewAt.y + y); }
  // Plays one step of the transition by hand, so that a test can count the steps without waiting
  // for the clock.
  void Tick() { view.SendMessage(WM_TIMER, CPicView::kTransitionTimer); }
  // KillTimer succeeds only for a timer that exists. The question therefore also stops the timer:
  // ask once, and set it again if the test still needs it.
  bool Armed(UINT_PTR timer) { return view.KillTimer(timer); }

  HostWnd host;
  PictureFolder folder;
  CPicView view;
};

// The smaller of the two scales wins and the rest is split evenly. For 300 x 200 in 200 x 100 that
// is 0.5, giving 150 x 100 with 25 left free on each side. The last case has a destination away
// from the origin, whose offset must be kept: 20 + 30 = 50 for the top.
TEST_F(PicViewTest, FitsPicturesWithTheirAspectRatioCentred) {
  struct Case {
    CRect dest;
    int w, h;
    CRect fitted;
  } cases[] = {
      {CRect(0, 0, 120, 120), 200, 100, CRect(0, 30, 120, 90)},
      {CRect(0, 0, 120, 120), 100, 200, CRect(30, 0, 90, 120)},
      {CRect(0, 0, 120, 120), 50, 50, CRect(0, 0, 120, 120)},
      {CRect(0, 0, 200, 100), 400, 100, CRect(0, 25, 200, 75)},
      {CRect(0, 0, 200, 100), 300, 200, CRect(25, 0, 175, 100)},
      {CRect(10, 20, 130, 140), 200, 100, CRect(10, 50, 130, 110)},
  };
  for (const Case& c : cases) EXPECT_EQ(CPicView::FitRect(c.dest, c.w, c.h), c.fitted) << c.w << "x" << c.h;
}

TEST_F(PicViewTest, ShowsAPictureAtOnceWithoutATransition) {
  view.SetTransition(CPicView::kTransitionFade);
  view.SetTransition(CPicView::kTransitionNone);
  view.SetDefaultImage(folder.Path("default.bmp"));
  // No running timer means that the picture is there at once and needs no ticks.
  EXPECT_FALSE(Armed(CPicView::kTransitionTimer));
  EXPECT_EQ(Pixel(60, 60), kDefault);
  view.SetImage(folder.Path("cover.bmp"));
  EXPECT_EQ(Pixel(60, 60), kCover);
  EXPECT_EQ(Pixel(60, 10), RgbOf(GetSkinColor(5)));  // above the 2:1 picture: the background
  // A missing file shows the default image; without one the call is ignored.
  view.SetImage(folder.Path("gone.bmp"));
  EXPECT_EQ(view.Incoming().path, folder.Path("default.bmp"));
  // This view never gets a default image, so there is nothing to fall back on and its path stays
  // empty.
  CPicView bare;
  bare.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &host, 7);
  bare.SetImage(folder.Path("gone.bmp"));
  EXPECT_TRUE(bare.Incoming().path.isEmpty());
}

TEST_F(PicViewTest, FadesInTwentyStepsAndThenDropsTheOutgoingPicture) {
  view.SetTransition(CPicView::kTransitionFade);
  view.SetDefaultImage(folder.Path("default.bmp"));
  // Lets the default image finish its own fade, so that the next one starts from a settled
  // picture.
  for (int i = 0; i < 20; ++i) Tick();
  view.SetImage(folder.Path("other.bmp"));
  EXPECT_EQ(view.Outgoing().path, folder.Path("default.bmp"));
  // SetImage takes the first step of 1/20 itself, before any tick.
  EXPECT_FLOAT_EQ(view.Incoming().Opacity(), 0.05f);
  EXPECT_NE(Pixel(60, 60), kOther);  // mostly the old picture still
  // With the first step these make twenty steps of 0.05, about full opacity, yet the old picture
  // is still held. It is dropped on the tick that goes past the end, which also stops the timer.
  for (int i = 0; i < 19; ++i) Tick();
  EXPECT_FALSE(view.Outgoing().path.isEmpty());
  Tick();  // the twentieth passes full opacity
  EXPECT_TRUE(view.Outgoing().path.isEmpty());
  EXPECT_FLOAT_EQ(view.Incoming().Opacity(), 1.0f);
  EXPECT_FALSE(Armed(CPicView::kTransitionTimer));
  EXPECT_EQ(Pixel(60, 60), kOther);
}

TEST_F(PicViewTest, TheSamePathTwiceDoesNothingAndAMissingOneFadesTheDefaultIntoItself) {
  view.SetTransition(CPicView::kTransitionFade);
  view.SetDefaultImage(folder.Path("default.bmp"));
  view.SetImage(folder.Path("cover.bmp"));
  Tick();
  const float opacity = view.Incoming().Opacity();
  view.SetImage(folder.Path("cover.bmp"));
  // The fade under way goes on from where it was: a restart would have put the opacity back to the
  // first step.
  EXPECT_FLOAT_EQ(view.Incoming().Opacity(), opacity);
  view.SetImage(folder.Path("default.bmp"));
  view.SetImage(QString());  // the default is shown already
  // Had the empty path started a new transition, the default would now be the outgoing picture in
  // place of the cover.
  EXPECT_EQ(view.Outgoing().path, folder.Path("cover.bmp"));
  // Unlike the empty path, a path that cannot be loaded does start a transition, so the default
  // ends up on both sides.
  view.SetImage(folder.Path("gone.bmp"));
  EXPECT_EQ(view.Outgoing().path, folder.Path("default.bmp"));
  EXPECT_EQ(view.Incoming().path, folder.Path("default.bmp"));
}

TEST_F(PicViewTest, TheDefaultImageFollowsTheThemeOtherPicturesDoNot) {
  view.SetTransition(CPicView::kTransitionFade);
  view.SetTransition(CPicView::kTransitionNone);
  view.SetDefaultImage(folder.Path("default.bmp"));
  CVTSkinEngine* engine = CVTSkinEngine::GetInstance();
  engine->ApplyTheme(2);
  // The same channels as kDefault, shifted by the engine to give the colour expected under the
  // theme.
  COLORREF shifted = RGB(0x20, 0x60, 0xA0);
  engine->ShiftColor(&shifted);
  // Both pixels are read while the theme is on. The reset follows before the checks, because the
  // engine is shared with the other tests.
  const unsigned themed = Pixel(60, 60);
  view.SetImage(folder.Path("other.bmp"));
  const unsigned other = Pixel(60, 60);
  engine->ResetTheme();
  EXPECT_EQ(themed, RgbOf(shifted));
  EXPECT_EQ(other, kOther);
}

// A click is reported only when its timer runs out, which leaves time for a double click to
// replace it. The test plays that timer itself and then compares the whole sequence, so an extra
// or missing report fails as well as a wrong order.
TEST_F(PicViewTest, ReportsClicksDoubleClicksAndThePointer) {
  MessageRecorder recorder(host.m_hWnd);
  recorder.Only({WM_VT_PICVIEW_CLICK, WM_VT_PICVIEW_DBLCLK, WM_VT_PICVIEW_RBUTTONUP, WM_VT_PICVIEW_MOUSEMOVE,
                 WM_VT_PICVIEW_MOUSEHOVER, WM_VT_PICVIEW_MOUSELEAVE});
  const LPARAM at = MAKELPARAM(5, 6);
  view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  EXPECT_TRUE(Armed(CPicView::kClickTimer));
  // The check above stopped the timer, so it is set again before its message is played.
  view.SetTimer(CPicView::kClickTimer, CPicView::kClickDelayMs);
  view.SendMessage(WM_TIMER, CPicView::kClickTimer);
  // A press followed by a double click gives the double click alone.
  view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  view.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  // The double click has stopped the timer of the press before it, so no late click can follow.
  EXPECT_FALSE(Armed(CPicView::kClickTimer));
  view.SendMessage(WM_RBUTTONUP, 0, at);
  view.SendMessage(WM_MOUSEMOVE, MK_SHIFT, at);
  // The move asked the window system for a hover after 1 ms, which the events below would
  // deliver once that has passed; the test plays the hover and the leave itself.
  TRACKMOUSEEVENT cancel{sizeof(TRACKMOUSEEVENT), TME_CANCEL | TME_HOVER | TME_LEAVE, view.m_hWnd, 0};
  ::TrackMouseEvent(&cancel);
  view.SendMessage(WM_MOUSEHOVER, 0, at);
  view.SendMessage(WM_MOUSELEAVE);
  PumpPending();
  std::vector<UINT> sequence;
  for (const auto& message : recorder.Messages()) sequence.push_back(message.message);
  EXPECT_EQ(sequence, (std::vector<UINT>{WM_VT_PICVIEW_CLICK, WM_VT_PICVIEW_DBLCLK, WM_VT_PICVIEW_RBUTTONUP,
                                         WM_VT_PICVIEW_MOUSEMOVE, WM_VT_PICVIEW_MOUSEHOVER, WM_VT_PICVIEW_MOUSELEAVE}));
  EXPECT_EQ(recorder.Last(WM_VT_PICVIEW_CLICK)->wParam, reinterpret_cast<WPARAM>(&view));
  EXPECT_EQ(recorder.Last(WM_VT_PICVIEW_RBUTTONUP)->wParam, reinterpret_cast<WPARAM>(&view));
  // For a move wParam carries the key flags, not the view as it does for the clicks.
  EXPECT_EQ(recorder.Last(WM_VT_PICVIEW_MOUSEMOVE)->wParam, static_cast<WPARAM>(MK_SHIFT));
  EXPECT_EQ(recorder.Last(WM_VT_PICVIEW_MOUSEMOVE)->lParam, at);
  // The hover made a tooltip with the view's text.
  EXPECT_EQ(view.GetToolTipText(), g_UIText.PicViewTip.Str());
  // An assertion that ends the test, since the next line goes through the pointer.
  ASSERT_NE(view.GetToolTip(), nullptr);
  EXPECT_EQ(view.GetToolTip()->GetToolCount(), 1);
}

}  // namespace
}  // namespace controlstest
