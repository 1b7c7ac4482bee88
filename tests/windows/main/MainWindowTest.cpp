// The main window in the running player: its set-up, transport, themes, tray and exit.

#include "MainWindowFixture.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "platform/win/MessageRecorder.h"
#include "platform/win/ServiceHooks.h"
#include "platform/win/TrayIcon.h"
#include "ui/BitmapSlider.h"
#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "ui/PictureEx.h"
#include "ui/SSplitter.h"
#include "ui/VTSkinEngine.h"
#include "windows/LyricDlg.h"
#include "windows/PlayerViews.h"
#include "windows/VelotuneDlg.h"
#include "windows/ViewDlg.h"
#include "windows/ViewMiniDlg.h"

#include <QFile>
#include <algorithm>

namespace {

using LogEntry = std::pair<int, int>;

bool Contains(const std::vector<LogEntry>& entries, LogEntry entry) {
  return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

bool HasTrayIcon(HWND window) {
  const auto icons = win::test::TrayIcons();
  return std::any_of(icons.begin(), icons.end(), [&](const auto& icon) {
    return icon.hwnd == window && icon.id == CVelotuneDlg::kTrayIconId;
  });
}

TEST_F(MainWindowTest, SetUpMakesTheSkinnedProductWindow) {
  StartPlayer();
  CVelotuneDlg& main = Main();
  EXPECT_EQ(::GetWindowText(main.m_hWnd), QStringLiteral("Sonvia"));
  EXPECT_TRUE(::GetWindowLong(main.m_hWnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_FALSE(::GetWindowLong(main.m_hWnd, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME));
  EXPECT_TRUE(main.IsWindowVisible());
  EXPECT_EQ(main.m_sliderVolume->GetPos(), 50);
  EXPECT_FALSE(main.m_stcStatus.IsWindowVisible());
  EXPECT_FALSE(main.m_btnCancelScan->IsWindowVisible());
  // The two busy pictures are made hidden and stay off the screen: nothing scans or loads.
  for (CPictureEx* busy : {main.m_picScanning.get(), main.m_picLoading.get()}) {
    EXPECT_FALSE(busy->IsWindowVisible());
    EXPECT_FALSE(busy->GetWidget()->isVisible());
  }
  EXPECT_EQ(::GetWindowText(main.m_stcCaption.m_hWnd), QStringLiteral("欢迎使用Sonvia"));
  EXPECT_FALSE(main.m_pMusicInfoWnd->IsWindowVisible());  // the lyrics panel starts collapsed
  EXPECT_EQ(main.m_btnLyrics->GetCheck(), 0);

  // Enter and Escape pressed in the window never end it.
  for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
    MSG msg{};
    msg.hwnd = main.m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    EXPECT_TRUE(main.PreTranslateMessage(&msg));
  }

  // The mode buttons show the configured play mode: single-track loop for 0 and 3.
  const struct {
    int rollType;
    int listLoop, shuffle, repeatOne;
  } modes[] = {{0, 0, 0, 1}, {1, 1, 0, 0}, {2, 0, 1, 0}, {3, 0, 0, 1}};
  for (const auto& m : modes) {
    CVTConf::GetInstance()->m_nRollType = m.rollType;
    main.LayoutControls(TRUE);
    EXPECT_EQ(main.m_btnListLoop->GetCheck(), m.listLoop) << m.rollType;
    EXPECT_EQ(main.m_btnShuffle->GetCheck(), m.shuffle) << m.rollType;
    EXPECT_EQ(main.m_btnRepeatOne->GetCheck(), m.repeatOne) << m.rollType;
  }

  // The background drags the window; its edges size it.
  CRect client;
  main.GetClientRect(&client);
  CPoint middle(client.Width() / 2, client.Height() / 2);
  main.ClientToScreen(&middle);
  EXPECT_EQ(main.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(middle.x, middle.y)), HTCAPTION);
  CPoint corner(0, 0);
  main.ClientToScreen(&corner);
  EXPECT_EQ(main.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTTOPLEFT);
}

TEST_F(MainWindowTest, VolumeStepsMoveEngineConfigurationAndAllThreeSliders) {
  StartPlayer();
  CVelotuneDlg& main = Main();
  const struct {
    int start;
    bool up;
    int expected;
  } steps[] = {{98, true, 100}, {99, true, 99}, {2, false, 0}, {1, false, 1}, {50, true, 52}};
  for (const auto& s : steps) {
    for (CBitmapSlider* slider : {main.m_sliderVolume.get(), Views().Picture().m_pVolume.get(),
                                  Views().Picture().m_pMiniDlg->m_pVolume.get()})
      slider->SetPos(s.start);
    CVTConf::GetInstance()->m_nVolume = s.start;
    main.SendMessage(WM_COMMAND, s.up ? CVelotuneDlg::kIdVolumeUp : CVelotuneDlg::kIdVolumeDown, 0);
    EXPECT_EQ(main.m_sliderVolume->GetPos(), s.expected) << s.start;
    EXPECT_EQ(CVTConf::GetInstance()->m_nVolume, s.expected) << s.start;
    EXPECT_EQ(Views().Picture().m_pVolume->GetPos(), s.expected) << s.start;
    EXPECT_EQ(Views().Picture().m_pMiniDlg->m_pVolume->GetPos(), s.expected) << s.start;
  }
}

TEST_F(MainWindowTest, PlayModeCommandsCheckTheNineButtonsAndAreLogged) {
  StartPlayer();
  CVelotuneDlg& main = Main();
  CViewDlg& picture = Views().Picture();
  CViewMiniDlg& mini = *picture.m_pMiniDlg;
  const struct {
    UINT command;
    int mode;
    int logCode;
  } commands[] = {{CVelotuneDlg::kIdShuffle, 2, 984}, {CVelotuneDlg::kIdRepeatOne, 3, 982},
                  {CVelotuneDlg::kIdListLoop, 1, 983}};
  for (const auto& c : commands) {
    main.SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_EQ(CVTConf::GetInstance()->m_nRollType, c.mode);
    for (auto [listLoop, shuffle, repeatOne] :
         {std::tuple{main.m_btnListLoop.get(), main.m_btnShuffle.get(), main.m_btnRepeatOne.get()},
          std::tuple{picture.m_pBtnListLoop.get(), picture.m_pBtnShuffle.get(), picture.m_pBtnRepeatOne.get()},
          std::tuple{mini.m_pBtnListLoop.get(), mini.m_pBtnShuffle.get(), mini.m_pBtnRepeatOne.get()}}) {
      EXPECT_EQ(listLoop->GetCheck(), c.mode == 1) << c.mode;
      EXPECT_EQ(shuffle->GetCheck(), c.mode == 2) << c.mode;
      EXPECT_EQ(repeatOne->GetCheck(), c.mode == 3) << c.mode;
    }
    EXPECT_TRUE(Contains(TakeLogEntries(), LogEntry{c.logCode, static_cast<int>(c.command)})) << c.mode;
  }
}

TEST_F(MainWindowTest, PlayingSongIsShownRatedAndClearedWhenStopped) {
  StartPlayer();
  CVelotuneDlg& main = Main();
  IMedia* song = AddSong(QStringLiteral("tone"), true);  // still playing however slow the machine
  ASSERT_NE(song, nullptr);
  song->GetRecord()->Artist = QStringLiteral("Artist");
  // The opened file's row of the local list is where the play command starts.
  main.SendMessage(WM_COMMAND, CVelotuneDlg::kIdPlay, 0);
  ASSERT_EQ(m_controller->m_pCurMedia, song);
  ASSERT_TRUE(PumpUntil([this] { return m_controller->m_bPlayStarted != FALSE; }, 30000));
  ASSERT_TRUE(PumpUntil([&] { return main.m_btnPlay->GetCheck() == 1; }, 10000));
  // The caption's rotation reaches the song's text in its own time.
  const QString caption = song->GetRecord()->Song + QStringLiteral("-Artist");
  EXPECT_TRUE(PumpUntil([&] { return ::GetWindowText(main.m_stcCaption.m_hWnd) == caption; }, 30000))
      << qPrintable(::GetWindowText(main.m_stcCaption.m_hWnd));

  // Stars: with 3 stars, clicking star 3 gives 2; star 5 gives 5; star 1 of 1 gives 0.
  std::vector<CHoverButtonEx*> stars{main.m_btnStar1.get(), main.m_btnStar2.get(), main.m_btnStar3.get(),
                                     main.m_btnStar4.get(), main.m_btnStar5.get()};
  const struct {
    int before, star, after;
  } clicks[] = {{3, 3, 2}, {2, 5, 5}, {1, 1, 0}};
  for (const auto& c : clicks) {
    main.ShowSongRating(c.before);
    CHoverButtonEx* clicked = stars[static_cast<size_t>(c.star - 1)];
    clicked->SetCheck(!clicked->GetCheck());  // the auto-check button toggles before it reports
    main.SendMessage(WM_COMMAND, CVelotuneDlg::kIdStar1 + static_cast<UINT>(c.star - 1), 0);
    EXPECT_EQ(song->GetRecord()->Default2, c.after) << c.before << " " << c.star;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(stars[static_cast<size_t>(i)]->GetCheck(), i < c.after) << i;
  }

  main.SendMessage(WM_COMMAND, CVelotuneDlg::kIdStop, 0);
  EXPECT_EQ(m_controller->m_pCurMedia, nullptr);
  EXPECT_EQ(main.m_btnPlay->GetCheck(), 0);
  EXPECT_EQ(::GetWindowText(main.m_stcElapsed.m_hWnd), QStringLiteral("00:00"));
  EXPECT_EQ(::GetWindowText(main.m_stcRemaining.m_hWnd), QStringLiteral("-00:00"));
  EXPECT_EQ(main.m_sliderProgress->GetPos(), 0);

  // Without a current song a click on a star only unchecks it.
  main.m_btnStar4->SetCheck(1);
  main.SendMessage(WM_COMMAND, CVelotuneDlg::kIdStar1 + 3, 0);
  EXPECT_EQ(main.m_btnStar4->GetCheck(), 0);
}

TEST_F(MainWindowTest, BlueAndPurpleThemesRebuildTheShownSongListOrangeKeepsIt) {
  StartPlayer();
  CVelotuneDlg& main = Main();
  main.m_splitList->ShowTopPane(CVelotuneDlg::kIdSongList);
  ASSERT_TRUE(main.m_pSongList->IsWindowVisible());

  const struct {
    UINT command;
    int theme;
    bool rebuilt;
  } changes[] = {{CVelotuneDlg::kIdThemeOrange, 1, false}, {CVelotuneDlg::kIdThemePurple, 2, true},
                 {CVelotuneDlg::kIdThemePurple, 2, false}, {CVelotuneDlg::kIdThemeBlue, 0, true}};
  for (const auto& c : changes) {
    // The window's handle, never given out again: a new list may take the old one's memory.
    const HWND before = main.m_pSongList->m_hWnd;
    main.SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_EQ(CVTSkinEngine::GetInstance()->GetThemeIndex(), c.theme);
    EXPECT_EQ(CVTConf::GetInstance()->m_nSkin, c.theme);
    ASSERT_TRUE(PumpUntil([&] { return main.IsWindowVisible() != FALSE; }, 5000)) << c.theme;
    ASSERT_NE(main.m_pSongList, nullptr) << c.theme;
    EXPECT_EQ(main.m_pSongList->m_hWnd != before, c.rebuilt) << c.theme;
    EXPECT_TRUE(main.m_pSongList->IsWindowVisible()) << c.theme;
  }
}

TEST_F(MainWindowTest, PlaybackProgressThatChangesNothingDrawsNothing) {
  StartPlayer();
  CVelotuneDlg& main = Main();
  main.m_splitList->ShowTopPane(CVelotuneDlg::kIdSongList);
  ASSERT_TRUE(main.m_pSongList->IsWindowVisible());
  main.SendMessage(WM_VT_PROGRESS, 0, 0);  // the play button is checked once
  PumpPending();
  // Each second the controller reports the same times and position again; what a report draws
  // at once is drawn while it is handled.
  win::test::MessageRecorder window(main.m_hWnd), list(main.m_pSongList->m_hWnd);
  for (int second = 0; second < 3; ++second) main.SendMessage(WM_VT_PROGRESS, 0, 0);
  EXPECT_EQ(window.Count(WM_ERASEBKGND), 0u) << "the window's background is not drawn again";
  EXPECT_EQ(list.Count(WM_PAINT), 0u) << "the song list is not drawn again";
  EXPECT_EQ(::GetWindowText(main.m_stcElapsed.m_hWnd), QStringLiteral("00:00"));
}

TEST_F(MainWindowTest, TrayRoundTripFromTheMainWindow) {
  StartPlayer();
  CVelotuneDlg& main = Main();
  main.SendMessage(WM_COMMAND, CVelotuneDlg::kIdMinimize, 0);
  EXPECT_FALSE(main.IsWindowVisible());
  EXPECT_EQ(CVTConf::GetInstance()->m_nDlgState, 0);
  ASSERT_TRUE(HasTrayIcon(main.m_hWnd));
  EXPECT_TRUE(Contains(TakeLogEntries(), LogEntry{972, 1024}));

  ASSERT_TRUE(win::test::ClickTrayIcon(main.m_hWnd, CVelotuneDlg::kTrayIconId, WM_LBUTTONDOWN));
  EXPECT_TRUE(PumpUntil([&] { return main.IsWindowVisible() != FALSE; }, 5000));
  EXPECT_FALSE(HasTrayIcon(main.m_hWnd));
}

// The texts of a menu's items in order, submenus flattened after their own entry; separators "-".
QStringList Flatten(const std::vector<win::test::MenuItem>& items) {
  QStringList texts;
  for (const auto& item : items) {
    texts << (item.separator ? QStringLiteral("-") : item.text);
    texts << Flatten(item.submenu);
  }
  return texts;
}

TEST_F(MainWindowTest, MainMenuGraysAddingWhileBusyAndAlwaysChecksTheMainView) {
  StartPlayer();
  CVelotuneDlg& main = Main();
  for (bool busy : {false, true}) {
    m_controller->m_scanFlags.m_bBusy = busy;
    std::vector<win::test::MenuItem> shown;
    win::test::MenuHook answer([&](const win::test::MenuRequest& request) {
      shown = request.items;
      return 10u;  // the main view: nothing happens
    });
    EXPECT_EQ(main.ShowMainMenu(), 10u);
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(Flatten(shown), (QStringList{u"文件"_qs, u"添加音乐"_qs, u"添加文件夹..."_qs, u"添加全部..."_qs, u"-"_qs,
                                         u"新建播放列表"_qs, u"视图"_qs, u"主界面"_qs, u"看图模式"_qs, u"精简模式"_qs,
                                         u"-"_qs, u"设置..."_qs, u"-"_qs, u"帮助"_qs, u"意见反馈"_qs, u"Sonvia官网"_qs,
                                         u"-"_qs, u"在线升级"_qs, u"关于Sonvia"_qs}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shown[0].submenu[static_cast<size_t>(i)].grayed, busy) << i;
    EXPECT_FALSE(shown[0].submenu[4].grayed);
    EXPECT_TRUE(shown[1].submenu[0].checked);
    EXPECT_TRUE(main.IsWindowVisible());
    EXPECT_TRUE(::GetWindowLong(main.m_hWnd, GWL_EXSTYLE) & WS_EX_LAYERED);  // put back after the menu
  }
  m_controller->m_scanFlags.m_bBusy = false;
}

TEST_F(MainWindowTest, TrayMenuExitEndsThePlayer) {
  StartPlayer();
  CVelotuneDlg& main = Main();
  main.SendMessage(WM_COMMAND, CVelotuneDlg::kIdMinimize, 0);
  QStringList offered;
  win::test::MenuHook answer([&](const win::test::MenuRequest& request) {
    offered = Flatten(request.items);
    return static_cast<UINT>(CVelotuneDlg::kIdTrayExit);
  });
  ASSERT_TRUE(win::test::ClickTrayIcon(main.m_hWnd, CVelotuneDlg::kTrayIconId, WM_RBUTTONDOWN));
  ASSERT_TRUE(PumpUntil([this] { return m_controller->ExitFinished(); }, 30000));
  EXPECT_EQ(offered, (QStringList{u"返回"_qs, u"退出"_qs, u"-"_qs, u"关于..."_qs}));
  EXPECT_FALSE(HasTrayIcon(main.m_hWnd));
  m_controller.reset();
  m_views = nullptr;
}

TEST_F(MainWindowTest, PictureModeHidesTheMainWindowAndAddsTheTrayIcon) {
  StartPlayer();
  CVelotuneDlg& main = Main();
  main.SendMessage(WM_COMMAND, CVelotuneDlg::kIdPictureMode, 0);
  EXPECT_FALSE(main.IsWindowVisible());
  EXPECT_TRUE(Views().Picture().IsWindowVisible());
  EXPECT_EQ(CVTConf::GetInstance()->m_nDlgState, 1);
  EXPECT_EQ(CVTConf::GetInstance()->m_nAppearanceStyle, 1);
  EXPECT_TRUE(HasTrayIcon(main.m_hWnd));
}

TEST_F(MainWindowTest, CloseMessageRunsTheWholeExitInOrder) {
  StartPlayer();
  CVelotuneDlg& main = Main();
  main.PostMessage(WM_CLOSE, 0, 0);
  ASSERT_TRUE(PumpUntil([this] { return m_controller->ExitFinished(); }, 30000));
  EXPECT_FALSE(main.IsWindowVisible());
  EXPECT_TRUE(m_app.m_bExiting);
  EXPECT_FALSE(HasTrayIcon(main.m_hWnd));
  const std::vector<LogEntry> entries = TakeLogEntries();
  const auto close = std::find(entries.begin(), entries.end(), LogEntry{834, 1761});
  const auto exit = std::find(entries.begin(), entries.end(), LogEntry{971, 1016});
  ASSERT_NE(close, entries.end());
  ASSERT_NE(exit, entries.end());
  EXPECT_LT(close, exit);
  EXPECT_TRUE(QFile::exists(CVTConf::GetInstance()->m_strDataPath + QStringLiteral("Config.xml")));
  m_controller.reset();
  m_views = nullptr;
}

}  // namespace
