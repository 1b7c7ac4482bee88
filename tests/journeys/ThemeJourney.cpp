// The colour themes: a start in each of the three and a switch to the next, with the colours a
// menu and a push button show.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "common/ThemeHue.h"
#include "controller/MainDlg.h"
#include "online/web/PageViewPlace.h"
#include "platform/os/ProfileFile.h"
#include "platform/win/AfxWin.h"
#include "ui/HoverButtonEx.h"
#include "ui/SkinFile.h"
#include "ui/VTSkinEngine.h"
#include "windows/VelotuneDlg.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>

namespace {

const QString kWelcome = QStringLiteral("欢迎使用Sonvia");

class ThemeJourney : public JourneyTest {};

QColor Skin(int index) { return ToQColor(GetSkinColor(index)); }

// A popup menu over the main window, its first item under the pointer. The player's menus are
// answered in the user's place here, so this one stands for them: every popup menu of the
// player is a Qt menu of the same application.
QColor MenuHighlight(CVelotuneDlg& main) {
  QMenu menu(main.GetWidget());
  QAction* first = menu.addAction(QStringLiteral("添加音乐"));
  menu.addAction(QStringLiteral("退出"));
  menu.popup(main.GetWidget()->mapToGlobal(QPoint(40, 40)));
  menu.setActiveAction(first);
  const QRect item = menu.actionGeometry(first);
  const QColor colour = menu.grab().toImage().pixelColor(item.left() + 6, item.center().y());
  menu.close();
  return colour;
}

QColor ButtonFace(HWND button) {
  const QImage picture = Player::Grab(button);
  return picture.pixelColor(picture.width() / 2, picture.height() - 4);
}

// The standard controls show the theme: a menu's selected item and a push button's face in the
// colours the custom-drawn controls paint with, not plain Qt's.
// The service's pages are asked for in the theme's style.
QString PageStyle(int theme) {
  return theme == 0   ? QStringLiteral("cssStyle=blue")
         : theme == 1 ? QStringLiteral("cssStyle=gold")
                      : QStringLiteral("cssStyle=purple");
}

void ExpectThemed(const QColor& menu, const QColor& button, int theme) {
  EXPECT_EQ(CVTSkinEngine::GetInstance()->GetThemeIndex(), theme);
  EXPECT_EQ(menu, Skin(COLOR_MENUHILIGHT));
  EXPECT_TRUE(HasThemeHue(menu, theme)) << qPrintable(menu.name());
  EXPECT_EQ(button, Skin(COLOR_BTNFACE));
  EXPECT_NE(button, QApplication::style()->standardPalette().color(QPalette::Button));
}

TEST_F(ThemeJourney, EachThemeFromTheStartAndAfterASwitch) {
  for (int theme : {0, 1, 2}) {
    SCOPED_TRACE(theme);
    // The theme the user chose last, as the player stores it.
    ASSERT_TRUE(os::WritePrivateProfileString(QStringLiteral("info"), QStringLiteral("skin"), QString::number(theme),
                                              ProgramFolder() + QStringLiteral("Info.ini")));
    const int next = (theme + 1) % 3;
    EXPECT_TRUE(RunPlayer([&](Player& p) -> Journey {
      // The first start's welcome dialog and its buttons come up in the theme (the start-up
      // work waits for it); the later starts go straight to the main window.
      co_await p.Until("the welcome dialog or the end of the start-up work", [&p] {
        return Player::Window(kWelcome) != nullptr ||
               (p.Started() && p.Controller().m_scanFlags.m_bStartupDone.load() && Player::Visible(&p.Main()));
      });
      if (const HWND welcome = Player::Window(kWelcome)) {
        ExpectThemed(MenuHighlight(p.Main()), ButtonFace(Player::Item(welcome, IDCANCEL)), theme);
        co_await p.Do([welcome] { Player::Click(Player::Item(welcome, IDCANCEL)); });
      }
      co_await p.Until("the main window after the start-up work", [&p] {
        return Player::Window(kWelcome) == nullptr && p.Controller().m_scanFlags.m_bStartupDone.load() &&
               Player::Visible(&p.Main());
      });
      ExpectThemed(MenuHighlight(p.Main()), ButtonFace(p.Main().m_btnCancelScan->m_hWnd), theme);
      co_await ClickTreeEntry(p, QStringLiteral("音乐推荐"));
      co_await p.Until("the recommendation page asked for in the theme's style", [&p, theme] {
        return p.Main().m_pPageView->LocationUrl().contains(PageStyle(theme));
      });

      // The next theme's button: the window goes and comes back in that theme.
      CHoverButtonEx* buttons[] = {p.Main().m_btnThemeBlue.get(), p.Main().m_btnThemeOrange.get(),
                                   p.Main().m_btnThemePurple.get()};
      co_await p.Do("the next theme's button", [&] { Player::Click(buttons[next]); });
      co_await p.Until("the window back in the next theme", [&p, next] {
        return CVTSkinEngine::GetInstance()->GetThemeIndex() == next && Player::Visible(&p.Main());
      });
      ExpectThemed(MenuHighlight(p.Main()), ButtonFace(p.Main().m_btnCancelScan->m_hWnd), next);
      co_await p.Until("the page asked for again in the next theme's style", [&p, next] {
        return p.Main().m_pPageView->LocationUrl().contains(PageStyle(next));
      });
      co_await p.Do("the exit button", [&p] { Player::Click(p.Main().m_btnExit.get()); });
    }));
  }
}

}  // namespace
