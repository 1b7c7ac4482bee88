// The picture window's right-click menu, its logo corner and its keys.

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QTest>
#include <QUrl>

#include "ViewsFixture.h"
#include "common/TestEnv.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "platform/win/ServiceHooks.h"
#include "platform/win/TrayIcon.h"
#include "windows/KLrcChildDlg.h"
#include "windows/ViewMiniDlg.h"
#include "UrlRecorder.h"

namespace viewstest {
namespace {

using win::test::MenuHook;
using win::test::MenuItem;
using win::test::MenuRequest;

// Gives the website choice a known address and keeps opened addresses in a recorder. CVTConf is
// one shared instance, so the entries changed here are saved first and put back in TearDown, or
// later tests would see them.
class ViewMenuTest : public ViewWindowsTest {
 protected:
  void SetUp() override {
    ViewWindowsTest::SetUp();
    CVTConf* conf = CVTConf::GetInstance();
    m_savedUrls = conf->m_mapUrls;
    m_savedHosts = conf->m_arrDefaultUrls[5];
    conf->m_mapUrls.insert(QStringLiteral("website"), QStringLiteral("http://%s/home"));
    conf->m_arrDefaultUrls[5] = QStringList{QStringLiteral("music.example")};
  }
  void TearDown() override {
    CVTConf* conf = CVTConf::GetInstance();
    conf->m_mapUrls = m_savedUrls;
    conf->m_arrDefaultUrls[5] = m_savedHosts;
    ViewWindowsTest::TearDown();
  }

  // Opens the menu by a right click on the cover; the hook sees it and answers `command`.
  MenuRequest OpenMenu(UINT command) {
    MenuRequest seen;
    // The hook runs inside the SendMessage below, while the menu is open. The layered style has to
    // be read here because it may differ once the menu has closed.
    MenuHook hook([&](const MenuRequest& request) {
      seen = request;
      layeredWhileOpen = (view->GetExStyle() & WS_EX_LAYERED) != 0;
      return command;
    });
    // SendMessage returns only after the menu is answered and the choice handled, so callers can
    // check the results at once.
    EXPECT_EQ(view->SendMessage(WM_VT_PICVIEW_RBUTTONUP, reinterpret_cast<WPARAM>(view->m_pPicView.get()), 0), 0);
    EXPECT_EQ(hook.Calls(), 1);
    return seen;
  }

  bool layeredWhileOpen = false;
  UrlRecorder opened;

 private:
  QMap<QString, QString> m_savedUrls;
  QStringList m_savedHosts;
};

// The menu as offered: texts, ids, separators and check marks.
QString Describe(const std::vector<MenuItem>& items) {
  // A submenu is written as its title with its items in brackets, by recursion and without an id.
  // A checked item 5 becomes "5 列表循环*", and the parts are joined with a bar.
  QStringList parts;
  for (const MenuItem& item : items) {
    if (item.separator) parts << QStringLiteral("-");
    else if (!item.submenu.empty()) parts << item.text + QStringLiteral("[") + Describe(item.submenu) + QStringLiteral("]");
    else parts << QStringLiteral("%1 %2%3").arg(item.id).arg(item.text, item.checked ? QStringLiteral("*") : QString());
  }
  return parts.join(u'|');
}

TEST_F(ViewMenuTest, MenuChecksThePlayModeAndTheLyrics) {
  struct Case {
    int rollType;
    bool lyricsShown;
    const char* modes;
    const char* lyricsItem;
  };
  // Roll type 1 checks item 5 and 2 checks item 6; both 3 and 0 check item 4, so an unset mode
  // shows as repeat-one.
  const Case cases[] = {
      {1, true, "4 单曲循环|5 列表循环*|6 随机播放", "12 桌面歌词*"},
      {2, false, "4 单曲循环|5 列表循环|6 随机播放*", "12 桌面歌词"},
      {3, false, "4 单曲循环*|5 列表循环|6 随机播放", "12 桌面歌词"},
      {0, false, "4 单曲循环*|5 列表循环|6 随机播放", "12 桌面歌词"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rollType);
    CVTConf::GetInstance()->m_nRollType = c.rollType;
    lyrics->ShowLyrics(c.lyricsShown ? SW_SHOW : SW_HIDE);
    // Answering 0 means that nothing was chosen, so only the offered items matter here.
    const MenuRequest request = OpenMenu(0);
    EXPECT_EQ(request.owner, view->m_hWnd);
    EXPECT_EQ(Describe(request.items),
              QStringLiteral("视图切换[1 主界面|2 看图模式*|3 精简模式]|播放模式[%1]|%2|-|"
                             "帮助[16 Sonvia官网|-|18 关于Sonvia|19 在线升级]")
                  .arg(QString::fromUtf8(c.modes), QString::fromUtf8(c.lyricsItem)));
  }
}

// Each choice and what it does; the choices that do nothing else write the configuration file.
TEST_F(ViewMenuTest, ChoicesAreCarriedOut) {
  struct Case {
    UINT command;
    QStringList calls;
    int rollType;  // afterwards; 1 before
    bool saves;
  };
  // The host merely records, so a changed roll type was set by the view itself: 3 for choice 4, 2
  // for choice 6. Choice 5 leaves the 1 it started with.
  const Case cases[] = {
      {0, {}, 1, true},
      {2, {}, 1, true},
      {3, {QStringLiteral("OnCompactMode")}, 1, false},
      {4, {QStringLiteral("OnRepeatOne")}, 3, false},
      {5, {QStringLiteral("OnListLoop")}, 1, false},
      {6, {QStringLiteral("OnShuffle")}, 2, false},
      {18, {QStringLiteral("OnAbout")}, 1, false},
      {19, {QStringLiteral("StartManualUpdateCheck")}, 1, false},
  };
  // The fixture has pointed the data path at a temporary folder, so removing this file touches no
  // real configuration.
  const QString configFile = CVTConf::GetInstance()->m_strDataPath + QStringLiteral("Config.xml");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Each case starts from roll type 1 and no file; a file left by an earlier case would
    // otherwise pass for a save.
    CVTConf::GetInstance()->m_nRollType = 1;
    QFile::remove(configFile);
    // An earlier choice may have hidden the window, so it is shown again, and calls made by
    // showing it are dropped before the choice.
    view->ShowView(SW_SHOW);
    host.calls.clear();
    OpenMenu(c.command);
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_EQ(CVTConf::GetInstance()->m_nRollType, c.rollType);
    EXPECT_EQ(QFile::exists(configFile), c.saves);
  }
  EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(ViewMenuTest, ChoicesOfViewsLyricsAndWebsite) {
  view->ShowView(SW_SHOW);
  // Choice 12 is a toggle: the lyrics shown with the picture window go at the first choice and
  // return at the second.
  OpenMenu(12);
  EXPECT_FALSE(lyrics->IsWindowVisible());
  OpenMenu(12);
  EXPECT_TRUE(lyrics->IsWindowVisible());

  OpenMenu(16);
  EXPECT_EQ(opened.urls, QStringList{QStringLiteral("http://music.example/home")});

  // The main view, as the compact bar's command: the picture window and the lyrics go.
  TakeLog();
  OpenMenu(1);
  EXPECT_FALSE(view->IsWindowVisible());
  EXPECT_FALSE(lyrics->IsWindowVisible());
  EXPECT_TRUE(main->IsWindowVisible());
  EXPECT_EQ(CVTConf::GetInstance()->m_nDlgState, 0);
  // The log was emptied just before the choice, so exactly one line, with these fields, may come
  // from it.
  EXPECT_EQ(TakeLog(), (std::vector<LoggedClick>{{162, 975, 1, QString(), 1194}}));
}

TEST_F(ViewMenuTest, RightClickAnywhereOnTheWindowOpensTheMenu) {
  view->ShowView(SW_SHOW);
  const CRect pic = WindowRect(*view);
  MenuHook hook([](const MenuRequest&) { return 0u; });
  // Non-client mouse messages carry screen coordinates, so the window's own corner is added to the
  // offset.
  view->SendMessage(WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(pic.left + 300, pic.top + 380));
  EXPECT_EQ(hook.Calls(), 1);
}

// Where layered windows and menus do not mix, the window is plain while its menu is open.
TEST_F(ViewMenuTest, WindowIsPlainWhileItsMenuIsOpenOnlyWithoutTheNewLayouts) {
  for (const BOOL win7 : {FALSE, TRUE}) {
    SCOPED_TRACE(win7);
    host.win7Layout = win7;
    OpenMenu(0);
    // With win7Layout FALSE the style must be gone while the menu is open; the next check wants it
    // back after closing in both layouts.
    EXPECT_EQ(layeredWhileOpen, win7 == TRUE);
    EXPECT_NE(view->GetExStyle() & WS_EX_LAYERED, 0u);
  }
}

TEST_F(ViewMenuTest, PressInTheLogoCornerOpensTheWebsite) {
  view->ShowView(SW_SHOW);
  QWidget* widget = view->GetWidget();
  // The points lie on both sides of the corner's limits: x 74 and y 24 still open the site, x 75
  // or y 25 no longer do.
  const struct {
    QPoint at;
    int opens;
  } cases[] = {{QPoint(10, 10), 1}, {QPoint(74, 24), 1}, {QPoint(75, 10), 0}, {QPoint(10, 25), 0}, {QPoint(300, 200), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
    // Cleared for each point, so the count below belongs to this press alone.
    opened.urls.clear();
    QTest::mousePress(widget, Qt::LeftButton, {}, c.at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, c.at);
    PumpPending();
    EXPECT_EQ(opened.urls.size(), c.opens);
  }
}

TEST_F(ViewMenuTest, EnterAndEscapeCloseNoWindow) {
  // Compact mode is entered first, then both windows are shown together, so each pass can send the
  // key to both.
  EnterCompactMode();
  view->ShowView(SW_SHOW);
  mini->ShowWindow(SW_SHOW);
  // By default a dialog takes Enter as OK and Escape as Cancel, and either would close it; both
  // windows must stay visible.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    QTest::keyClick(view->GetWidget(), key);
    QTest::keyClick(mini->GetWidget(), key);
    PumpPending();
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_TRUE(mini->IsWindowVisible());
  }
}

}  // namespace
}  // namespace viewstest
