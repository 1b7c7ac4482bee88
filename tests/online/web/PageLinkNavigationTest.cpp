// Page links reach the player however a service page goes to one: a link, script, a form, a
// new window, or a frame of a service host; a page or frame of any other host hands over
// nothing.

#include "WebViewFixture.h"

#include "StandinServer.h"
#include "common/TestEnv.h"
#include "core/MD5Checksum.h"
#include "core/Trace.h"

#include <QWebEngineView>

namespace {

const QString kTitle = QStringLiteral("周杰伦 晴天");

// A link that plays the song of `name` ("http://x/<name>.mp3"), titled kTitle.
std::string LinkTo(const std::string& name) {
  return "selfopt://{play^song|" + kTitle.toStdString() + "^url|http://x/" + name + ".mp3}";
}

QString KeyOf(const std::string& name) { return SongKey(QString::fromStdString("http://x/" + name + ".mp3")); }

// What the player is asked for a link of one play group.
QStringList PlayCalls(const std::string& name) {
  return {QStringLiteral("ClearTempList"), QStringLiteral("SetTempIndex 0"),
          QStringLiteral("OnAddToTempList %1 1").arg(KeyOf(name))};
}

// A page whose script function go() goes to `link` in the way of `how`; a frame's page goes to
// it as it loads (`how` "frame").
std::string PageGoingTo(const std::string& how, const std::string& link, const std::string& frameUrl = {}) {
  std::string go;
  if (how == "link") go = "document.getElementById('go').click();";
  // A handler stops the click on its way: the link is still followed, once.
  if (how == "stopped") go = "document.getElementById('stopped').click();";
  if (how == "script") go = "location.href = '" + link + "';";
  if (how == "window") go = "window.open('" + link + "');";
  if (how == "form") go = "document.getElementById('form').submit();";
  if (how == "frame") {
    go = "var frame = document.createElement('iframe'); frame.src = '" + frameUrl +
         "'; document.body.appendChild(frame);";
  }
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><a id=\"go\" href=\"" + link +
         "\">go</a><a id=\"stopped\" onclick=\"event.stopPropagation()\" href=\"" + link +
         "\">stopped</a><form id=\"form\" action=\"" + link + "\"></form><script>function go() { " + go +
         " } function sentinel() { location.href = '" + LinkTo("sentinel") + "'; }</script></body></html>";
}

std::string FramePage(const std::string& link) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><script>location.href = '" + link +
         "';</script></body></html>";
}

std::string Text(const QStringList& calls) { return calls.join(QStringLiteral(", ")).toStdString(); }

int RefusedLinks() {
  return static_cast<int>(
      QString::fromUtf8(ReadFileBytes(TraceFilePathW())).count(QStringLiteral("page link not handed over")));
}

class PageLinkNavigationTest : public WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    ASSERT_GT(m_foreign.Start(), 0);
  }
  void TearDown() override {
    m_foreign.Stop();
    WebViewTest::TearDown();
  }

  QString ForeignUrl(const std::string& path) const { return QString::fromStdString(m_foreign.BaseUrl() + path); }

  bool WaitForCalls(qsizetype count) {
    return webtest::PumpUntil([&] { return m_host.calls.size() >= count; });
  }
  // The browser refused page links `count` times more than `before` (it has dealt with them).
  static bool WaitForRefusals(int before, int count) {
    return webtest::PumpUntil([&] { return RefusedLinks() >= before + count; });
  }
  // The page's sentinel link handed over, after everything the page sent before it.
  void ExpectOnlySentinelAfter(const QStringList& before) {
    m_view->GetPage()->runJavaScript(QStringLiteral("sentinel()"));
    ASSERT_TRUE(WaitForCalls(before.size() + 3)) << qPrintable(m_host.calls.join(u','));
    EXPECT_EQ(Text(m_host.calls), Text(before + PlayCalls("sentinel")));
  }
  int Popups() const { return m_view->GetBrowser()->findChildren<QWebEngineView*>().size(); }

  standin::StandinServer m_foreign;
};

}  // namespace

TEST_F(PageLinkNavigationTest, EveryWayOfAServicePageHandsItsLinkOverOnce) {
  m_server.SetFile("/pages/inner.html", FramePage(LinkTo("frame")), "text/html; charset=utf-8");
  const char* hows[] = {"link", "stopped", "script", "window", "form", "frame"};
  for (const char* how : hows) {
    SCOPED_TRACE(how);
    const std::string page = std::string("/pages/") + how + ".html";
    ASSERT_TRUE(ShowPage(page, PageGoingTo(how, LinkTo(how), PageUrl("/pages/inner.html").toStdString())));
    m_host.calls.clear();
    m_host.handed.clear();
    m_view->GetPage()->runJavaScript(QStringLiteral("go()"));
    const std::string name = how;
    ASSERT_TRUE(WaitForCalls(3)) << qPrintable(m_host.calls.join(u','));
    EXPECT_EQ(Text(m_host.calls), Text(PlayCalls(name)));
    ASSERT_FALSE(m_host.handed.empty());
    // The text arrives as the page wrote it.
    EXPECT_EQ(m_host.handed.front()->GetRecord()->Song.toStdString(), kTitle.toStdString());
    // The page stays, and no window opened.
    EXPECT_TRUE(m_view->GetLocationURL().endsWith(QString::fromStdString(page)));
    EXPECT_EQ(Popups(), 0);
    ExpectOnlySentinelAfter(PlayCalls(name));
  }
}

TEST_F(PageLinkNavigationTest, AForeignFrameOfAServicePageHandsNothingOver) {
  m_foreign.SetFile("/pages/frame.html", FramePage(LinkTo("foreign")), "text/html; charset=utf-8");
  ASSERT_TRUE(ShowPage("/pages/host.html", PageGoingTo("frame", LinkTo("none"), m_foreign.BaseUrl() + "/pages/frame.html")));
  m_host.calls.clear();
  const int before = RefusedLinks();
  m_view->GetPage()->runJavaScript(QStringLiteral("go()"));
  ASSERT_TRUE(WaitForRefusals(before, 1));
  ExpectOnlySentinelAfter({});
}

TEST_F(PageLinkNavigationTest, APageOfAnotherHostHandsNothingOver) {
  const char* hows[] = {"link", "script", "window", "form"};
  for (const char* how : hows) {
    SCOPED_TRACE(how);
    const std::string path = std::string("/pages/") + how + ".html";
    m_foreign.SetFile(path, PageGoingTo(how, LinkTo(how)), "text/html; charset=utf-8");
    m_view->Navigate2(ForeignUrl(path));
    ASSERT_TRUE(WaitForLoad());
    m_host.calls.clear();
    const int before = RefusedLinks();
    m_view->GetPage()->runJavaScript(QStringLiteral("go()"));
    ASSERT_TRUE(WaitForRefusals(before, 1));
    EXPECT_TRUE(m_host.calls.isEmpty()) << qPrintable(m_host.calls.join(u','));
    // A window opened for the link goes without showing.
    EXPECT_TRUE(webtest::PumpUntil([&] { return Popups() == 0; }));
    EXPECT_TRUE(m_view->GetLocationURL().endsWith(QString::fromStdString(path)));
  }
}
