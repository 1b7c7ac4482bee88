// Under a service reached over TLS, the page views show nothing of the service's hosts in the
// clear, and say so in the trace; nor do they show a page whose certificate nobody trusted, and
// that too is in the trace.

#include "WebViewFixture.h"

#include "common/TlsFront.h"
#include "core/Trace.h"
#include "core/VTConf.h"
#include "online/web/WebPage.h"

#include <QSslCertificate>
#include <memory>

namespace {

const char kPlainPage[] = "<!DOCTYPE html><html><body>plain</body></html>";

int TraceLines(const QString& text) { return int(QString::fromUtf8(ReadFileBytes(TraceFilePathW())).count(text)); }

class SecurePagesTest : public WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    m_front = std::make_unique<TrustedTlsFront>(m_server.Port());
    ASSERT_TRUE(m_front->Error().isEmpty()) << qPrintable(m_front->Error());
    // The service at its HTTPS address, on the host name its certificate is for. The stand-in
    // behind the TLS front answers plain HTTP on that host too, at its own port.
    CVTConf* conf = CVTConf::GetInstance();
    conf->m_mapUrls[QStringLiteral("serviceurl")] = QStringLiteral("https://%s");
    conf->m_arrDefaultUrls[5] = QStringList {QStringLiteral("localhost:%1").arg(m_front->Port())};
    // The views take the service's certificate, as they would one the system's authorities vouch for.
    SetPageTrustedCertificates(QSslCertificate::fromPath(m_front->CertificateFile()));
    m_server.SetFile("/pages/plain.html", kPlainPage, "text/html");
  }
  void TearDown() override {
    WebViewTest::TearDown();
    SetPageTrustedCertificates({});
    m_front.reset();
  }

  QString Secure(const char* path) const { return m_front->Origin() + QLatin1String(path); }
  QString Plain(const char* path) const {
    return QStringLiteral("http://localhost:%1").arg(m_server.Port()) + QLatin1String(path);
  }
  bool Requested(const std::string& path) const {
    for (const standin::RecordedRequest& request : m_server.Requests())
      if (request.path == path) return true;
    return false;
  }

  std::unique_ptr<TrustedTlsFront> m_front;
};

}  // namespace

TEST_F(SecurePagesTest, APlainPageOfTheServiceIsNotLoaded) {
  const std::string plain = Plain("/pages/plain.html").toStdString();
  m_server.AddEndpoint("/pages/to-plain", [plain](const standin::RecordedRequest&) { return standin::Reply::Redirect(plain); });
  m_server.SetFile("/pages/start.html", "<!DOCTYPE html><html><body>start</body></html>", "text/html");
  struct Case {
    const char* name;
    const char* script;  // run in the service's page; none: the view goes to the plain page itself
  };
  const Case cases[] = {
      {"the view's own load", nullptr},
      {"a redirect of a service page", "location.href = '/pages/to-plain';"},
      {"a link of a service page", "location.href = 'PLAIN';"},
      {"a window of a service page", "window.open('PLAIN');"},
      {"a window's redirect", "window.open('/pages/to-plain');"},
  };
  const QString refusal = QStringLiteral("plain page of the service refused: %1 ").arg(Plain("/pages/plain.html"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Open(Secure("/pages/start.html")));
    m_server.ClearRequests();
    const int before = TraceLines(refusal);
    if (c.script) {
      m_view->GetPage()->runJavaScript(QString::fromLatin1(c.script).replace(QStringLiteral("PLAIN"), Plain("/pages/plain.html")));
    } else {
      m_view->Navigate2(Plain("/pages/plain.html"));
    }
    ASSERT_TRUE(webtest::PumpUntil([&] { return TraceLines(refusal) > before || Requested("/pages/plain.html"); }));
    EXPECT_EQ(TraceLines(refusal), before + 1);
    EXPECT_FALSE(Requested("/pages/plain.html"));
  }
  // A plain page of another host is no page of the service's: it loads.
  standin::StandinServer other;
  ASSERT_GT(other.Start(), 0);
  other.SetFile("/pages/plain.html", kPlainPage, "text/html");
  EXPECT_TRUE(Open(QString::fromStdString(other.BaseUrl()) + QStringLiteral("/pages/plain.html")));
}

TEST_F(SecurePagesTest, APageWhoseCertificateIsNotTrustedIsRefusedWithATraceLine) {
  TestCertificates certificates;
  ASSERT_TRUE(certificates.Error().isEmpty()) << qPrintable(certificates.Error());
  TlsFront stranger(certificates.StrangerCertificate(), certificates.StrangerKey(), m_server.Port());
  ASSERT_GT(stranger.Port(), 0);
  const QString address = QStringLiteral("https://localhost:%1/pages/plain.html").arg(stranger.Port());
  const QString refusal = QStringLiteral("certificate of %1 is not trusted").arg(address);
  const int before = TraceLines(refusal);
  const int loads = m_loads;
  m_view->Navigate2(address);
  // The view has ended the navigation (on the browser's error page).
  ASSERT_TRUE(webtest::PumpUntil([&] { return m_loads > loads; }));
  EXPECT_EQ(TraceLines(refusal), before + 1);
  EXPECT_FALSE(Requested("/pages/plain.html"));

  // A frame of a service page at such an address neither.
  m_server.SetFile("/pages/framing.html",
                   "<!DOCTYPE html><html><body><iframe src=\"" + address.toStdString() + "\"></iframe></body></html>",
                   "text/html");
  ASSERT_TRUE(Open(Secure("/pages/framing.html")));
  EXPECT_TRUE(webtest::PumpUntil([&] { return TraceLines(refusal) > before + 1; }));
  EXPECT_FALSE(Requested("/pages/plain.html"));
}
