// The look the player starts with: the skin file's colours on the standard controls (a menu, a
// push button) as on the custom ones, in each colour theme, the same after a start in a theme
// as after a switch to it.

#include "MainWindowFixture.h"

#include "common/ThemeHue.h"

#include "core/VTConf.h"
#include "ui/SkinFile.h"
#include "ui/VTSkinEngine.h"
#include "windows/PlayerViews.h"
#include "windows/VelotuneDlg.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace {

struct SampledLook {
  QColor menuHighlight;  // the selected item of the main menu
  QColor menuFace;       // beside its items
  QColor buttonFace;     // the middle of a push button
};

// Opens the main menu, picks its first item as the pointer would and samples the open menu.
void SampleMenu(CVelotuneDlg& main, SampledLook& look) {
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || menu->actions().isEmpty()) return;
    poll.stop();
    QAction* first = menu->actions().first();
    menu->setActiveAction(first);
    const QRect item = menu->actionGeometry(first);
    const QImage picture = menu->grab().toImage();
    look.menuHighlight = picture.pixelColor(item.left() + 6, item.center().y());
    look.menuFace = picture.pixelColor(picture.width() / 2, picture.height() - 2);
    menu->close();
  });
  poll.start(10);
  main.SendMessage(WM_COMMAND, CVelotuneDlg::kIdMenu, 0);
  EXPECT_FALSE(poll.isActive()) << "no menu opened";
}

SampledLook Sample(CVelotuneDlg& main) {
  SampledLook look;
  SampleMenu(main, look);
  QWidget* button = main.m_btnCancelScan->GetWidget();
  const QImage picture = button->grab().toImage();
  look.buttonFace = picture.pixelColor(picture.width() / 2, picture.height() - 4);
  return look;
}

QColor Skin(int index) { return ToQColor(GetSkinColor(index)); }

class SkinStartupTest : public MainWindowTest {
 protected:
  void StartIn(int colorConfig, int skin) {
    // As in a new process: no theme of an earlier start in this one.
    CVTSkinEngine::GetInstance()->ResetTheme();
    CVTConf* conf = CVTConf::GetInstance();
    conf->m_nColorConfig = colorConfig;
    conf->m_nSkin = skin;
    StartPlayer();
  }
};

TEST_F(SkinStartupTest, StandardControlsTakeTheSkinInEveryThemeAStartOrASwitchGives) {
  struct Case {
    int colorConfig;  // "ColorConfig" in Config.xml
    int skin;         // the theme the user last chose ("skin" in Info.ini)
    int switchTo;     // then chosen with its button, -1 for none
    int theme;        // what the window shows
  };
  const Case cases[] = {{0, 0, -1, 0}, {0, 1, -1, 1}, {0, 2, -1, 2}, {2, 2, -1, 2},
                        {0, 0, 1, 1},  {0, 0, 2, 2},  {0, 2, 0, 0}};
  std::vector<SampledLook> looks;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ColorConfig " << c.colorConfig << ", skin " << c.skin << ", switch to "
                                    << c.switchTo);
    StartIn(c.colorConfig, c.skin);
    CVelotuneDlg& main = Main();
    if (c.switchTo >= 0) {
      main.SendMessage(WM_COMMAND, CVelotuneDlg::kIdThemeBlue + static_cast<UINT>(c.switchTo), 0);
      ASSERT_TRUE(PumpUntil([&] { return main.IsWindowVisible() != FALSE; }, 10000));
    }
    ASSERT_EQ(CVTSkinEngine::GetInstance()->GetThemeIndex(), c.theme);
    const SampledLook look = Sample(main);
    // The standard controls draw the colours the custom controls paint with, in the theme.
    EXPECT_EQ(look.menuHighlight, Skin(COLOR_MENUHILIGHT));
    EXPECT_TRUE(HasThemeHue(look.menuHighlight, c.theme)) << qPrintable(look.menuHighlight.name());
    EXPECT_EQ(look.menuFace, Skin(COLOR_MENU));
    EXPECT_EQ(look.buttonFace, Skin(COLOR_BTNFACE));
    EXPECT_NE(look.buttonFace, QApplication::style()->standardPalette().color(QPalette::Button))
        << "a plain button";
    looks.push_back(look);
    StopPlayer();
  }
  // The button faces of the three themes differ, a start and a switch to a theme do not.
  EXPECT_NE(looks[0].buttonFace, looks[1].buttonFace);
  EXPECT_NE(looks[1].buttonFace, looks[2].buttonFace);
  EXPECT_EQ(looks[4].buttonFace, looks[1].buttonFace);
  EXPECT_EQ(looks[5].buttonFace, looks[2].buttonFace);
  EXPECT_EQ(looks[5].menuHighlight, looks[3].menuHighlight);
}

}  // namespace
