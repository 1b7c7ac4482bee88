// The three display modes as the picture window and the compact bar switch between them: what
// is shown, where the owned windows stand, what is recorded.

#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "core/VTConf.h"
#include "platform/win/TrayIcon.h"
#include "ui/HoverButtonEx.h"
#include "windows/KLrcChildDlg.h"
#include "windows/ViewMiniDlg.h"

namespace viewstest {
namespace {

using DisplayModesTest = ViewWindowsTest;

CVTConf* Conf() { return CVTConf::GetInstance(); }

TEST_F(DisplayModesTest, ShownPictureWindowBringsTheLyricsAndKeepsTheBarHiddenAtItsCorner) {
  mini->m_pBtnPicture->SetCheck(1);
  view->ShowView(SW_SHOW);
  EXPECT_TRUE(view->IsWindowVisible());
  EXPECT_TRUE(lyrics->IsWindowVisible());
  EXPECT_FALSE(mini->IsWindowVisible());
  EXPECT_EQ(mini->m_pBtnPicture->GetCheck(), 0);

  const auto expectPlaced = [&] {
    const CRect pic = WindowRect(*view);
    const CRect bar = WindowRect(*mini);
    EXPECT_EQ(bar.TopLeft(), CPoint(pic.left + 10, pic.bottom - 50));
    const CRect lrc = WindowRect(*lyrics);
    EXPECT_EQ(lrc.left, pic.left + 10);
    EXPECT_EQ(lrc.Width(), pic.Width() - 20);
    EXPECT_EQ(lrc.bottom, pic.bottom - 90);
  };
  expectPlaced();
  const CSize barSize = WindowRect(*mini).Size();
  const int lyricsHeight = WindowRect(*lyrics).Height();

  // Dragged elsewhere, both follow at their sizes.
  const CRect before = WindowRect(*view);
  view->SetWindowPos(nullptr, before.left + 37, before.top + 23, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  PumpPending();
  ASSERT_EQ(WindowRect(*view).left, before.left + 37);
  expectPlaced();
  EXPECT_EQ(WindowRect(*mini).Size(), barSize);
  EXPECT_EQ(WindowRect(*lyrics).Height(), lyricsHeight);

  // Hidden, it hides the bar but leaves the lyrics on the desktop.
  view->ShowView(SW_HIDE);
  EXPECT_FALSE(view->IsWindowVisible());
  EXPECT_FALSE(mini->IsWindowVisible());
  EXPECT_TRUE(lyrics->IsWindowVisible());
}

TEST_F(DisplayModesTest, CompactModeShowsOnlyTheDraggableBarOnTop) {
  EnterPictureMode();
  Conf()->m_nAppearanceStyle = 1;
  const CRect pic = WindowRect(*view);
  main->ShowWindow(SW_SHOW);

  Click(*view->m_pBtnCompact);
  EXPECT_FALSE(view->IsWindowVisible());
  EXPECT_FALSE(main->IsWindowVisible());
  EXPECT_TRUE(mini->IsWindowVisible());
  EXPECT_TRUE(lyrics->IsWindowVisible());
  EXPECT_EQ(WindowRect(*mini).TopLeft(), CPoint(pic.left + 10, pic.bottom - 50));
  EXPECT_TRUE(BarDragsAnywhere());
  EXPECT_TRUE(IsTopMost(*view));
  EXPECT_EQ(Conf()->m_nDlgState, 2);
  EXPECT_EQ(Conf()->m_nAppearanceStyle, 2);
  EXPECT_EQ(host.usageEvents, QStringList{QStringLiteral("msqh 1 2")});
  EXPECT_EQ(TakeLog(), (std::vector<LoggedClick>{{132, 977, 1, QString(), 1196}}));
}

TEST_F(DisplayModesTest, BarToTheMainWindowHidesTheLyricsAndRemovesTheTrayIcon) {
  TitledSong song(QStringLiteral("晴天"));
  host.current = song.Get();
  EnterCompactMode();

  Click(*mini->m_pBtnMain);
  EXPECT_FALSE(mini->IsWindowVisible());
  EXPECT_FALSE(view->IsWindowVisible());
  EXPECT_FALSE(lyrics->IsWindowVisible());
  EXPECT_FALSE(IsTopMost(*mini));
  EXPECT_TRUE(main->IsWindowVisible());
  EXPECT_EQ(host.calls, QStringList{RecordingViewHost::TrayCall(NIM_DELETE, QString())});
  EXPECT_EQ(Conf()->m_nDlgState, 0);
  EXPECT_EQ(Conf()->m_nAppearanceStyle, 0);
  EXPECT_EQ(host.usageEvents, QStringList{QStringLiteral("msqh 2 0")});
  EXPECT_EQ(TakeLog(), (std::vector<LoggedClick>{{162, 975, 1, QStringLiteral("晴天"), 1194}}));
}

TEST_F(DisplayModesTest, BarToPictureModeShowsThePictureWindowAndTheLyrics) {
  EnterCompactMode();
  lyrics->ShowLyrics(SW_HIDE);

  Click(*mini->m_pBtnPicture);
  EXPECT_FALSE(mini->IsWindowVisible());
  EXPECT_TRUE(view->IsWindowVisible());
  EXPECT_TRUE(lyrics->IsWindowVisible());
  EXPECT_EQ(host.calls, QStringList{QStringLiteral("OnPictureMode")});
  EXPECT_EQ(TakeLog(), (std::vector<LoggedClick>{{162, 976, 1, QString(), 1196}}));
  // The bar is back at the picture window's corner, hidden, not draggable on its own.
  const CRect pic = WindowRect(*view);
  EXPECT_EQ(WindowRect(*mini).TopLeft(), CPoint(pic.left + 10, pic.bottom - 50));
}

// To the tray from either mode: the lyrics stay as they are, the tip names the current song
// (the product without one), and nothing is logged.
TEST_F(DisplayModesTest, ToTheTrayKeepsTheLyrics) {
  struct Case {
    const char* name;
    bool compact;
    bool withSong;
    QString tip;
  };
  const Case cases[] = {
      {"picture window, song", false, true, QStringLiteral("七里香")},
      {"picture window, none", false, false, QStringLiteral("Sonvia")},
      {"compact bar, song", true, true, QStringLiteral("七里香")},
      {"compact bar, none", true, false, QStringLiteral("Sonvia")},
  };
  TitledSong song(QStringLiteral("七里香"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.current = c.withSong ? song.Get() : nullptr;
    if (c.compact) EnterCompactMode(); else EnterPictureMode();
    TakeLog();
    ASSERT_TRUE(lyrics->IsWindowVisible());

    Click(c.compact ? *mini->m_pBtnMinimize : *view->m_pBtnMinimize);
    EXPECT_FALSE(view->IsWindowVisible());
    EXPECT_FALSE(mini->IsWindowVisible());
    EXPECT_TRUE(lyrics->IsWindowVisible());
    EXPECT_EQ(host.calls, QStringList{RecordingViewHost::TrayCall(NIM_ADD, c.tip)});
    EXPECT_TRUE(TakeLog().empty());
  }
}

TEST_F(DisplayModesTest, PictureWindowToTheMainWindowFromTheTray) {
  EnterPictureMode();
  Conf()->m_nAppearanceStyle = 1;
  Click(*view->m_pBtnMinimize);
  host.calls.clear();
  ASSERT_TRUE(lyrics->IsWindowVisible());

  // The tray runs the picture window's main-view switch while it is hidden.
  view->OnMainView();
  EXPECT_FALSE(lyrics->IsWindowVisible());
  EXPECT_FALSE(view->IsWindowVisible());
  EXPECT_TRUE(main->IsWindowVisible());
  EXPECT_EQ(host.calls, QStringList{RecordingViewHost::TrayCall(NIM_DELETE, QString())});
  EXPECT_EQ(Conf()->m_nDlgState, 0);
  EXPECT_EQ(host.usageEvents, QStringList{QStringLiteral("msqh 1 0")});
  EXPECT_EQ(Conf()->m_nAppearanceStyle, 0);
  EXPECT_EQ(TakeLog(), (std::vector<LoggedClick>{{132, 975, 1, QString(), 1194}}));
}

}  // namespace
}  // namespace viewstest
