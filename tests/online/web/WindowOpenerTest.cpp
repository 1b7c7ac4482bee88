// A window whose opener stands below another origin, or that shows a page of another origin,
// has no reach into the player's view: it cannot send the view to a page of its own, nor read
// or use the view's window.external.

#include "WebViewFixture.h"

#include "StandinServer.h"
#include "core/VTConf.h"

#include <QApplication>
#include <QWebEngineView>

namespace {

const QString kVuid = QStringLiteral("VUID5e21b0");
const QString kPhone = QStringLiteral("13711112222");

// Reports `what` to the server of the document's origin ("/report").
const char kReport[] =
    "function report(what) { var r = new XMLHttpRequest(); r.open('POST', '/report'); r.send(what); }";

std::string Page(const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>";
}

class WindowOpenerTest : public WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    ASSERT_GT(m_foreign.Start(), 0);
    for (standin::StandinServer* server : {&m_server, &m_foreign})
      server->AddEndpoint("/report", [](const standin::RecordedRequest&) { return standin::Reply::Text("ok"); });
    CVTConf* conf = CVTConf::GetInstance();
    conf->m_strVuid = kVuid;
    conf->m_strUserId = kPhone;
    m_host.AddShown(QStringLiteral("gid-own"), QStringLiteral("OwnTitle"));
  }
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<QWebEngineView*>(widget); window && window != m_view->GetBrowser()) {
        if (window->isVisible()) window->close();
        else window->deleteLater();
      }
    CVTConf::GetInstance()->m_strVuid.clear();
    CVTConf::GetInstance()->m_strUserId.clear();
    m_foreign.Stop();
    WebViewTest::TearDown();
  }

  // The body of the first report `server` received; empty when none came while `stop` did not
  // hold.
  static std::string ReportOf(standin::StandinServer& server, const std::function<bool()>& stop) {
    std::string body;
    webtest::PumpUntil([&] {
      for (const standin::RecordedRequest& request : server.Requests())
        if (request.path == "/report") body = request.body;
      return !body.empty() || stop();
    });
    return body;
  }

  standin::StandinServer m_foreign;
};

}  // namespace

TEST_F(WindowOpenerTest, APageOfAnotherOriginInAWindowCannotSendTheViewElsewhere) {
  const std::string fake = m_foreign.BaseUrl() + "/pages/login.html";
  m_foreign.SetFile("/pages/login.html", Page("a login page of another origin"), "text/html; charset=utf-8");
  m_foreign.SetFile("/pages/window.html",
                    Page(std::string("<script>") + kReport + " report(opener ? 'opener' : 'no opener');" +
                         " if (opener) opener.location = '" + fake + "';</script>"),
                    "text/html; charset=utf-8");
  ASSERT_TRUE(ShowPage("/pages/service.html",
                       Page("<script>window.open('" + m_foreign.BaseUrl() + "/pages/window.html');</script>")));
  const std::string report =
      ReportOf(m_foreign, [&] { return m_view->GetLocationURL() == QString::fromStdString(fake); });
  EXPECT_EQ(report, "no opener");
  EXPECT_TRUE(m_view->GetLocationURL().endsWith(QStringLiteral("/pages/service.html")))
      << qPrintable(m_view->GetLocationURL());
}

TEST_F(WindowOpenerTest, AServicePageInAWindowThatAForeignFrameOpenedCannotReachTheView) {
  // The service's own page, opened by the frame: it reads and uses the view's window.external
  // through its opener's top document, then says what it found.
  m_server.SetFile("/pages/reader.html",
                   Page(std::string("<script>") + kReport +
                        " var ext = null; try { ext = opener && opener.top.external; } catch (e) {}"
                        " if (!ext || !ext.MPlay) { report('no reach'); } else {"
                        "   ext.MPlay('play', 'song|stolen^url|http://x/stolen.mp3', 1, 1).then(function () {"
                        "     report('reached ' + ext.GetLoginString(0)); }); }</script>"),
                   "text/html; charset=utf-8");
  m_foreign.SetFile("/pages/frame.html",
                    Page("<script>window.open('" + PageUrl("/pages/reader.html").toStdString() + "');</script>"),
                    "text/html; charset=utf-8");
  ASSERT_TRUE(ShowPage("/pages/framing.html",
                       Page("<iframe src=\"" + m_foreign.BaseUrl() + "/pages/frame.html\"></iframe>")));
  const std::string report = ReportOf(m_server, [] { return false; });
  EXPECT_EQ(report, "no reach");
  EXPECT_EQ(report.find(kVuid.toStdString()), std::string::npos) << report;
  EXPECT_TRUE(m_host.calls.isEmpty()) << qPrintable(m_host.calls.join(u','));
}
