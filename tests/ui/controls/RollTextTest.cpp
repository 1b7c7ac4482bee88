// The marquee: centring a text that fits, the scrolling cycle with its pauses, the turn of a
// step that passes the end, hiding on a blank text, and what it paints its text over.

#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "ui/HRollText.h"

namespace controlstest {
namespace {

const QString kLongText = QStringLiteral("A song title far too long to fit into the marquee at once, 歌曲");
const QString kShortText = QStringLiteral("Hi");
constexpr int kWidth = 150;
constexpr UINT kSlowMs = 60000;  // the test drives the timers itself

class RollTextTest : public testing::Test {
 protected:
  RollTextTest() {
    text.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(10, 20, 10 + kWidth, 44), &host, 2189);
    Configure(kWidth);
    text.SetSpeed(static_cast<int>(kSlowMs), 1);
  }
  void Configure(int width) {
    RollTextParams params;
    params.hParent = host.m_hWnd;
    params.nWidth = width;
    params.nHeight = 24;
    params.clrBack = RGB(0, 0, 128);
    params.clrText = RGB(255, 255, 255);
    params.nFontHeight = 20;
    ASSERT_TRUE(text.SetParams(&params));
  }
  void Tick(UINT_PTR timer) { text.SendMessage(WM_TIMER, timer); }
  // Whether the timer runs; it is stopped by the look.
  bool Armed(UINT_PTR timer) { return text.KillTimer(timer); }

  HostWnd host;
  CHRollText text;
};

TEST_F(RollTextTest, ATextThatFitsIsCentredAndStill) {
  text.SetText(QStringLiteral("  ") + kShortText + QStringLiteral(" "));
  EXPECT_EQ(text.GetText(), kShortText);
  EXPECT_FALSE(text.IsScrolling());
  EXPECT_EQ(text.GetOffset(), (kWidth - text.GetTextWidth()) / 2);
  EXPECT_FALSE(Armed(CHRollText::kStartPauseTimer));
  // A text exactly as wide as the control does not scroll either.
  text.SetText(kLongText);
  Configure(text.GetTextWidth());
  text.SetText(kLongText);
  EXPECT_FALSE(text.IsScrolling());
  EXPECT_EQ(text.GetOffset(), 0);
}

TEST_F(RollTextTest, AWideTextPausesScrollsToItsEndPausesAndStartsOver) {
  text.SetText(kLongText);
  ASSERT_TRUE(text.IsScrolling());
  const int range = text.GetTextWidth() - kWidth;
  EXPECT_EQ(text.GetScrollRange(), range);
  EXPECT_EQ(text.GetOffset(), 0);
  EXPECT_TRUE(Armed(CHRollText::kStartPauseTimer));

  Tick(CHRollText::kStartPauseTimer);
  EXPECT_TRUE(Armed(CHRollText::kStepTimer));
  for (int step = 1; step <= range; ++step) {
    Tick(CHRollText::kStepTimer);
    ASSERT_EQ(text.GetOffset(), -step);
  }
  // The text's right end is at the right edge: the far pause instead of another step.
  EXPECT_FALSE(Armed(CHRollText::kStepTimer));
  EXPECT_TRUE(Armed(CHRollText::kEndPauseTimer));
  Tick(CHRollText::kEndPauseTimer);
  EXPECT_EQ(text.GetOffset(), 0);
  EXPECT_TRUE(text.IsWindowVisible());
  EXPECT_TRUE(Armed(CHRollText::kStartPauseTimer));
}

TEST_F(RollTextTest, AStepPastTheEndTurnsBackAndPausesAtTheStart) {
  text.SetText(kLongText);
  const int range = text.GetScrollRange();
  text.SetSpeed(static_cast<int>(kSlowMs), range + 1);
  text.SetText(kLongText);
  Tick(CHRollText::kStartPauseTimer);
  Tick(CHRollText::kStepTimer);
  EXPECT_EQ(text.GetOffset(), -(range + 1));
  Tick(CHRollText::kStepTimer);
  EXPECT_EQ(text.GetOffset(), 0);
  EXPECT_TRUE(Armed(CHRollText::kStartPauseTimer));
  Tick(CHRollText::kStepTimer);  // from the start it turns left again
  EXPECT_EQ(text.GetOffset(), -(range + 1));
}

TEST_F(RollTextTest, BlankTextHidesTheControlAndNothingMovesWithoutASpeed) {
  text.SetText(kLongText);
  text.SetText(QStringLiteral("   "));
  EXPECT_FALSE(text.IsWindowVisible());
  EXPECT_FALSE(Armed(CHRollText::kStartPauseTimer));
  CHRollText still;
  still.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &host, 1);
  still.SetText(kLongText);
  EXPECT_FALSE(still.IsScrolling());
  EXPECT_EQ(still.GetTextWidth(), 0);  // not even measured
}

TEST_F(RollTextTest, OffScreenItsTimersWaitAndItsNextPaintStartsTheCycleAgain) {
  text.SetText(kLongText);
  Tick(CHRollText::kStartPauseTimer);
  Tick(CHRollText::kStepTimer);
  Tick(CHRollText::kStepTimer);
  ASSERT_EQ(text.GetOffset(), -2);
  host.ShowWindow(SW_HIDE);
  Tick(CHRollText::kStepTimer);
  EXPECT_EQ(text.GetOffset(), -2) << "no step is taken while nobody sees it";
  EXPECT_FALSE(win::test::TimerRunning(text.m_hWnd, CHRollText::kStepTimer)) << "the step waits";

  host.ShowWindow(SW_SHOW);
  Shot(host);  // its paint
  EXPECT_EQ(text.GetOffset(), 0) << "shown, the text starts its cycle again";
  EXPECT_TRUE(win::test::TimerRunning(text.m_hWnd, CHRollText::kStartPauseTimer));
  EXPECT_FALSE(win::test::TimerRunning(text.m_hWnd, CHRollText::kStepTimer));
}

TEST_F(RollTextTest, PaintsTheTextOverItsBackgroundImage) {
  PictureFolder folder;
  text.SetBackImage(folder.Write("roll.bmp", Strip(8, 8, {0x805000})));
  text.SetText(kShortText);
  const QImage shot = Shot(host);
  EXPECT_EQ(Rgb(shot, 10 + 2, 20 + 12), 0x805000u);  // left of the centred text
  bool textSeen = false;
  for (int x = text.GetOffset(); x < text.GetOffset() + text.GetTextWidth(); ++x)
    for (int y = 0; y < 24; ++y) textSeen = textSeen || Rgb(shot, 10 + x, 20 + y) == 0xFFFFFFu;
  EXPECT_TRUE(textSeen);
}

TEST_F(RollTextTest, TransparentPaintsOverItsSnapshotUntilItIsCleared) {
  host.fill = RGB(200, 0, 0);
  text.SetTransparent(1);
  text.SetText(kShortText);
  EXPECT_EQ(Rgb(Shot(host), 12, 32), 0xC80000u);
  host.fill = RGB(0, 200, 0);
  host.Invalidate();
  EXPECT_EQ(Rgb(Shot(host), 12, 32), 0xC80000u);  // the snapshot stays
  text.ClearBackgroundSnapshot();
  text.Invalidate();
  EXPECT_EQ(Rgb(Shot(host), 12, 32), 0x00C800u);
}

}  // namespace
}  // namespace controlstest
