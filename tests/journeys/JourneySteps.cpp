#include "JourneySteps.h"

#include "Player.h"

#include "controller/MainDlg.h"
#include "controller/VelotuneApp.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/VTMediaData.h"
#include "ui/AutoEdit.h"
#include "ui/HoverButtonEx.h"
#include "ui/PictureEx.h"
#include "platform/win/AfxWin.h"
#include "windows/PlayerViews.h"
#include "windows/VelotuneDlg.h"
#include "windows/ViewDlg.h"
#include "windows/ViewMiniDlg.h"

#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>

namespace {

const QString kWelcome = QStringLiteral("欢迎使用Sonvia");
const QString kSongsAdded = QStringLiteral("成功添加音乐");
constexpr int kAddedCount = 1196;

}  // namespace

IMedia* SongTitled(Player& p, const QString& title) {
  std::lock_guard<CVTMediaData> hold(p.Controller().MediaData());
  for (IMedia* song : *p.Controller().MediaData().GetLocalMediaList())
    if (song->GetRecord()->Song == title) return song;
  return nullptr;
}

namespace {

Journey DeclineTheShownWelcome(Player& p) {
  const HWND welcome = Player::Window(kWelcome);
  co_await p.Do([welcome] { Player::Click(Player::Item(welcome, IDCANCEL)); });
  co_await p.Until("the welcome dialog closed", [] { return Player::Window(kWelcome) == nullptr; });
  // The start-up work has seen the answer: it ends without a scan.
  co_await p.Until("the start-up work done", [&p] { return p.Controller().m_scanFlags.m_bStartupDone.load(); });
  // Nothing was scanned: the scanning picture is not on the screen.
  EXPECT_FALSE(p.Main().m_picScanning->GetWidget()->isVisible());
  co_await WaitForRecommendations(p);
}

}  // namespace

Journey DeclineTheWelcome(Player& p) {
  co_await p.Until("the player's main window", [&p] { return p.Started(); });
  co_await p.Until("the welcome dialog", [] { return Player::Window(kWelcome) != nullptr; });
  co_await DeclineTheShownWelcome(p);
}

Journey DeclineTheWelcomeIfAsked(Player& p) {
  co_await p.Until("the player's main window", [&p] { return p.Started(); });
  // The dialog holds the start-up work until it closes: one of the two comes.
  co_await p.Until("the welcome dialog or the start-up work done without it", [&p] {
    return Player::Window(kWelcome) != nullptr || p.Controller().m_scanFlags.m_bStartupDone.load();
  });
  if (Player::Window(kWelcome)) co_await DeclineTheShownWelcome(p);
  else co_await WaitForRecommendations(p);
}

Journey WaitForRecommendations(Player& p) {
  co_await p.Until("the recommendations", [&p] { return !p.Controller().m_mapMenuItems.empty(); });
}

Journey ChooseFromMainMenu(Player& p, const QString& item) {
  p.ChooseInNextMenu(item);
  co_await p.Do([&p] { Player::Click(p.Main().m_btnMenu.get()); });
}

Journey ConfirmSongsAdded(Player& p, QString& count) {
  co_await p.Until("the songs-added message", [] { return Player::Window(kSongsAdded) != nullptr; });
  const HWND message = Player::Window(kSongsAdded);
  count = Player::Text(Player::Item(message, kAddedCount));
  co_await p.Do([message] { Player::Click(Player::Item(message, IDCANCEL)); });
  co_await p.Until("the songs-added message closed", [] { return Player::Window(kSongsAdded) == nullptr; });
}

Journey Search(Player& p, const QString& kind, const QString& text) {
  CVelotuneDlg& main = p.Main();
  p.ChooseInNextMenu(kind);
  co_await p.Do([&main] { Player::Click(main.m_btnSearchKind.get()); });
  co_await p.Do([&main, &text] {
    Player::Type(main.m_editSearch->m_hWnd, text);
    Player::Click(main.m_btnSearch.get());
  });
}

namespace {

// ClickOnPage in the browser that `browser` gives.
Journey ClickOnPageOf(Player& p, const std::function<QWebEngineView*()>& browser, const QString& text, int index) {
  co_await p.Until("the page view", [&browser] { return browser() != nullptr; });
  // Where the page shows the element, in the page's pixels (the view's), as the page says, once
  // the page has painted (the engine drops input that comes before); the answer comes later,
  // and may come after a journey that failed has gone.
  struct Place {
    std::optional<QPoint> point;
    bool asked = false;
  };
  const auto place = std::make_shared<Place>();
  const QString script = QStringLiteral(
      "(function () {"
      "  if (!performance.getEntriesByName('first-contentful-paint').length) return null;"
      "  var found = Array.from(document.querySelectorAll('a, button')).filter(function (e) {"
      "    return e.textContent.trim() === '%1'; })[%2];"
      "  if (!found) return null;"
      "  found.scrollIntoView({block: 'center'});"
      "  var r = found.getBoundingClientRect();"
      "  return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];"
      "})()").arg(text).arg(index);
  const std::string what = "the page's " + text.toStdString() + " #" + std::to_string(index);
  co_await p.Until(what, [&browser, &place, &script] {
    if (place->point) return true;
    if (!place->asked) {
      place->asked = true;
      std::shared_ptr<Place> answer = place;
      browser()->page()->runJavaScript(script, [answer](const QVariant& result) {
        const QVariantList xy = result.toList();
        if (xy.size() == 2) answer->point = QPoint(xy[0].toInt(), xy[1].toInt());
        answer->asked = false;
      });
    }
    return false;
  });
  co_await p.Do("a click on " + what, [&p, &browser, &place] { p.ClickPage(*place->point, browser()); });
}

}  // namespace

Journey ClickOnPage(Player& p, const QString& text, int index) {
  const std::function<QWebEngineView*()> browser = [&p] { return p.PageBrowser(); };
  co_await ClickOnPageOf(p, browser, text, index);
}

Journey ClickOnLoginPage(Player& p, const QString& text) {
  const std::function<QWebEngineView*()> browser = [&p] { return p.LoginBrowser(); };
  co_await ClickOnPageOf(p, browser, text, 0);
}

Journey NewPlaylist(Player& p, const QString& name) {
  co_await ChooseFromMainMenu(p, QStringLiteral("新建播放列表"));
  co_await p.Until("the new list's name to type", [&p] { return p.TreeRenameEdit() != nullptr; });
  const HWND edit = p.TreeRenameEdit();
  co_await p.Do([edit, &name] {
    Player::Type(edit, name);
    Player::PressEnter(edit);
  });
  co_await p.Until("the list named in the tree", [&p, &name] { return !p.TreeRenameEdit() && p.TreeItem(name); });
}

Journey FillPlaylist(Player& p, const QString& name, const QStringList& files) {
  p.AnswerNextFileDialog(files);
  p.ChooseInNextMenu(QStringLiteral("添加文件..."));
  co_await p.Do([&p, &name] { p.ClickTreeItem(name, Qt::RightButton); });
  co_await p.Until("the list shown with its songs", [&p, &name, &files] {
    return p.ShownListName() == name && p.ShownRows().size() == files.size();
  });
}

Journey ClickTreeEntry(Player& p, const QString& name, Qt::MouseButton button) {
  const std::string entry = "the tree's entry " + name.toStdString();
  // Filed in the tree and laid out where the tree shows it.
  co_await p.Until(entry, [&p, &name] { return p.TreeItemPlace(name).has_value(); });
  co_await p.Do("a click on " + entry, [&p, &name, button] { p.ClickTreeItem(name, button); });
}

Journey ExitThePlayer(Player& p) {
  co_await p.Do("the exit button", [&p] { Player::Click(p.Main().m_btnExit.get()); });
  EXPECT_FALSE(Player::Visible(&p.Main()));
}

Journey LeaveInCompactMode(Player& p) {
  co_await DeclineTheWelcome(p);
  co_await ChooseFromMainMenu(p, QStringLiteral("精简模式"));
  CViewMiniDlg& bar = *p.Views().Picture().m_pMiniDlg;
  co_await p.Until("the compact bar", [&bar] { return Player::Visible(&bar); });
  co_await p.Do("the compact bar's exit", [&bar] { Player::Click(bar.m_pBtnExit.get()); });
}

Journey StartedInCompactMode(Player& p) {
  // Looked for from the application down: the controller makes the windows during the wait.
  co_await p.Until("the compact bar of a start in compact mode", [] {
    auto* app = dynamic_cast<CVelotuneApp*>(AfxGetApp());
    auto* controller = app ? dynamic_cast<CMainDlg*>(app->m_pMainWnd) : nullptr;
    auto* views = controller && controller->m_hWnd ? dynamic_cast<CPlayerViews*>(&controller->Views()) : nullptr;
    return views && Player::Visible(views->Picture().m_pMiniDlg.get());
  });
  co_await p.Until("the start-up's end", [&p] { return p.Controller().m_scanFlags.m_bStartupDone.load(); });
}
