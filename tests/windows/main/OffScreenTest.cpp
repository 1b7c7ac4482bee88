// What the main window draws or computes only for the user's eyes waits while nobody can see it
// (the window in the tray, the lyric displays hidden) and catches up when a window shows: the
// lyric line steps, the lyric view's scroll, the desktop lyrics' sung part, the times, the
// caption's rotation, the list count and the lyrics button.

#include <algorithm>

#include "MainWindowFixture.h"

#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/Lyrics.h"
#include "platform/win/MessageRecorder.h"
#include "platform/win/TrayIcon.h"
#include "platform/win/WinUser.h"
#include "ui/OffScreen.h"
#include "windows/KLrcChildDlg.h"
#include "windows/PlayerViews.h"
#include "windows/VTLyrics.h"
#include "windows/VelotuneDlg.h"
#include "windows/ViewDlg.h"

namespace {

constexpr int kWaitMs = 30000;  // a hang guard only

// A line every second from 00:01 on, for the five minutes of the lasting tone.
QString LineEverySecond() {
  QString text;
  for (int second = 1; second < 300; ++second)
    text += QStringLiteral("[%1:%2.00]line %3\n").arg(second / 60, 2, 10, QChar(u'0')).arg(second % 60, 2, 10, QChar(u'0')).arg(second);
  return text;
}

// "mm:ss" in seconds.
int Seconds(const QString& label) { return label.left(2).toInt() * 60 + label.mid(3, 2).toInt(); }

class OffScreenTest : public MainWindowTest {
 protected:
  // Plays the lasting tone with a line a second, the lyrics panel open.
  void PlayWithLyrics() {
    StartPlayer();
    IMedia* song = AddSong(QStringLiteral("tone"), true);
    ASSERT_NE(song, nullptr);
    Main().SendMessage(WM_COMMAND, CVelotuneDlg::kIdPlay, 0);
    ASSERT_TRUE(PumpUntil([this] { return m_controller->m_bPlayStarted != FALSE; }, kWaitMs));
    m_controller->m_pLyrics->LoadText(LineEverySecond(), song);
    song->SetLyricsLoaded(1);
    ASSERT_EQ(Main().SendMessage(WM_VT_LYRICS_READY, 0, 0), 1);
    Main().SendMessage(WM_COMMAND, CVelotuneDlg::kIdLyricsToggle, 0);
    ASSERT_TRUE(PumpUntil([this] { return IsOnScreen(View().m_hWnd); }, kWaitMs));
    ASSERT_FALSE(Desktop().IsWindowVisible());
  }
  CVTLyrics& View() const { return *Main().LyricView(); }
  CKLrcChildDlg& Desktop() const { return *Main().PictureView()->m_pLrcDlg; }
  CLyrics& Lyrics() const { return *m_controller->m_pLyrics; }
  qint64 Position() const {
    qint64 position = 0;
    m_controller->GetPlayPosition(position);
    return position;
  }
  // Runs events until the song has played past the start of `line`.
  bool PlayPast(int line) {
    const qint64 start = Lyrics().m_arrLines[line].nTime;
    return PumpUntil([&] { return Position() > start; }, kWaitMs);
  }
  bool Runs(CWnd& window, UINT_PTR timer) const { return win::test::TimerRunning(window.m_hWnd, timer); }
  QString Elapsed() const { return ::GetWindowText(Main().m_stcElapsed.m_hWnd); }
};

TEST_F(OffScreenTest, InTheTrayTheLyricsAndTimesWaitAndCatchUpWhenTheWindowShows) {
  PlayWithLyrics();
  CVelotuneDlg& main = Main();
  ASSERT_TRUE(PumpUntil([&] { return Lyrics().m_nCurLine >= 1; }, kWaitMs)) << "the lines step while shown";
  ASSERT_TRUE(Runs(main, CVelotuneDlg::kTimerLyricLine));

  main.SendMessage(WM_COMMAND, CVelotuneDlg::kIdMinimize, 0);
  ASSERT_FALSE(IsOnScreen(main.m_hWnd));
  const UINT_PTR mainTimers[] = {CVelotuneDlg::kTimerLyricLine, CVelotuneDlg::kTimerCaption,
                                 CVelotuneDlg::kTimerListCount, CVelotuneDlg::kTimerLyricsButton};
  EXPECT_TRUE(PumpUntil(
      [&] {
        return std::none_of(std::begin(mainTimers), std::end(mainTimers), [&](UINT_PTR t) { return Runs(main, t); }) &&
               !Runs(View(), CVTLyrics::kScrollTimer);
      },
      kWaitMs))
      << "the window's timers of what it shows wait in the tray";
  const int heldLine = Lyrics().m_nCurLine;
  const QString heldTime = Elapsed();
  ASSERT_TRUE(PlayPast(heldLine + 3));
  EXPECT_EQ(Lyrics().m_nCurLine, heldLine) << "no line is stepped while no lyric display shows";
  EXPECT_EQ(Elapsed(), heldTime) << "the times are not written in the tray";

  win::test::MessageRecorder lines(View().m_hWnd);
  lines.Only({WM_VT_LYRICS_LINE});
  ASSERT_TRUE(win::test::ClickTrayIcon(main.m_hWnd, CVelotuneDlg::kTrayIconId, WM_LBUTTONDOWN));
  ASSERT_TRUE(PumpUntil([&] { return Runs(main, CVelotuneDlg::kTimerLyricLine); }, kWaitMs));
  // In step at once: all the lines passed in the tray in one go, not one line per step.
  EXPECT_FALSE(lines.Messages().empty());
  if (!lines.Messages().empty()) {
    EXPECT_GE(static_cast<int>(lines.Messages().front().wParam), heldLine + 3);
  }
  EXPECT_GE(Seconds(Elapsed()), Lyrics().m_arrLines[heldLine + 3].nTime / 1000)
      << "the time played, at once: " << qPrintable(Elapsed());
  EXPECT_TRUE(PumpUntil(
      [&] {
        return std::all_of(std::begin(mainTimers), std::end(mainTimers), [&](UINT_PTR t) { return Runs(main, t); }) &&
               Runs(View(), CVTLyrics::kScrollTimer);
      },
      kWaitMs))
      << "shown, they all run again";
}

TEST_F(OffScreenTest, TheDesktopLyricsKeepTheLinesGoingInTheTrayAndCatchUpWhenShownAgain) {
  PlayWithLyrics();
  CVelotuneDlg& main = Main();
  main.SendMessage(WM_COMMAND, CVelotuneDlg::kIdMinimize, 0);
  Desktop().ShowLyrics(SW_SHOW);
  ASSERT_TRUE(IsOnScreen(Desktop().m_hWnd));
  // The desktop lyrics show: the lines step on in the tray.
  const int shownLine = Lyrics().m_nCurLine;
  ASSERT_TRUE(PlayPast(shownLine + 2));
  EXPECT_TRUE(PumpUntil([&] { return Lyrics().m_nCurLine >= shownLine + 2; }, kWaitMs));
  EXPECT_TRUE(Runs(Desktop(), CKLrcChildDlg::kSungTimer));

  Desktop().ShowLyrics(SW_HIDE);
  EXPECT_TRUE(PumpUntil(
      [&] { return !Runs(main, CVelotuneDlg::kTimerLyricLine) && !Runs(Desktop(), CKLrcChildDlg::kSungTimer); },
      kWaitMs))
      << "with no lyric display on screen the line and the sung part wait";
  const int heldLine = Lyrics().m_nCurLine;
  ASSERT_TRUE(PlayPast(heldLine + 3));
  EXPECT_EQ(Lyrics().m_nCurLine, heldLine);

  win::test::MessageRecorder lines(Desktop().m_hWnd);
  lines.Only({WM_VT_KLRC_LINE});
  Desktop().ShowLyrics(SW_SHOW);
  EXPECT_TRUE(Runs(Desktop(), CKLrcChildDlg::kSungTimer));
  ASSERT_TRUE(PumpUntil([&] { return Runs(main, CVelotuneDlg::kTimerLyricLine); }, kWaitMs));
  ASSERT_FALSE(lines.Messages().empty());
  EXPECT_GE(static_cast<int>(lines.Messages().front().wParam), heldLine + 3) << "the lines passed, in one go";
}

}  // namespace
