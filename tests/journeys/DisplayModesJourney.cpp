// The display modes as a user moves between them: picture mode entered again and again, and a
// start in compact mode.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "controller/MainDlg.h"
#include "controller/VelotuneApp.h"
#include "platform/win/AfxWin.h"
#include "platform/win/TaskbarPresence.h"
#include "windows/FloatLrcCtrlBar.h"
#include "windows/KLrcChildDlg.h"
#include "ui/HoverButtonEx.h"
#include "windows/PlayerViews.h"
#include "windows/VelotuneDlg.h"
#include "windows/ViewDlg.h"
#include "windows/ViewMiniDlg.h"

#include <QWidget>
#include <QWindow>
#include <vector>

namespace {

class DisplayModesJourney : public JourneyTest {};

// The shown windows of the player that have a button in the task bar, each as its button reads.
QStringList TaskbarButtons(Player& p) {
  QStringList buttons;
  CViewDlg& picture = p.Views().Picture();
  const std::vector<const CWnd*> windows{&p.Main(), &picture, picture.m_pMiniDlg.get(), picture.m_pLrcDlg.get(),
                                         picture.m_pLrcDlg->GetToolBar()};
  for (const CWnd* window : windows) {
    if (window && Player::Visible(window) && win::ShowsInTaskbar(window->m_hWnd)) buttons << window->GetWidget()->windowTitle();
  }
  return buttons;
}

// Picture mode, left for the main window and entered again: each time the picture window is
// the program's one button, named as the program, and stays owned by the player's hub.
TEST_F(DisplayModesJourney, PictureModeEnteredAgainKeepsOneTaskbarButton) {
  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    CVelotuneDlg& main = p.Main();
    CViewDlg& picture = p.Views().Picture();
    EXPECT_EQ(TaskbarButtons(p), QStringList{QStringLiteral("Sonvia")});
    for (int entry = 1; entry <= 3; ++entry) {
      SCOPED_TRACE(entry);
      co_await p.Do("the picture-mode button", [&main] { Player::Click(main.m_btnPictureMode.get()); });
      co_await p.Until("the picture window", [&picture, &main] { return Player::Visible(&picture) && !Player::Visible(&main); });
      EXPECT_EQ(TaskbarButtons(p), QStringList{QStringLiteral("Sonvia")});
      const QWindow* native = picture.GetWidget()->windowHandle();
      EXPECT_TRUE(native && native->transientParent()) << "owned by the hub, as when it was first made";
      co_await p.Do("the picture window's main-view button", [&picture] { Player::Click(picture.m_pBtnMain.get()); });
      co_await p.Until("the main window again", [&picture, &main] { return Player::Visible(&main) && !Player::Visible(&picture); });
      EXPECT_EQ(TaskbarButtons(p), QStringList{QStringLiteral("Sonvia")});
    }
    co_await ExitThePlayer(p);
  });
}

// The compact bar is where a start in compact mode comes up: its time reads as the main
// window's and the picture window's do.
TEST_F(DisplayModesJourney, AStartInCompactModeShowsTheTimeAsEveryWindowDoes) {
  RunPlayer([&](Player& p) -> Journey { co_await LeaveInCompactMode(p); });

  RunPlayer([&](Player& p) -> Journey {
    co_await StartedInCompactMode(p);
    CViewDlg& picture = p.Views().Picture();
    CViewMiniDlg& bar = *picture.m_pMiniDlg;
    EXPECT_FALSE(Player::Visible(&p.Main()));
    EXPECT_FALSE(Player::Visible(&picture));
    EXPECT_EQ(Player::Text(&bar.m_stTime), QStringLiteral("00:00"));
    EXPECT_EQ(Player::Text(&bar.m_stTime), Player::Text(&p.Main().m_stcElapsed));
    EXPECT_EQ(Player::Text(&picture.m_stTime), Player::Text(&p.Main().m_stcElapsed));
    co_await p.Do("the compact bar's exit", [&bar] { Player::Click(bar.m_pBtnExit.get()); });
  });
}

}  // namespace
