// The buttons and sliders of the picture window and the compact bar: each goes to the main
// window's command, with its log line and tray tip; and the playback messages they show.

#include <gtest/gtest.h>

#include <stdexcept>

#include "ViewsFixture.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "platform/win/TrayIcon.h"
#include "ui/BitmapSlider.h"
#include "ui/HoverButtonEx.h"
#include "ui/PicView.h"
#include "windows/ElapsedTime.h"
#include "windows/ViewMiniDlg.h"

namespace viewstest {
namespace {

using ViewCommandsTest = ViewWindowsTest;

CHoverButtonEx& ViewButton(CViewDlg& view, UINT id) {
  const std::pair<UINT, CHoverButtonEx*> buttons[] = {
      {2190, view.m_pBtnPlay.get()},      {2191, view.m_pBtnPrev.get()},       {2192, view.m_pBtnNext.get()},
      {2195, view.m_pBtnExit.get()},      {2445, view.m_pBtnVolumeUp.get()},   {2446, view.m_pBtnVolumeDown.get()},
      {2449, view.m_pBtnLike.get()},      {2450, view.m_pBtnListLoop.get()},   {2451, view.m_pBtnShuffle.get()},
      {2452, view.m_pBtnRepeatOne.get()},
  };
  for (const auto& [buttonId, button] : buttons)
    if (buttonId == id) return *button;
  throw std::invalid_argument("no such button");
}

CHoverButtonEx& MiniButton(CViewMiniDlg& mini, UINT id) {
  const std::pair<UINT, CHoverButtonEx*> buttons[] = {
      {1190, mini.m_pBtnPlay.get()},      {1191, mini.m_pBtnPrev.get()},       {1192, mini.m_pBtnNext.get()},
      {1195, mini.m_pBtnExit.get()},      {1445, mini.m_pBtnVolumeUp.get()},   {1446, mini.m_pBtnVolumeDown.get()},
      {1449, mini.m_pBtnLike.get()},      {1450, mini.m_pBtnListLoop.get()},   {1451, mini.m_pBtnShuffle.get()},
      {1452, mini.m_pBtnRepeatOne.get()},
  };
  for (const auto& [buttonId, button] : buttons)
    if (buttonId == id) return *button;
  throw std::invalid_argument("no such button");
}

// A click on each forwarding button of both windows, with a current song that previous and
// next replace by another: the host calls in order and the log line (code 0: none).
TEST_F(ViewCommandsTest, ButtonsForwardToTheMainWindow) {
  struct Case {
    UINT viewId;
    UINT miniId;
    QStringList calls;
    int code;
    int control;
  };
  const QString nextTip = RecordingViewHost::TrayCall(NIM_MODIFY, QStringLiteral("后来"));
  const Case cases[] = {
      {2190, 1190, {QStringLiteral("OnPlay")}, 0, 0},
      {2191, 1191, {QStringLiteral("OnPrevious"), nextTip}, 980, 1191},
      {2192, 1192, {QStringLiteral("OnNext"), nextTip}, 979, 1192},
      {2195, 1195, {QStringLiteral("OnOK")}, 974, 1195},
      {2445, 1445, {QStringLiteral("OnVolumeUp")}, 0, 0},
      {2446, 1446, {QStringLiteral("OnVolumeDown")}, 0, 0},
      {2449, 1449, {QStringLiteral("SetLikeCheck 1"), QStringLiteral("OnLike")}, 0, 0},
      {2450, 1450, {QStringLiteral("OnListLoop")}, 0, 0},
      {2451, 1451, {QStringLiteral("OnShuffle")}, 0, 0},
      {2452, 1452, {QStringLiteral("OnRepeatOne")}, 0, 0},
  };
  TitledSong before(QStringLiteral("从前"));
  TitledSong after(QStringLiteral("后来"));
  view->ShowView(SW_SHOW);
  mini->ShowWindow(SW_SHOW);
  for (const Case& c : cases) {
    for (const bool inBar : {false, true}) {
      SCOPED_TRACE(testing::Message() << (inBar ? c.miniId : c.viewId));
      host.calls.clear();
      host.current = before.Get();
      host.afterSwitch = after.Get();
      Click(inBar ? MiniButton(*mini, c.miniId) : ViewButton(*view, c.viewId));
      EXPECT_EQ(host.calls, c.calls);
      const std::vector<LoggedClick> expected =
          c.code ? std::vector<LoggedClick>{{inBar ? 162 : 132, c.code, 1, QStringLiteral("从前"), c.control}}
                 : std::vector<LoggedClick>{};
      EXPECT_EQ(TakeLog(), expected);
    }
  }
}

TEST_F(ViewCommandsTest, PreviousAndNextWithoutASongChangeNoTrayTip) {
  view->ShowView(SW_SHOW);
  for (CHoverButtonEx* button : {view->m_pBtnPrev.get(), view->m_pBtnNext.get(), mini->m_pBtnPrev.get(),
                                 mini->m_pBtnNext.get()}) {
    host.calls.clear();
    Click(*button);
    ASSERT_EQ(host.calls.size(), 1);
    EXPECT_FALSE(host.calls[0].startsWith(u"NotifyTrayIcon"));
  }
  for (const LoggedClick& line : TakeLog()) EXPECT_EQ(line.song, QString());
}

// A moved slider of either window: the main window's and the other window's slider take its
// position, then the song seeks or the output takes the volume.
TEST_F(ViewCommandsTest, MovedSliderGoesToTheOtherSlidersAndThePlayer) {
  struct Case {
    const char* name;
    CWnd* window;
    CBitmapSlider* moved;
    CBitmapSlider* twin;
    QStringList calls;
  };
  const Case cases[] = {
      {"picture progress", view.get(), view->m_pProgress.get(), mini->m_pProgress.get(),
       {QStringLiteral("SetProgressSliderPos 37"), QStringLiteral("SeekToPercent 37")}},
      {"picture volume", view.get(), view->m_pVolume.get(), mini->m_pVolume.get(),
       {QStringLiteral("SetVolumeSliderPos 37"), QStringLiteral("ApplyVolume 37")}},
      {"bar progress", mini, mini->m_pProgress.get(), view->m_pProgress.get(),
       {QStringLiteral("SetProgressSliderPos 37"), QStringLiteral("SeekToPercent 37")}},
      {"bar volume", mini, mini->m_pVolume.get(), view->m_pVolume.get(),
       {QStringLiteral("SetVolumeSliderPos 37"), QStringLiteral("ApplyVolume 37")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.calls.clear();
    c.twin->SetPos(90);
    c.moved->SetPos(37);
    c.window->SendMessage(WM_VT_SLIDER_CHANGED, reinterpret_cast<WPARAM>(c.moved), 0);
    EXPECT_EQ(c.twin->GetPos(), 37);
    EXPECT_EQ(host.calls, c.calls);
  }
  // A slider that is not the window's own changes nothing.
  host.calls.clear();
  CBitmapSlider stranger;
  view->SendMessage(WM_VT_SLIDER_CHANGED, reinterpret_cast<WPARAM>(&stranger), 0);
  EXPECT_TRUE(host.calls.isEmpty());
}

QString TextOf(CWnd& control) {
  QString text;
  control.GetWindowText(text);
  return text;
}

TEST_F(ViewCommandsTest, ProgressShowsTheElapsedTimeInBothWindows) {
  // Before the first progress both read as the main window's time does.
  EXPECT_EQ(TextOf(view->m_stTime), QStringLiteral("00:00"));
  EXPECT_EQ(TextOf(mini->m_stTime), QStringLiteral("00:00"));
  view->ShowView(SW_SHOW);  // a time nobody sees waits (the next test)
  struct Case {
    qint64 position;
    const char* shown;
  };
  const Case cases[] = {
      {-1, "00:00"},  // no playback core: no position
      {83'999, "01:23"},
      {(100 * 60 + 59) * 1000, "100:59"},
      {101 * 60 * 1000, "00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    host.position = c.position;
    view->m_pBtnPlay->SetCheck(0);
    mini->m_pBtnPlay->SetCheck(0);
    EXPECT_EQ(view->SendMessage(WM_VT_PROGRESS, 0, 0), 0);
    EXPECT_EQ(TextOf(view->m_stTime), QString::fromUtf8(c.shown));
    EXPECT_EQ(TextOf(mini->m_stTime), QString::fromUtf8(c.shown));
    EXPECT_EQ(view->m_pBtnPlay->GetCheck(), 1);
    EXPECT_EQ(mini->m_pBtnPlay->GetCheck(), 1);
  }
}

TEST_F(ViewCommandsTest, ProgressOffScreenWaitsForEitherWindowToShow) {
  // Each way a window comes on screen: the picture window, the compact bar.
  const std::function<void()> shows[] = {[&] { view->ShowView(SW_SHOW); }, [&] { mini->ShowMini(SW_SHOW); }};
  qint64 position = 60'000;
  for (const auto& show : shows) {
    view->ShowView(SW_HIDE);
    ASSERT_FALSE(view->IsWindowVisible());
    ASSERT_FALSE(mini->IsWindowVisible());
    const QString before = TextOf(view->m_stTime);
    host.position = position += 23'000;
    view->m_pBtnPlay->SetCheck(0);
    EXPECT_EQ(view->SendMessage(WM_VT_PROGRESS, 0, 0), 0);
    EXPECT_EQ(view->m_pBtnPlay->GetCheck(), 1) << "the play state is kept for when it shows";
    EXPECT_EQ(TextOf(view->m_stTime), before) << "the time is not written while nobody sees it";
    EXPECT_EQ(TextOf(mini->m_stTime), before);

    show();
    const QString now = ElapsedTimeText(position);
    EXPECT_EQ(TextOf(view->m_stTime), now) << "shown, the time is the position played";
    EXPECT_EQ(TextOf(mini->m_stTime), now);
  }
}

TEST_F(ViewCommandsTest, PlayStateMessagesSetThePlayButtons) {
  struct Case {
    UINT message;
    WPARAM wParam;
    int viewPlay;
    int miniPlay;
    int paused;
  };
  // From both buttons unchecked and the paused flag at 7 (untouched shows as 7).
  const Case cases[] = {
      {WM_VT_PLAY_PAUSE, 1, 1, 1, 0},
      {WM_VT_PLAY_PAUSE, 0, 0, 0, 1},
      {WM_VT_PLAYSTATUS, 2, 0, 1, 7},
      {WM_VT_PLAYSTATUS, 1, 0, 0, 7},
      {WM_VT_PLAYSTATUS, 3, 0, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.message << " " << c.wParam);
    view->m_pBtnPlay->SetCheck(0);
    mini->m_pBtnPlay->SetCheck(0);
    view->m_bPaused = 7;
    EXPECT_EQ(view->SendMessage(c.message, c.wParam, 0), 0);
    EXPECT_EQ(view->m_pBtnPlay->GetCheck(), c.viewPlay);
    EXPECT_EQ(mini->m_pBtnPlay->GetCheck(), c.miniPlay);
    EXPECT_EQ(view->m_bPaused, c.paused);
  }
}

TEST_F(ViewCommandsTest, StoppedSongLeavesTheDefaultCover) {
  const QString skin = CVTConf::GetInstance()->m_strSkinPath;
  view->m_pPicView->SetImage(skin + QStringLiteral("logo.bmp"));
  ASSERT_EQ(view->m_pPicView->Incoming().path, skin + QStringLiteral("logo.bmp"));
  EXPECT_EQ(view->SendMessage(WM_VT_STOPPED, 0, 0), 0);
  EXPECT_EQ(view->m_pPicView->Incoming().path, skin + QStringLiteral("viewmodepic.bmp"));
}

}  // namespace
}  // namespace viewstest
