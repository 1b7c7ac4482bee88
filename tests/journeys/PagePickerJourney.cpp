// The exit button while a service page's file chooser is open: the player ends in order, the
// chooser with it, as it does with the page's script dialogs.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "StandinServer.h"
#include "controller/VelotuneApp.h"
#include "ui/HoverButtonEx.h"
#include "windows/VelotuneDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class PagePickerJourney : public JourneyTest {};

// The service's recommendation page: its top left 300 x 200 pixels open its file input when the
// user presses the mouse there. Its title says when it can, and when the pointer is over it.
const char kChooserPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">"
    "<input id=\"input\" type=\"file\" style=\"position:absolute;left:400px\">"
    "<div id=\"area\" style=\"position:absolute;left:0;top:0;width:300px;height:200px\"></div><script>"
    "var area = document.getElementById('area');"
    "area.addEventListener('mousedown', function () { document.getElementById('input').click(); });"
    "area.addEventListener('mousemove', function () { document.title = 'pointed'; });"
    "window.addEventListener('load', function () { document.title = 'ready'; });"
    "</script></body></html>";

bool ChooserShown() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<QFileDialog*>(widget) && widget->isVisible()) return true;
  return false;
}

bool Exiting() {
  auto* app = dynamic_cast<CVelotuneApp*>(AfxGetApp());
  return app && app->m_bExiting.load();
}

TEST_F(PagePickerJourney, TheExitButtonEndsThePlayerWhileAPagesFileChooserIsOpen) {
  EXPECT_TRUE(RunPlayer([&](Player& p) -> Journey {
    p.Service().SetFile("/pages/recommend.html", kChooserPage, "text/html; charset=utf-8");
    co_await DeclineTheWelcome(p);
    co_await p.Until("the page view", [&p] { return p.PageBrowser() != nullptr; });
    QWebEnginePage* page = p.PageBrowser()->page();
    co_await ClickTreeEntry(p, QStringLiteral("音乐推荐"));
    co_await p.Until("the page shown", [page] {
      return page->url().path() == QStringLiteral("/pages/recommend.html") && page->title() == QStringLiteral("ready");
    });
    // The page has seen the pointer come: the press is a click on it.
    co_await p.Do("the pointer over the page", [&p] { QTest::mouseMove(p.PageBrowser()->focusProxy(), QPoint(150, 100)); });
    co_await p.Until("the page under the pointer", [page] { return page->title() == QStringLiteral("pointed"); });
    // The chooser waits for its answer in a loop of its own, where the journey does not go on:
    // the user's 退出 comes from there as it shows.
    co_await p.Do("a click on the page, then 退出 over its file chooser", [&p] {
      auto* user = new QTimer(p.Main().GetWidget());
      QObject::connect(user, &QTimer::timeout, user, [&p, user] {
        if (!ChooserShown()) return;
        user->deleteLater();
        Player::Click(p.Main().m_btnExit.get());
      });
      user->start(10);
      p.ClickPage(QPoint(150, 100));
    });
    co_await p.Until("the player's exit", [] { return Exiting() && !ChooserShown(); });
  }));
}

}  // namespace
