// The page that opens at the start opens new windows and writes into them, from its own document
// and from an advertiser's frame of another origin in it, and the frame opens a window from a
// window it opened: the player goes on, and every window shows what was written into it.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "StandinServer.h"

#include <QApplication>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <map>
#include <memory>

namespace {

// A document that opens windows while it is parsed and once it has loaded, and writes into each
// a text naming `who` and the way.
std::string WindowWriter(const std::string& who, const std::string& rest = {}) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + who +
         "<script>"
         "var empty = window.open(''); empty.document.write('<p>" + who + " wrote</p>'); empty.document.close();"
         "var blank = window.open('about:blank'); blank.document.body.innerHTML = '<p>" + who + " set</p>';"
         "window.addEventListener('load', function () {"
         "  var named = window.open('', '" + who + "'); named.document.write('<p>" + who + " wrote late</p>');"
         "  named.document.close();"
         "});"
         "</script>" + rest + "</body></html>";
}

// What the visible windows of pages show, asked again at every look (the answers come later,
// into what they share with the looks).
class PageWindows {
 public:
  QStringList Texts() {
    QStringList texts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* window = qobject_cast<QWebEngineView*>(widget);
      if (!window || !window->isVisible() || !window->page()) continue;
      const quintptr key = reinterpret_cast<quintptr>(window);
      if (const auto seen = m_seen->find(key); seen != m_seen->end() && !seen->second.isEmpty())
        texts << seen->second.trimmed();
      window->page()->toPlainText([seen = m_seen, key](const QString& text) { (*seen)[key] = text; });
    }
    texts.sort();
    return texts;
  }

 private:
  std::shared_ptr<std::map<quintptr, QString>> m_seen = std::make_shared<std::map<quintptr, QString>>();
};

class PageWindowsJourney : public JourneyTest {
 protected:
  PageWindowsJourney() {
    m_serveBeforeStart = [this](standin::StandinServer& service) {
      m_advertiser = std::make_unique<standin::StandinServer>();
      if (m_advertiser->Start() < 0) ADD_FAILURE() << "the advertiser's server cannot listen";
      // The advertiser's frame also opens a window from a window it opened, before that one
      // has a document of its own.
      m_advertiser->SetFile("/frame.html",
                            WindowWriter("advertiser",
                                         "<script>var outer = window.open(''); var inner = outer.open('');"
                                         "inner.document.write('<p>advertiser wrote from a window</p>');"
                                         "inner.document.close();</script>"),
                            "text/html; charset=utf-8");
      const std::string page = WindowWriter(
          "service", "<iframe src=\"" + m_advertiser->BaseUrl() + "/frame.html\"></iframe>");
      // The advertisement that the main window shows at the start, for a screen of any height.
      for (const char* path : {"/ad.html", "/pcc/ad.do"}) service.SetFile(path, page, "text/html; charset=utf-8");
    };
  }

  // The other origin: a second server on 127.0.0.1, in the player's process.
  std::unique_ptr<standin::StandinServer> m_advertiser;
};

TEST_F(PageWindowsJourney, WindowsThatPagesWriteIntoShowWhatWasWritten) {
  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    PageWindows windows;
    const QStringList written {
        QStringLiteral("advertiser set"),   QStringLiteral("advertiser wrote"), QStringLiteral("advertiser wrote from a window"),
        QStringLiteral("advertiser wrote late"),
        QStringLiteral("service set"),      QStringLiteral("service wrote"),    QStringLiteral("service wrote late"),
    };
    co_await p.UntilSees("the windows the pages wrote into", [&windows] { return windows.Texts(); }, written);
    // The player is still there to be used.
    co_await ClickTreeEntry(p, QStringLiteral("本地音乐"));
    m_advertiser->Stop();
    co_await ExitThePlayer(p);
  });
}

}  // namespace
