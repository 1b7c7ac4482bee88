// Page links reach the player however a service page goes to one: a link, script, a form, a
// new window, or a frame of a service host; a page or frame of any other host hands over
// nothing.

#include "WebViewFixture.h"

#include "StandinServer.h"
#include "common/TestEnv.h"
#include "core/MD5Checksum.h"
#include "core/Trace.h"
#include "core/VTConf.h"

#include <QWebEngineView>
#include <algorithm>
#include <utility>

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
  // A frame element made to show the link, or one whose address becomes the link.
  if (how == "frame element") {
    go = "var frame = document.createElement('iframe'); frame.src = '" + link + "'; document.body.appendChild(frame);";
  }
  if (how == "frame address") go = "document.getElementById('empty').src = '" + link + "';";
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><a id=\"go\" href=\"" + link +
         "\">go</a><a id=\"stopped\" onclick=\"event.stopPropagation()\" href=\"" + link +
         "\">stopped</a><form id=\"form\" action=\"" + link + "\"></form><iframe id=\"empty\"></iframe><script>function go() { " + go +
         " } function sentinel() { location.href = '" + LinkTo("sentinel") + "'; }</script></body></html>";
}

// A page that shows `link` in a frame element as it is parsed.
std::string PageWithFrameOf(const std::string& link) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><iframe src=\"" + link +
         "\"></iframe><script>function sentinel() { location.href = '" + LinkTo("sentinel") + "'; }</script></body></html>";
}

std::string FramePage(const std::string& link) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><script>location.href = '" + link +
         "';</script></body></html>";
}

std::string Text(const QStringList& calls) { return calls.join(QStringLiteral(", ")).toStdString(); }

QString TraceText() { return QString::fromUtf8(ReadFileBytes(TraceFilePathW())); }

int RefusedLinks() { return static_cast<int>(TraceText().count(QStringLiteral("page link refused: "))); }

// A service page that goes to `link` as it loads: by a meta refresh or by script.
std::string ServicePageGoingTo(const std::string& how, const std::string& link) {
  const std::string refresh = how == "meta refresh" ? "<meta http-equiv=\"refresh\" content=\"0;url=" + link + "\">" : "";
  const std::string script = how == "script" ? "<script>location.href = '" + link + "';</script>" : "";
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + refresh + "</head><body>" + script + "</body></html>";
}

std::string PageWithFrame(const std::string& frameUrl) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><iframe src=\"" + frameUrl +
         "\"></iframe><script>function sentinel() { location.href = '" + LinkTo("sentinel") + "'; }</script></body></html>";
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
    const QString sentinel = PlayCalls("sentinel").last();
    ASSERT_TRUE(webtest::PumpUntil([&] { return m_host.calls.contains(sentinel); }))
        << qPrintable(m_host.calls.join(u','));
    EXPECT_EQ(Text(m_host.calls), Text(before + PlayCalls("sentinel")));
  }
  static int RefusedFrameLinks() {
    return static_cast<int>(TraceText().count(QStringLiteral("page link of a frame below another origin refused: ")));
  }
  static int FramedPagesNotRun() {
    return static_cast<int>(TraceText().count(QStringLiteral("service page below a page of another origin not run: ")));
  }
  int Popups() const { return m_view->GetBrowser()->findChildren<QWebEngineView*>().size(); }

  standin::StandinServer m_foreign;
};

}  // namespace

TEST_F(PageLinkNavigationTest, EveryWayOfAServicePageHandsItsLinkOverOnce) {
  m_server.SetFile("/pages/inner.html", FramePage(LinkTo("frame")), "text/html; charset=utf-8");
  const char* hows[] = {"link", "stopped", "script", "window", "form", "frame", "frame element", "frame address"};
  for (const char* how : hows) {
    SCOPED_TRACE(how);
    std::string page = std::string("/pages/") + how + ".html";
    std::replace(page.begin(), page.end(), ' ', '-');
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

TEST_F(PageLinkNavigationTest, AFrameElementOfAParsedServicePageHandsItsLinkOverOnce) {
  ASSERT_TRUE(ShowPage("/pages/parsed.html", PageWithFrameOf(LinkTo("parsed"))));
  ASSERT_TRUE(WaitForCalls(3)) << qPrintable(m_host.calls.join(u','));
  EXPECT_EQ(Text(m_host.calls), Text(PlayCalls("parsed")));
  EXPECT_TRUE(m_view->GetLocationURL().endsWith(QStringLiteral("/pages/parsed.html")));
  ExpectOnlySentinelAfter(PlayCalls("parsed"));
}

TEST_F(PageLinkNavigationTest, AForeignFrameOfAServicePageHandsNothingOver) {
  // The foreign frame goes to the link itself, or shows it in a frame element of its own.
  const std::pair<const char*, std::string> frames[] = {
      {"navigates", FramePage(LinkTo("foreign"))},
      {"frame element", PageWithFrameOf(LinkTo("foreign"))},
  };
  for (const auto& [how, frame] : frames) {
    SCOPED_TRACE(how);
    m_foreign.SetFile("/pages/frame.html", frame, "text/html; charset=utf-8");
    ASSERT_TRUE(
        ShowPage("/pages/host.html", PageGoingTo("frame", LinkTo("none"), m_foreign.BaseUrl() + "/pages/frame.html")));
    m_host.calls.clear();
    const int before = RefusedLinks();
    m_view->GetPage()->runJavaScript(QStringLiteral("go()"));
    ASSERT_TRUE(WaitForRefusals(before, 1));
    ExpectOnlySentinelAfter({});
  }
}

// A third-party page that frames a service page does not make the player follow that page's
// links: not when it is the top document, nor when it is itself a frame of a service page.
TEST_F(PageLinkNavigationTest, AServicePageUnderAnotherOriginHandsNothingOver) {
  for (const char* how : {"meta refresh", "script"}) {
    for (const bool underServiceTop : {true, false}) {
      SCOPED_TRACE(std::string(how) + (underServiceTop ? ", the third party framed by a service page" : ", the third party on top"));
      m_server.SetFile("/pages/framed.html", ServicePageGoingTo(how, LinkTo("framed")), "text/html; charset=utf-8");
      m_foreign.SetFile("/pages/third.html", PageWithFrame(PageUrl("/pages/framed.html").toStdString()),
                        "text/html; charset=utf-8");
      m_host.calls.clear();
      const int refusedBefore = RefusedLinks();
      const int framesBefore = RefusedFrameLinks();
      const int notRunBefore = FramedPagesNotRun();
      if (underServiceTop) {
        ASSERT_TRUE(ShowPage("/pages/top.html", PageWithFrame(ForeignUrl("/pages/third.html").toStdString())));
      } else {
        ASSERT_TRUE(Open(ForeignUrl("/pages/third.html")));
      }
      // The framed page's link is dealt with: refused by the frame's script or by the browser,
      // the framed page not run, or (wrongly) handed over.
      ASSERT_TRUE(webtest::PumpUntil([&] {
        return !m_host.calls.isEmpty() || RefusedLinks() > refusedBefore || RefusedFrameLinks() > framesBefore ||
               FramedPagesNotRun() > notRunBefore;
      }));
      if (underServiceTop) {
        ExpectOnlySentinelAfter({});
      } else {
        EXPECT_TRUE(m_host.calls.isEmpty()) << qPrintable(m_host.calls.join(u','));
      }
    }
  }
}

// A service page framed by a page of another origin, however deep, reaches the player in no
// way: not by sending the top document to a page link, not by handing a link to the top
// document as the frames' script does, and not through the top document's window.external,
// its own or a window's that it opened.
TEST_F(PageLinkNavigationTest, AServicePageBelowAnotherOriginReachesThePlayerInNoWay) {
  const std::string link = LinkTo("below");
  // A window of the service's that uses the view's window.external through its opener's top.
  m_server.SetFile("/pages/opener-top.html",
                   "<!DOCTYPE html><html><body><script>"
                   "opener.top.external.MPlay('play', 'song|x^url|http://x/window.mp3', 1, 1);</script></body></html>",
                   "text/html; charset=utf-8");
  const std::pair<const char*, std::string> ways[] = {
      {"top.location", "top.location = '" + link + "';"},
      {"a message to the top", "top.postMessage({sonviaPageLink: '" + link + "'}, '*');"},
      {"a window's opener.top", "window.open('/pages/opener-top.html');"},
      {"the top's window.external", "top.external.MPlay('play', 'song|x^url|http://x/below.mp3', 1, 1);"},
  };
  // The frames between the top and the page that acts: A > B > A, and A > B > A > B > A.
  for (const int depth : {1, 2}) {
    for (const auto& [how, script] : ways) {
      SCOPED_TRACE(std::string(how) + ", depth " + std::to_string(depth));
      std::string inner = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><script>" + script +
                          "</script></body></html>";
      for (int level = depth; level >= 1; --level) {
        const std::string name = "/pages/below" + std::to_string(level);
        m_server.SetFile(name + ".html", inner, "text/html; charset=utf-8");
        m_foreign.SetFile(name + "-third.html", PageWithFrame(PageUrl(name + ".html").toStdString()),
                          "text/html; charset=utf-8");
        inner = PageWithFrame(ForeignUrl(name + "-third.html").toStdString());
      }
      m_host.calls.clear();
      const int notRunBefore = FramedPagesNotRun();
      ASSERT_TRUE(ShowPage("/pages/below-top.html", inner));
      ASSERT_TRUE(webtest::PumpUntil([&] { return !m_host.calls.isEmpty() || FramedPagesNotRun() > notRunBefore; }));
      ExpectOnlySentinelAfter({});
    }
  }
}

// Nor does it in a document type whose scripts the first look at a new document does not stop,
// nor when the third party's frame reaches it through a redirect of its own server.
TEST_F(PageLinkNavigationTest, AServicePageBelowAnotherOriginRunsInNoDocumentType) {
  CVTConf::GetInstance()->m_strVuid = QStringLiteral("VUIDBELOW");
  CVTConf::GetInstance()->m_strUserId = QStringLiteral("13900000000");
  const std::string link = LinkTo("typed");
  const std::pair<const char*, std::string> ways[] = {
      {"top.location", "top.location = '" + link + "';"},
      {"a message to the top", "top.postMessage({sonviaPageLink: '" + link + "'}, '*');"},
      {"the top's window.external", "top.external.MPlay('play', 'song|x^url|http://x/typed.mp3', 1, 1);"},
      {"the top's login", "top.location = 'selfopt://{play^song|' + top.external.GetLoginString(0) + "
                          "'^url|http://x/login.mp3}';"},
  };
  struct Type {
    const char* name;
    const char* contentType;
    std::string (*document)(const std::string& script);
  };
  const Type types[] = {
      {"XHTML", "application/xhtml+xml",
       [](const std::string& script) {
         return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
                "<title>x</title></head><body><script>//<![CDATA[\n" + script + "\n//]]></script></body></html>";
       }},
      {"SVG", "image/svg+xml",
       [](const std::string& script) {
         return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><svg xmlns=\"http://www.w3.org/2000/svg\"><script>"
                "//<![CDATA[\n" + script + "\n//]]></script></svg>";
       }},
  };
  m_foreign.AddEndpoint("/pages/to-service", [this](const standin::RecordedRequest&) {
    return standin::Reply::Redirect(PageUrl("/pages/typed").toStdString());
  });
  for (const Type& type : types) {
    for (const auto& [how, script] : ways) {
      for (const bool redirected : {false, true}) {
        SCOPED_TRACE(std::string(type.name) + ", " + how + (redirected ? ", reached by a redirect" : ""));
        m_server.SetFile("/pages/typed", type.document(script), type.contentType);
        m_foreign.SetFile("/pages/typed-third.html",
                          PageWithFrame(redirected ? ForeignUrl("/pages/to-service").toStdString()
                                                   : PageUrl("/pages/typed").toStdString()),
                          "text/html; charset=utf-8");
        m_host.calls.clear();
        const int notRunBefore = FramedPagesNotRun();
        ASSERT_TRUE(ShowPage("/pages/typed-top.html", PageWithFrame(ForeignUrl("/pages/typed-third.html").toStdString())));
        ASSERT_TRUE(webtest::PumpUntil([&] { return !m_host.calls.isEmpty() || FramedPagesNotRun() > notRunBefore; }));
        ExpectOnlySentinelAfter({});
        // A frame element's request for the page never goes out (a redirect's may, and its answer
        // is dropped).
        if (!redirected) {
          for (const standin::RecordedRequest& request : m_server.Requests()) EXPECT_NE(request.path, "/pages/typed");
        }
        m_server.ClearRequests();
      }
    }
  }
  CVTConf::GetInstance()->m_strVuid.clear();
  CVTConf::GetInstance()->m_strUserId.clear();
}

// A server's redirect to a page link is no page's link: it is refused, and the trace says so.
TEST_F(PageLinkNavigationTest, AServiceRedirectToAPageLinkIsRefusedWithATraceLine) {
  const std::string link = LinkTo("redirect");
  m_server.AddEndpoint("/pages/moved", [link](const standin::RecordedRequest&) { return standin::Reply::Redirect(link); });
  struct Case {
    const char* name;
    const char* go;  // how the service page goes to the redirecting address
    const char* frame;
  };
  const Case cases[] = {
      {"the page", "location.href = '/pages/moved';", "main"},
      {"a frame", "var f = document.createElement('iframe'); f.src = '/pages/moved'; document.body.appendChild(f);", "sub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ShowPage("/pages/start.html", PageGoingTo("script", LinkTo("unused"))));
    m_host.calls.clear();
    const int before = RefusedLinks();
    m_view->GetPage()->runJavaScript(QString::fromLatin1(c.go));
    ASSERT_TRUE(WaitForRefusals(before, 1));
    const QString line = TraceText().split(u'\n').filter(QStringLiteral("page link refused: ")).last();
    EXPECT_TRUE(line.contains(QStringLiteral("(a redirect of the %1 frame of ").arg(QLatin1String(c.frame))))
        << line.toStdString();
    // The page stays and hands over what it sends itself.
    EXPECT_TRUE(m_view->GetLocationURL().endsWith(QStringLiteral("/pages/start.html")));
    ExpectOnlySentinelAfter({});
  }
}

TEST_F(PageLinkNavigationTest, APageOfAnotherHostHandsNothingOver) {
  const char* hows[] = {"link", "script", "window", "form"};
  for (const char* how : hows) {
    SCOPED_TRACE(how);
    const std::string path = std::string("/pages/") + how + ".html";
    m_foreign.SetFile(path, PageGoingTo(how, LinkTo(how)), "text/html; charset=utf-8");
    ASSERT_TRUE(Open(ForeignUrl(path)));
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
