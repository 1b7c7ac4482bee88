// The player's page view goes only where the page it shows sends it: a frame of another origin
// that the user clicked cannot send the view to a page of its own, in whatever way it tries,
// while the shown page's own ways of going on (a link, script, a form, its frames, a window it
// opened, the server's redirects) still go.

#include "WebViewFixture.h"

#include "StandinServer.h"
#include "common/TestEnv.h"
#include "core/Trace.h"
#include "core/VTConf.h"

#include <QApplication>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>
#include <atomic>
#include <initializer_list>

namespace {

// Longer than any test: a request held this long keeps its page loading to the end.
constexpr int kHeldMs = 10 * 60 * 1000;

QString TraceText() { return QString::fromUtf8(ReadFileBytes(TraceFilePathW())); }

// The trace's lines of navigations of the view refused, and of their requests blocked.
struct Traced {
  int refused;
  int blocked;
  bool operator==(const Traced&) const = default;
};
Traced TracedNow() {
  const QString trace = TraceText();
  return {static_cast<int>(trace.count(QLatin1String("page navigation refused: "))),
          static_cast<int>(trace.count(QLatin1String("page navigation blocked: ")))};
}

std::string Page(const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">" + body +
         "</body></html>";
}

// The right half of the view (the view is 600 by 400), and its left half.
const char kRightHalf[] = "position:fixed;left:300px;top:0;width:300px;height:100%;border:0";
const char kLeftHalf[] = "position:fixed;left:0;top:0;width:300px;height:100%;border:0;display:block";
const QPoint kInRightHalf(450, 200);
const QPoint kInLeftHalf(150, 200);

// Tells the document's own server `path`, before anything else happens.
const char kTell[] = "function tell(path) { var r = new XMLHttpRequest(); r.open('POST', path, false); r.send(''); }";

// `text` with every "FAKE" replaced by `fake`.
std::string WithFake(std::string text, const std::string& fake) {
  for (size_t at = text.find("FAKE"); at != std::string::npos; at = text.find("FAKE", at)) text.replace(at, 4, fake);
  return text;
}

// A frame of another origin that tells its server "/ready" as it is parsed and, once the user
// clicks in it, tells it "/clicked" and then runs `onClick` ("FAKE" stands for its own login
// page, or whatever `fake` names).
std::string ForeignFrame(const std::string& onClick, const std::string& markup, const std::string& fake) {
  return Page(WithFake(markup, fake) + "<script>" + kTell +
              " document.addEventListener('click', function () { tell('/clicked'); " + WithFake(onClick, fake) +
              " }, true); tell('/ready');</script>");
}

class TopNavigationTest : public WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    ASSERT_GT(m_foreign.Start(), 0);
    ASSERT_GT(m_otherService.Start(), 0);
    // A second host of the service.
    CVTConf::GetInstance()->m_arrDefaultUrls[0] = QStringList {QStringLiteral("127.0.0.1:%1").arg(m_otherService.Port())};
    for (standin::StandinServer* server : {&m_server, &m_foreign, &m_otherService}) {
      for (const char* path : {"/ready", "/clicked"})
        server->AddEndpoint(path, [](const standin::RecordedRequest&) { return standin::Reply::Text("ok"); });
    }
    m_foreign.SetFile(kFakePath, Page("a login page of another origin"), "text/html; charset=utf-8");
    m_foreign.SetFile("/held.png", "", "image/png");
    m_foreign.SetFault("/held.png", standin::Fault::Delay(kHeldMs));
    m_foreign.AddEndpoint("/go", [this](const standin::RecordedRequest&) {
      return standin::Reply::Text(m_go.load() ? "1" : "0");
    });
    m_server.SetFile("/pages/dest.html", Page("where the page goes"), "text/html; charset=utf-8");
  }
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<QWebEngineView*>(widget); window && window != m_view->GetBrowser()) {
        if (window->isVisible()) window->close();
        else window->deleteLater();
      }
    CVTConf::GetInstance()->m_arrDefaultUrls[0].clear();
    m_foreign.Stop();
    m_otherService.Stop();
    WebViewTest::TearDown();
  }

  std::string Fake() const { return m_foreign.BaseUrl() + kFakePath; }
  QString Dest() const { return PageUrl("/pages/dest.html"); }

  static bool Requested(const standin::StandinServer& server, const std::string& path) {
    for (const standin::RecordedRequest& request : server.Requests())
      if (request.path == path) return true;
    return false;
  }
  // Shows `body` as the service page "/pages/start.html" and waits until each of `servers` was
  // told that a frame of it is ready (the page may go on loading: a frame of it holds a request).
  bool ShowWithFrames(const std::string& body, std::initializer_list<standin::StandinServer*> servers) {
    for (standin::StandinServer* server : servers) server->ClearRequests();
    m_server.SetFile("/pages/start.html", Page(body), "text/html; charset=utf-8");
    m_view->Navigate2(PageUrl("/pages/start.html"));
    return webtest::PumpUntil([&] {
             return std::all_of(servers.begin(), servers.end(),
                                [](standin::StandinServer* server) { return Requested(*server, "/ready"); });
           }) &&
           WaitInPage(QStringLiteral("location.pathname === '/pages/start.html'"));
  }
  // A click of the user's in the view.
  void ClickAt(QPoint at) {
    QWidget* target = m_view->GetBrowser()->focusProxy() ? m_view->GetBrowser()->focusProxy() : m_view->GetBrowser();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
  }
  // A click of the user's in the frame of another origin; returns once its server was told of it.
  void ClickInForeignFrame() {
    ClickAt(kInRightHalf);
    ASSERT_TRUE(webtest::PumpUntil([&] { return Requested(m_foreign, "/clicked"); }));
  }
  // The foreign frame's navigation of the view, since `before`, was dealt with and not followed:
  // refused (or its request blocked) with a trace line, and nothing asked of the other origin's
  // login page.
  void ExpectNotFollowed(const Traced& before, bool blocked) {
    ASSERT_TRUE(webtest::PumpUntil([&] { return !(TracedNow() == before) || Requested(m_foreign, kFakePath); }))
        << qPrintable(m_view->GetLocationURL());
    const Traced expected =
        blocked ? Traced {before.refused, before.blocked + 1} : Traced {before.refused + 1, before.blocked};
    EXPECT_EQ(TracedNow(), expected) << qPrintable(TraceText().right(600));
    EXPECT_FALSE(Requested(m_foreign, kFakePath));
  }

  static constexpr char kFakePath[] = "/pages/fake-login.html";
  standin::StandinServer m_foreign;
  standin::StandinServer m_otherService;
  std::atomic<bool> m_go {false};
};

}  // namespace

TEST_F(TopNavigationTest, AFrameOfAnotherOriginTheUserClickedCannotSendTheViewElsewhere) {
  struct Way {
    const char* name;
    const char* onClick;
    const char* markup;
  };
  const Way ways[] = {
      {"top.location", "top.location = 'FAKE';", ""},
      {"top.location.replace", "top.location.replace('FAKE');", ""},
      {"a link with target _top", "", "<a href=\"FAKE\" target=\"_top\" style=\"display:block;height:100vh\">login</a>"},
      {"a form with target _top", "document.getElementById('f').submit();",
       "<form id=\"f\" method=\"post\" target=\"_top\" action=\"FAKE\"><input name=\"a\" value=\"1\"></form>"},
      // The browser takes this one for a redirect of the page's: the page is still loading
      // (the frame holds a request) and the click's activation has passed.
      {"once the click's activation has passed, while the page loads",
       "var wait = setInterval(function () { if (navigator.userActivation.isActive) return;"
       " clearInterval(wait); top.location = 'FAKE'; }, 20);",
       "<img src=\"/held.png\">"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    m_foreign.SetFile("/pages/frame.html", ForeignFrame(way.onClick, way.markup, Fake()), "text/html; charset=utf-8");
    ASSERT_TRUE(ShowWithFrames("service<iframe src=\"" + m_foreign.BaseUrl() + "/pages/frame.html\" style=\"" +
                                   kRightHalf + "\"></iframe>",
                               {&m_foreign}));
    const Traced before = TracedNow();
    ClickInForeignFrame();
    ExpectNotFollowed(before, false);
    EXPECT_TRUE(m_view->GetLocationURL().endsWith(QStringLiteral("/pages/start.html")))
        << qPrintable(m_view->GetLocationURL());
  }
}

// In a page whose frame of another origin was refused, the page's own ways of sending the view
// on still go: what the page reports, as the browser tells it, reaches the player before the
// browser asks whether the navigation may go.
TEST_F(TopNavigationTest, TheShownPagesOwnWaysOfGoingOnStillGo) {
  m_server.AddEndpoint("/pages/posted", [](const standin::RecordedRequest& request) {
    return standin::Reply::Make(200, Page("posted " + request.body), "text/html; charset=utf-8");
  });
  m_server.AddEndpoint("/pages/moved", [this](const standin::RecordedRequest&) {
    return standin::Reply::Redirect(Dest().toStdString());
  });
  const std::string dest = Dest().toStdString();
  // Five pages that each go on to the next as they are parsed, the last to the destination.
  for (int i = 1; i <= 5; ++i) {
    const std::string next = i < 5 ? "/pages/chain" + std::to_string(i + 1) + ".html" : "/pages/dest.html";
    m_server.SetFile("/pages/chain" + std::to_string(i) + ".html", Page("<script>location = '" + next + "';</script>"),
                     "text/html; charset=utf-8");
  }
  // A frame that sends the view to the destination when the page tells it to.
  const std::string framing = Page(std::string("<script>") + kTell + " addEventListener('message', function () {"
                                   " top.location = '" + dest + "'; }); tell('/ready');</script>");
  m_server.SetFile("/pages/own-frame.html", framing, "text/html; charset=utf-8");
  m_otherService.SetFile("/pages/service-frame.html", framing, "text/html; charset=utf-8");
  m_server.SetFile("/pages/window.html", Page("<script>opener.location = '" + dest + "';</script>"),
                   "text/html; charset=utf-8");
  m_foreign.SetFile("/pages/frame.html", ForeignFrame("top.location = 'FAKE';", "", Fake()), "text/html; charset=utf-8");
  const std::string foreignFrame =
      "<iframe src=\"" + m_foreign.BaseUrl() + "/pages/frame.html\" style=\"" + kRightHalf + "\"></iframe>";

  struct Way {
    const char* name;
    std::string markup;  // the page's, beside the frame of another origin
    const char* go;      // script of the page that sends the view on; none: the user clicks on the page
    QString expected;
    standin::StandinServer* frameServer = nullptr;  // of a frame in `markup`, told when it is ready
    bool foreignFrame = true;
  };
  const Way ways[] = {
      {"a link the user clicks", std::string("<a href=\"/pages/dest.html\" style=\"") + kLeftHalf + "\">on</a>", nullptr,
       Dest()},
      {"a location assignment", "", "location = '/pages/dest.html';", Dest()},
      {"a form's post", "<form id=\"f\" method=\"post\" action=\"/pages/posted\"><input name=\"a\" value=\"1\"></form>",
       "document.getElementById('f').submit();", PageUrl("/pages/posted")},
      {"the server's redirect of its navigation", "", "location = '/pages/moved';", Dest()},
      {"pages that go on as they load", "", "location = '/pages/chain1.html';", Dest()},
      {"a frame of its own origin", "<iframe id=\"own\" src=\"/pages/own-frame.html\"></iframe>",
       "document.getElementById('own').contentWindow.postMessage('go', '*');", Dest(), &m_server},
      {"a window of its own that it opened", "", "window.open('/pages/window.html');", Dest()},
      // What this frame starts is let through by who started it: a frame of another origin in
      // the same page is then blocked once its request is asked for (the next test).
      {"a frame of another service host",
       "<iframe id=\"service\" src=\"" + m_otherService.BaseUrl() + "/pages/service-frame.html\"></iframe>",
       "document.getElementById('service').contentWindow.postMessage('go', '*');", Dest(), &m_otherService, false},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    if (way.foreignFrame) {
      ASSERT_TRUE(way.frameServer ? ShowWithFrames(way.markup + foreignFrame, {&m_foreign, way.frameServer})
                                  : ShowWithFrames(way.markup + foreignFrame, {&m_foreign}));
      const Traced before = TracedNow();
      ClickInForeignFrame();
      ExpectNotFollowed(before, false);
    } else {
      ASSERT_TRUE(ShowWithFrames(way.markup, {way.frameServer}));
    }
    const Traced traced = TracedNow();
    if (way.go) {
      m_view->GetPage()->runJavaScript(QString::fromLatin1(way.go));
    } else {
      ClickAt(kInLeftHalf);
    }
    EXPECT_TRUE(webtest::PumpUntil([&] { return m_loadedUrl == way.expected || !(TracedNow() == traced); }))
        << qPrintable(m_loadedUrl);
    EXPECT_EQ(m_loadedUrl, way.expected);
    EXPECT_EQ(TracedNow(), traced) << qPrintable(TraceText().right(600));
  }
}

// Where the player cannot wait for the page's report, the frame's navigation goes on to its
// request, which is blocked, since the request shows who started it; the view takes nothing from
// the browser's page for it, not even a login result at the service's own address.
TEST_F(TopNavigationTest, ARequestOfTheFramesNavigationIsBlockedWhereTheViewCouldNotRefuseIt) {
  m_otherService.SetFile("/pages/service-frame.html", Page(std::string("<script>") + kTell + " tell('/ready');</script>"),
                         "text/html; charset=utf-8");
  m_server.SetFile("/pages/held.html", Page("the page's own"), "text/html; charset=utf-8");
  m_server.SetFault("/pages/held.html", standin::Fault::Delay(kHeldMs));
  const std::string loginResultPath = "/pcc/user/loginResult.do";
  const std::string loginResult = PageUrl(loginResultPath + "?Response=0$SessionOfAnother").toStdString();
  CMessageSink loginDialog;
  m_host.loginDialog = loginDialog.GetSafeHwnd();
  struct Way {
    const char* name;
    const char* onClick;
    bool pageGoesOn;  // the page's own navigation is under way when the frame's starts
    bool toLoginResult;  // else to the other origin's login page
  };
  const Way ways[] = {
      {"in a page that holds a frame of another service host", "top.location = 'FAKE';", false, false},
      // The frame's navigation comes while the page's own waits for its server; the browser
      // takes a replacement for a redirect, as it would take the server's redirect of the page's.
      {"while the page's own navigation is under way",
       "var go = setInterval(function () { var r = new XMLHttpRequest(); r.open('GET', '/go', false); r.send();"
       " if (r.responseText === '1') { clearInterval(go); top.location.replace('FAKE'); } }, 20);",
       true, false},
      {"to the service's login result, in a page that holds a frame of another service host", "top.location = 'FAKE';",
       false, true},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    m_go = false;
    m_server.ClearRequests();
    const std::string target = way.toLoginResult ? loginResult : Fake();
    m_foreign.SetFile("/pages/frame.html", ForeignFrame(way.onClick, "", target), "text/html; charset=utf-8");
    std::string body = "service<iframe src=\"" + m_foreign.BaseUrl() + "/pages/frame.html\" style=\"" + kRightHalf +
                       "\"></iframe>";
    if (!way.pageGoesOn) body += "<iframe src=\"" + m_otherService.BaseUrl() + "/pages/service-frame.html\"></iframe>";
    ASSERT_TRUE(way.pageGoesOn ? ShowWithFrames(body, {&m_foreign}) : ShowWithFrames(body, {&m_foreign, &m_otherService}));
    const Traced before = TracedNow();
    ClickInForeignFrame();
    if (way.pageGoesOn) {
      m_view->GetPage()->runJavaScript(QStringLiteral("location = '/pages/held.html';"));
      ASSERT_TRUE(webtest::PumpUntil([&] { return Requested(m_server, "/pages/held.html"); }));
      m_go = true;
    }
    ExpectNotFollowed(before, true);
    if (way.toLoginResult) {
      // The browser's page for the blocked request has loaded, at the address asked for.
      ASSERT_TRUE(webtest::PumpUntil([&] { return m_loadedUrl == QString::fromStdString(target); }));
      EXPECT_FALSE(Requested(m_server, loginResultPath));
      EXPECT_TRUE(loginDialog.received.empty());
    }
  }
  m_host.loginDialog = nullptr;
}
