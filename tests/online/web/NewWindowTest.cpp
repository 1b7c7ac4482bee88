// Every way a page makes a new window, from a service page's own document and from a frame of
// another origin in it: the view goes on, and the window shows what the page wrote or loaded.

#include "WebViewFixture.h"

#include "StandinServer.h"
#include "common/TestEnv.h"
#include "core/Trace.h"
#include "online/web/PageWindow.h"
#include "online/web/WebPage.h"

#include <QApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <map>
#include <memory>

namespace {

// A way of making a window: the markup it needs, and the script that makes it and puts `MARK`
// into it (the window's own page at /pages/MARK.html shows the mark too).
struct WindowWay {
  const char* name;
  const char* markup;
  const char* script;
};

const WindowWay kWays[] = {
    {"open('') and write", "", "var w = window.open(''); w.document.write('<p>MARK</p>'); w.document.close();"},
    {"open('about:blank') and innerHTML", "",
     "var w = window.open('about:blank'); w.document.body.innerHTML = '<p>MARK</p>';"},
    {"a named window, written twice", "",
     "var w = window.open('', 'named'); w.document.write('<p>first</p>'); w.document.close();"
     "w = window.open('', 'named'); w.document.open(); w.document.write('<p>MARK</p>'); w.document.close();"},
    {"open(address)", "", "window.open('/pages/MARK.html');"},
    {"open(address, name)", "", "window.open('/pages/MARK.html', 'other');"},
    {"a target=_blank link", "<a id=\"l\" target=\"_blank\" href=\"/pages/MARK.html\">l</a>",
     "document.getElementById('l').click();"},
    {"a target=_blank form", "<form id=\"f\" target=\"_blank\" action=\"/pages/MARK.html\"></form>",
     "document.getElementById('f').submit();"},
    {"written before its address loads", "",
     "var w = window.open('/pages/plain.html'); w.document.write('<p>MARK</p>');"},
    {"written again once it shows", "",
     "var w = window.open(''); w.document.write('<p>first</p>'); w.document.close();"
     "setTimeout(function () { w.document.body.innerHTML = '<p>MARK</p>'; }, 200);"},
    {"written after its address loaded", "",
     "var w = window.open('/pages/plain.html');"
     "w.addEventListener('load', function () { w.document.body.innerHTML = '<p>MARK</p>'; });"},
    {"sent to an address once open", "", "var w = window.open(''); w.location = '/pages/MARK.html';"},
    // Windows that windows open, before the first window has loaded a document of its own.
    {"open('') from a window opened so", "",
     "var w = window.open(''); var x = w.open(''); x.document.write('<p>MARK</p>'); x.document.close();"},
    {"open('') from a window that loads an address", "",
     "var w = window.open('/pages/plain.html'); var x = w.open(''); x.document.write('<p>MARK</p>'); x.document.close();"},
    {"three deep", "",
     "var x = window.open('').open('').open(''); x.document.write('<p>MARK</p>'); x.document.close();"},
    {"opened by a window's page as it loads", "", "window.open('/pages/opens-MARK.html');"},
    {"a target=_blank form of a written window", "",
     "var w = window.open('');"
     "w.document.write('<form id=\"f\" target=\"_blank\" action=\"/pages/MARK.html\"></form>'); w.document.close();"
     "w.document.getElementById('f').submit();"},
};

std::string WithMark(std::string text, const std::string& mark) {
  for (size_t at = text.find("MARK"); at != std::string::npos; at = text.find("MARK", at)) text.replace(at, 4, mark);
  return text;
}

// A document that makes its window with `way` once it has loaded.
std::string Opener(const WindowWay& way, const std::string& mark, const std::string& frame = {}) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>opener" + WithMark(way.markup, mark) + frame +
         "<script>window.addEventListener('load', function () { " + WithMark(way.script, mark) + " });</script></body></html>";
}

int TraceLines(const QString& text) { return int(QString::fromUtf8(ReadFileBytes(TraceFilePathW())).count(text)); }

// A frame that opens 50 windows, writes into each it gets, and tells the page how many it got;
// again whenever the page asks.
const char kManyWindows[] = R"(<!DOCTYPE html><html><body>many<script>
function openMany() {
  var made = 0;
  for (var i = 0; i < 50; i++) {
    var w = window.open('');
    if (!w) continue;
    made++;
    w.document.write('<p>window ' + i + '</p>');
    w.document.close();
  }
  parent.postMessage(made, '*');
}
window.addEventListener('message', openMany);
openMany();
</script></body></html>)";

class NewWindowTest : public WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    ASSERT_GT(m_foreign.Start(), 0);
    for (standin::StandinServer* server : {&m_server, &m_foreign})
      server->SetFile("/pages/plain.html", "<!DOCTYPE html><html><body>plain</body></html>", "text/html");
  }
  void TearDown() override {
    CloseWindows();
    m_foreign.Stop();
    WebViewTest::TearDown();
  }

  // The page's windows: every top-level browser but the view's.
  std::vector<QWebEngineView*> PageWindows() const {
    std::vector<QWebEngineView*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<QWebEngineView*>(widget); window && window != m_view->GetBrowser())
        windows.push_back(window);
    return windows;
  }

  // A service page whose frame of another origin opens windows until they are refused; the
  // page's window.made gets how many it could open each time it is asked.
  void ShowAFrameThatKeepsOpeningWindows() {
    m_foreign.SetFile("/pages/many.html", kManyWindows, "text/html");
    ASSERT_TRUE(ShowPage("/pages/service.html",
                         "<!DOCTYPE html><html><body><script>window.made = [];"
                         "window.addEventListener('message', function (e) { window.made.push(e.data); });</script>"
                         "<iframe src=\"" + m_foreign.BaseUrl() + "/pages/many.html\"></iframe></body></html>"));
    ASSERT_TRUE(WaitInPage(QStringLiteral("window.made.length === 1")));
    EXPECT_EQ(Eval(QStringLiteral("window.made[0]")).toInt(), kMaxOpenPageWindows);
  }

  // Waits until a shown window of the page shows `text`.
  bool WaitForWindowShowing(const QString& text) {
    // The answers may come after the wait: they go into what they share with it.
    auto shown = std::make_shared<std::map<quintptr, QString>>();
    return webtest::PumpUntil([&] {
      bool found = false;
      for (QWebEngineView* window : PageWindows()) {
        if (!window->isVisible()) continue;
        const quintptr key = reinterpret_cast<quintptr>(window);
        if ((*shown)[key].contains(text)) found = true;
        window->page()->toPlainText([shown, key](const QString& plain) { (*shown)[key] = plain; });
      }
      return found;
    });
  }
  // Resizes the page's shown windows, as the user does, and waits until their pages have the new
  // width.
  bool ResizeWindows(int width) {
    auto widths = std::make_shared<std::map<quintptr, int>>();
    return webtest::PumpUntil([&] {
      bool all = true;
      for (QWebEngineView* window : PageWindows()) {
        if (!window->isVisible()) continue;
        // A window of the chain may show only now, its page loaded later than the one waited for.
        if (window->width() != width) window->resize(width, 400);
        const quintptr key = reinterpret_cast<quintptr>(window);
        all = all && (*widths)[key] == width;
        window->page()->runJavaScript(QStringLiteral("window.innerWidth"),
                                      [widths, key](const QVariant& value) { (*widths)[key] = value.toInt(); });
      }
      return all;
    });
  }
  // Closes the page's windows and waits until they have gone.
  void CloseWindows() {
    for (QWebEngineView* window : PageWindows()) window->close();
    EXPECT_TRUE(webtest::PumpUntil([&] { return PageWindows().empty(); }));
  }

  standin::StandinServer m_foreign;
};

}  // namespace

TEST_F(NewWindowTest, EveryWayOfMakingAWindowShowsWhatThePageWrote) {
  for (const WindowWay& way : kWays) {
    for (const bool inForeignFrame : {false, true}) {
      SCOPED_TRACE(std::string(way.name) + (inForeignFrame ? ", from a frame of another origin" : ", from the page"));
      const std::string mark = std::string(inForeignFrame ? "framewindow" : "pagewindow") + std::to_string(&way - kWays);
      standin::StandinServer& origin = inForeignFrame ? m_foreign : m_server;
      origin.SetFile("/pages/" + mark + ".html", "<!DOCTYPE html><html><body>" + mark + "</body></html>", "text/html");
      origin.SetFile("/pages/opens-" + mark + ".html",
                     "<!DOCTYPE html><html><body>opens<script>window.open('/pages/" + mark + ".html');</script></body></html>",
                     "text/html");
      std::string page;
      if (inForeignFrame) {
        m_foreign.SetFile("/pages/opener.html", Opener(way, mark), "text/html; charset=utf-8");
        page = Opener({"", "", ""}, mark, "<iframe src=\"" + m_foreign.BaseUrl() + "/pages/opener.html\"></iframe>");
      } else {
        page = Opener(way, mark);
      }
      ASSERT_TRUE(ShowPage("/pages/service.html", page));
      EXPECT_TRUE(WaitForWindowShowing(QString::fromStdString(mark)));
      EXPECT_TRUE(ResizeWindows(520));
      // Each window's page is set up as the view's is.
      for (QWebEngineView* window : PageWindows()) {
        if (!window->isVisible()) continue;
        EXPECT_NE(dynamic_cast<CWebPage*>(window->page()), nullptr);
        EXPECT_EQ(window->page()->profile(), PlayerWebProfile());
        EXPECT_FALSE(window->page()->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
        EXPECT_EQ(window->page()->settings()->unknownUrlSchemePolicy(), QWebEngineSettings::DisallowUnknownUrlSchemes);
      }
      // The view stays on its page.
      EXPECT_TRUE(m_view->GetLocationURL().endsWith(QStringLiteral("/pages/service.html")));
      CloseWindows();
    }
  }
}


TEST_F(NewWindowTest, AWrittenCopyTooLargeToShowSaysSoInTheTrace) {
  const QString said = QStringLiteral("too large to show");
  const int before = TraceLines(said);
  ASSERT_TRUE(ShowPage("/pages/service.html",
                       Opener({"", "", "var w = window.open(''); w.document.write('<p>' + 'x'.repeat(3 * 1024 * 1024) + '</p>');"
                                       "w.document.close();"},
                              "big")));
  EXPECT_TRUE(webtest::PumpUntil([&] { return TraceLines(said) == before + 1; }));
  // The window that cannot show it goes; the view stays on its page.
  EXPECT_TRUE(webtest::PumpUntil([&] { return PageWindows().empty(); }));
  EXPECT_TRUE(m_view->GetLocationURL().endsWith(QStringLiteral("/pages/service.html")));
}

TEST_F(NewWindowTest, APageThatKeepsOpeningWindowsGetsAFewAndTheRestAreRefused) {
  const QString said = QStringLiteral("refused from now on");
  const int before = TraceLines(said);
  ASSERT_NO_FATAL_FAILURE(ShowAFrameThatKeepsOpeningWindows());
  EXPECT_LE(PageWindows().size(), size_t(kMaxOpenPageWindows));
  EXPECT_EQ(TraceLines(said), before + 1);
  EXPECT_TRUE(WaitForWindowShowing(QStringLiteral("window %1").arg(kMaxOpenPageWindows - 1)));

  // Once they are closed, the page may open as many again.
  CloseWindows();
  m_view->GetPage()->runJavaScript(QStringLiteral("frames[0].postMessage('again', '*')"));
  ASSERT_TRUE(WaitInPage(QStringLiteral("window.made.length === 2")));
  EXPECT_EQ(Eval(QStringLiteral("window.made[1]")).toInt(), kMaxOpenPageWindows);
  EXPECT_LE(PageWindows().size(), size_t(kMaxOpenPageWindows));
}

TEST_F(NewWindowTest, AnotherOriginsWindowsNeverTakeTheServicesWindows) {
  m_server.SetFile("/pages/mine.html", "<!DOCTYPE html><html><body>mine</body></html>", "text/html");
  ASSERT_NO_FATAL_FAILURE(ShowAFrameThatKeepsOpeningWindows());
  ASSERT_TRUE(WaitForWindowShowing(QStringLiteral("window %1").arg(kMaxOpenPageWindows - 1)));
  // The frame's windows are as many as may be; the service page opens its own, by address and
  // written, as many as it may.
  EXPECT_EQ(Eval(QStringLiteral("(function () { var made = 0;"
                                "  for (var i = 0; i < %1; i++) {"
                                "    var w = window.open(i % 2 ? '/pages/mine.html' : '');"
                                "    if (!w) continue;"
                                "    made++;"
                                "    if (i % 2 === 0) { w.document.write('<p>written ' + i + '</p>'); w.document.close(); }"
                                "  } return made; })()")
                    .arg(kMaxOpenPageWindows))
                .toInt(),
            kMaxOpenPageWindows);
  EXPECT_TRUE(WaitForWindowShowing(QStringLiteral("mine")));
  EXPECT_TRUE(WaitForWindowShowing(QStringLiteral("written %1").arg(kMaxOpenPageWindows - 2)));
  EXPECT_LE(PageWindows().size(), size_t(2 * kMaxOpenPageWindows));
}

TEST_F(NewWindowTest, AWindowThatDoesNotShowWithinTheBoundClosesAndFreesItsPlace) {
  // An address that answers only once the test has ended.
  standin::StandinServer silent;
  ASSERT_GT(silent.Start(), 0);
  silent.SetFile("/never.html", "<!DOCTYPE html><html><body>never</body></html>", "text/html");
  silent.SetFault("/never.html", standin::Fault::Delay(10 * webtest::kHangGuardMs));
  m_foreign.SetFile("/pages/opener.html",
                    "<!DOCTYPE html><html><body>opener<script>"
                    "for (var i = 0; i < " + std::to_string(kMaxOpenPageWindows) + "; i++) window.open('" +
                        silent.BaseUrl() + "/never.html?' + i);"
                    "window.addEventListener('message', function () {"
                    "  var w = window.open(''); w.document.write('<p>after</p>'); w.document.close(); });"
                    "</script></body></html>",
                    "text/html");
  const QString closed = QStringLiteral("closes: it has not shown within");
  const int before = TraceLines(closed);
  ASSERT_TRUE(ShowPage("/pages/service.html", "<!DOCTYPE html><html><body><iframe src=\"" + m_foreign.BaseUrl() +
                                                  "/pages/opener.html\"></iframe></body></html>"));
  ASSERT_TRUE(webtest::PumpUntil([&] { return TraceLines(closed) == before + kMaxOpenPageWindows; }));
  EXPECT_TRUE(webtest::PumpUntil([&] { return PageWindows().empty(); }));
  // Their places are free again.
  m_view->GetPage()->runJavaScript(QStringLiteral("frames[0].postMessage('again', '*')"));
  EXPECT_TRUE(WaitForWindowShowing(QStringLiteral("after")));
  silent.Stop();
}

TEST_F(NewWindowTest, TheWindowsCountAfreshWithEachPageTheViewShows) {
  const std::string opensAll = "<!DOCTYPE html><html><body>first<script>"
                               "for (var i = 0; i < " + std::to_string(kMaxOpenPageWindows) + "; i++) {"
                               "  var w = window.open(''); w.document.write('<p>first ' + i + '</p>'); w.document.close(); }"
                               "</script></body></html>";
  ASSERT_TRUE(ShowPage("/pages/first.html", opensAll));
  ASSERT_TRUE(WaitForWindowShowing(QStringLiteral("first %1").arg(kMaxOpenPageWindows - 1)));
  // The next page the view shows, while the first one's windows are open.
  ASSERT_TRUE(ShowPage("/pages/second.html", "<!DOCTYPE html><html><body>second<script>"
                                             "window.opened = !!window.open('/pages/plain.html');</script></body></html>"));
  EXPECT_TRUE(WaitInPage(QStringLiteral("window.opened === true")));
  EXPECT_TRUE(WaitForWindowShowing(QStringLiteral("plain")));
}

// A window written without an address does what its written scripts say once: it posts once, the
// opener's player plays once, and the window it opens is one.
TEST_F(NewWindowTest, AWrittenWindowDoesWhatItsScriptsSayOnce) {
  m_host.AddShown(QStringLiteral("g0"), QStringLiteral("first"));
  m_server.AddEndpoint("/pages/written-post", [](const standin::RecordedRequest&) { return standin::Reply::Text("ok"); });
  m_server.SetFile("/pages/from-written.html", "<!DOCTYPE html><html><body>fromwritten</body></html>", "text/html");
  m_server.SetFile("/pages/sentinel.html", "<!DOCTYPE html><html><body>sentinel</body></html>", "text/html");
  // The request goes out before the script goes on, so a second run of it has posted before the
  // written window shows.
  const std::string script =
      "var w = window.w = window.open('');"
      "w.document.write('<p>writtenonce</p><script>"
      "opener.runs = (opener.runs || 0) + 1;"
      "var r = new XMLHttpRequest(); r.open(\\'POST\\', \\'/pages/written-post\\', false); r.send(\\'x\\');"
      "opener.external.PlaySong(0);"
      "window.open(\\'/pages/from-written.html\\');"
      "<\\/script>');"
      "w.document.close();";
  ASSERT_TRUE(ShowPage("/pages/service.html", Opener({"", "", script.c_str()}, "once")));
  ASSERT_TRUE(WaitForWindowShowing(QStringLiteral("writtenonce")));
  EXPECT_EQ(Eval(QStringLiteral("window.runs")).toInt(), 1);
  size_t posts = 0;
  for (const standin::RecordedRequest& request : m_server.Requests())
    if (request.path == "/pages/written-post") ++posts;
  EXPECT_EQ(posts, 1u);
  // The player has handled every call the page made before this one.
  EXPECT_EQ(Eval(QStringLiteral("external.SleepExT(0)")).toInt(), 0);
  EXPECT_EQ(m_host.calls.count(QStringLiteral("PlayMedia g0")), 1) << qPrintable(m_host.calls.join(u','));

  // The written window asks for one window more, after whatever it asked for as it loaded.
  EXPECT_TRUE(Eval(QStringLiteral("!!w.open('/pages/sentinel.html')")).toBool());
  ASSERT_TRUE(WaitForWindowShowing(QStringLiteral("sentinel")));
  ASSERT_TRUE(WaitForWindowShowing(QStringLiteral("fromwritten")));
  int fromWritten = 0;
  for (QWebEngineView* window : PageWindows())
    if (window->page()->url().path() == QLatin1String("/pages/from-written.html")) ++fromWritten;
  EXPECT_EQ(fromWritten, 1);
}
