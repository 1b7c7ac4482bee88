// The settings dialog applied to the desktop lyrics while they show: the lyrics tab's face,
// size and colour scheme restyle them at once and are kept, and a scheme picked on their
// toolbar shows on the open page.

#include "JourneyFixture.h"

#include "core/SharedConstants.h"
#include "core/XmlAnsi.h"
#include "platform/win/AfxWin.h"
#include "ui/HoverButtonEx.h"
#include "windows/FloatLrcCtrlBar.h"
#include "windows/KLrcChildDlg.h"
#include "windows/PlayerViews.h"
#include "windows/SettingDlg.h"
#include "windows/SettingLyricsDlg.h"
#include "windows/VelotuneDlg.h"
#include "windows/ViewDlg.h"
#include "windows/XTPTabControl.h"

#include <QColor>
#include <cstdlib>
#include <tinyxml.h>

namespace {

const QString kWelcome = QStringLiteral("欢迎使用Sonvia");
const QString kSettings = QStringLiteral("设置");
constexpr int kApply = 1093;
constexpr int kFaceList = 1148, kSizeList = 1150, kSchemeList = 1152;

class DesktopLyricsSettingsJourney : public JourneyTest {};

// The user's choice in a drop-down list of a dialog: the entry selected, the dialog told.
void Choose(HWND dialog, int list, int entry) {
  const HWND combo = Player::Item(dialog, list);
  ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// The picture's pixels near the middle of a scheme's unsung gradient, each channel within 50
// (straight colour) and as opaque as the lyric's text: many in the text of that scheme, none in
// others. The hover panel, which shows whenever the pointer happens to be over the lyrics, is
// fainter and its colour is close to the first scheme's.
int SchemePixels(const QImage& grabbed, int scheme) {
  const QImage picture = grabbed.convertToFormat(QImage::Format_ARGB32);
  const QColor top = QColor::fromRgba(g_clrLyricTop[scheme]), bottom = QColor::fromRgba(g_clrLyricBottom[scheme]);
  const QColor want((top.red() + bottom.red()) / 2, (top.green() + bottom.green()) / 2, (top.blue() + bottom.blue()) / 2);
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = QColor::fromRgba(picture.pixel(x, y));
      count += c.alpha() > 180 && std::abs(c.red() - want.red()) <= 50 && std::abs(c.green() - want.green()) <= 50 &&
               std::abs(c.blue() - want.blue()) <= 50;
    }
  return count;
}

TEST_F(DesktopLyricsSettingsJourney, AppliedChoiceRestylesTheShowingLyricsAndTheirToolBarAnswersBack) {
  RunPlayer([&](Player& p) -> Journey {
    co_await p.Until("the welcome dialog", [] { return Player::Window(kWelcome) != nullptr; });
    co_await p.Do("the welcome dialog's cancel", [] { Player::Click(Player::Item(Player::Window(kWelcome), IDCANCEL)); });
    co_await p.Until("the player", [&p] { return p.Started() && !Player::Window(kWelcome); });

    // The settings from the main menu, then the picture mode with its desktop lyrics.
    p.ChooseInNextMenu(QStringLiteral("设置..."));
    co_await p.Do("the main menu's settings", [&p] { Player::Click(p.Main().m_btnMenu.get()); });
    co_await p.Until("the settings dialog", [] { return Player::Window(kSettings) != nullptr; });
    co_await p.Do("the picture-mode button", [&p] { Player::Click(p.Main().m_btnPictureMode.get()); });
    CKLrcChildDlg& lyrics = *p.Views().Picture().m_pLrcDlg;
    co_await p.Until("the desktop lyrics", [&lyrics] { return Player::Visible(&lyrics); });
    const QImage before = Player::Grab(lyrics.m_hWnd);
    JOURNEY_REQUIRE(SchemePixels(before, 0) > 20);  // the first start's scheme

    CSettingDlg& settings = *p.Main().m_pSettingDlg;
    const HWND page = settings.m_pLyricsPage->m_hWnd;
    co_await p.Do("a click on the lyrics tab", [&settings] {
      const QPoint tab(CXTPTabControl::kTabWidth / 2, CXTPTabControl::kTabHeight * 3 / 2);
      settings.m_wndTab.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(tab.x(), tab.y()));
      settings.m_wndTab.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(tab.x(), tab.y()));
    });
    co_await p.Until("the lyrics tab", [page] { return Player::Visible(page); });
    Choose(page, kFaceList, 1);
    Choose(page, kSizeList, 0);    // "大"
    Choose(page, kSchemeList, 2);  // "诱惑橙"
    const QString face = Player::Text(Player::Item(page, kFaceList));
    co_await p.Do("the apply button", [] { Player::Click(Player::Item(Player::Window(kSettings), kApply)); });

    // At once: the lyrics in the orange scheme, taller for the large size, and the toolbar's
    // third scheme button pressed.
    CFloatLrcCtrlBar& bar = *lyrics.GetToolBar();
    co_await p.Until("the scheme's button pressed", [&bar] { return bar.m_arrSchemeButtons[2]->GetCheck() == 1; });
    const QImage after = Player::Grab(lyrics.m_hWnd);
    EXPECT_GT(SchemePixels(after, 2), 20);
    EXPECT_EQ(SchemePixels(after, 0), 0);
    EXPECT_EQ(after.height(), before.height() + 60 - 48);
    EXPECT_EQ(lyrics.m_strFontFace, face);
    EXPECT_EQ(Player::Text(bar.m_pFaceCombo.get()), face);
    TiXmlDocument saved;
    JOURNEY_REQUIRE(LoadXmlDocument(saved, DataFolder() + QStringLiteral("Config.xml")));
    const TiXmlElement* config = saved.RootElement() ? saved.RootElement()->FirstChildElement("config") : nullptr;
    JOURNEY_REQUIRE(config != nullptr);
    EXPECT_EQ(GetXmlAttributeW(config, "fontname"), face);
    EXPECT_STREQ(config->Attribute("FontSize"), "60");
    EXPECT_STREQ(config->Attribute("ColorScheme"), "2");

    // Picked on the toolbar, the scheme shows on the open page.
    co_await p.Do("the toolbar's fourth scheme", [&bar] { Player::Click(bar.m_arrSchemeButtons[3].get()); });
    co_await p.Until("the page following the toolbar",
                     [page] { return Player::Text(Player::Item(page, kSchemeList)) == QStringLiteral("苹果绿"); });
    EXPECT_GT(SchemePixels(Player::Grab(lyrics.m_hWnd), 3), 20);

    co_await p.Do("the picture window's exit", [&p] { Player::Click(p.Views().Picture().m_pBtnExit.get()); });
  });
}

}  // namespace
