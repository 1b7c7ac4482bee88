// HTTPS: every call of the HTTP layer to an "https://" address goes over TLS, trusts only a
// certificate of a trusted authority for the host it asked for, and never falls back to plain
// HTTP. The stand-in service answers behind a TLS front with certificates the test made.

#include "common/TestEnv.h"
#include "common/TlsFront.h"
#include "core/Trace.h"
#include "online/http/CVTCINet.h"
#include "online/http/HttpFileGet.h"
#include "platform/net/HttpTrust.h"
#include "StandinServer.h"

#include <QFile>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>

namespace {

// Puts a TLS front before the plain server, so the server's request list shows what got through,
// whichever way it came.
class TlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_certificates.Error().isEmpty()) << qPrintable(m_certificates.Error());
    ASSERT_GT(m_server.Start(), 0);
    // Created only now because it needs the plain server's port, which exists after Start(). The
    // certificates are checked first, since the front is built from them.
    m_front = std::make_unique<TlsFront>(m_certificates.ServerCertificate(), m_certificates.ServerKey(),
                                         m_server.Port());
    ASSERT_GT(m_front->Port(), 0);
    SetHttpTrustedCaFile(m_certificates.CaFile());
    m_server.SetFile("/cover/a.bmp", std::string(2000, 'c'), "image/bmp");
  }
  // The trusted file is not tied to a client, so the test's own authority must not stay in force
  // for later tests.
  void TearDown() override { SetHttpTrustedCaFile(QString()); }

  static QString Url(const char* host, int port, const std::string& path) {
    return QStringLiteral("https://%1:%2").arg(QLatin1String(host)).arg(port) + QString::fromStdString(path);
  }
  // Uses the name localhost because the certificate is valid for that name and not for 127.0.0.1.
  QString Secure(const std::string& path) const { return Url("localhost", m_front->Port(), path); }
  static QString Trace() { return QString::fromUtf8(ReadFileBytes(TraceFilePathW())); }

  // One call of each kind to `url`: the POST with its header block, the download, the
  // updater's GET, and the reachability check. Each result is 1 for success, 0 for failure.
  std::vector<int> CallEachWay(const QString& url) {
    std::vector<int> results;
    CVTCINet net;
    net.SetHeaders(QStringLiteral("vuid: secret-session"));
    char reply[256];
    int length = 0;
    // Post() returns a length, so the comparison brings it down to the same 1 or 0 as the other
    // calls.
    results.push_back(net.Post(url, reply, sizeof reply, length, QStringLiteral("m=start&value=%3Co%2F%3E")) > 0);
    int count = 0;
    // A file from an earlier call would make a refused download look as if it had written
    // something.
    QFile::remove(Target());
    results.push_back(net.DownLoad(url, Target(), count));
    HttpFileGetOptions options;
    options.userAgent = "test";
    options.maxBytes = 1 << 20;
    QByteArray body;
    results.push_back(HttpGetBytes(url, options, {}, body) == HttpFileGetResult::Complete);
    results.push_back(net.IsConnected(url));
    return results;
  }
  QString Target() const { return m_home.Path() + QStringLiteral("cover.bmp"); }

  ScopedTestHome m_home;
  TestCertificates m_certificates;
  standin::StandinServer m_server;
  // Declared last and so destroyed first, while the server it forwards to still exists.
  std::unique_ptr<TlsFront> m_front;
};

}  // namespace

TEST_F(TlsTest, PostsAndDownloadsGoOverTlsWithTheirHeaders) {
  m_server.SetMethodReply("start", standin::Reply::Xml("<o>over tls</o>"));
  CVTCINet net;
  net.SetHeaders(QStringLiteral("vuid: secret-session"));
  char reply[256];
  int length = 0;
  ASSERT_GT(net.Post(Secure(standin::kMethodPath), reply, sizeof reply, length, QStringLiteral("m=start&value=x")), 0);
  // Relies on the zero that Post() puts behind the reply.
  EXPECT_STREQ(reply, "<o>over tls</o>");
  const auto requests = m_server.RequestsFor("start");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("vuid"), "secret-session");

  int count = 0;
  ASSERT_EQ(net.DownLoad(Secure("/cover/a.bmp"), Target(), count), 1);
  EXPECT_EQ(count, 2000);
  EXPECT_EQ(ReadFileBytes(Target()), QByteArray(2000, 'c'));

  HttpFileGetOptions options;
  options.userAgent = "test";
  // Leaves room for the 2000 bytes of the picture, so the size limit plays no part here.
  options.maxBytes = 4096;
  QByteArray body;
  ASSERT_EQ(HttpGetBytes(Secure("/cover/a.bmp"), options, {}, body), HttpFileGetResult::Complete);
  EXPECT_EQ(body, QByteArray(2000, 'c'));
  EXPECT_EQ(net.IsConnected(Secure("/")), 1);
}

TEST_F(TlsTest, AnUntrustedCertificateOrAnotherHostsOneIsRefusedAndTraced) {
  // Forwards to the same server as the good front, so a request that slipped past the certificate
  // check would be seen there.
  TlsFront stranger(m_certificates.StrangerCertificate(), m_certificates.StrangerKey(), m_server.Port());
  ASSERT_GT(stranger.Port(), 0);
  // The two rows separate the two checks: the first has the right host name but an unknown
  // authority, the second a trusted authority but a certificate for another name.
  const struct {
    const char* name;
    QString url;
    QString trace;
  } cases[] = {
      {"a certificate nobody trusted", Url("localhost", stranger.Port(), "/cover/a.bmp"),
       QStringLiteral("HTTPS localhost:%1: no trusted TLS connection: SSL certificate problem").arg(stranger.Port())},
      {"the certificate of another host", Url("127.0.0.1", m_front->Port(), "/cover/a.bmp"),
       QStringLiteral("HTTPS 127.0.0.1:%1: no trusted TLS connection: SSL: no alternative certificate subject name "
                      "matches target host name '127.0.0.1'")
           .arg(m_front->Port())},
  };
  for (const auto& c : cases) {
    m_server.ClearRequests();
    // The last 0 means that IsConnected() also needs a trusted TLS connection; an open port is not
    // enough.
    EXPECT_EQ(CallEachWay(c.url), (std::vector<int> {0, 0, 0, 0})) << c.name;
    // The session header and the body must not leave before the certificate is accepted, so even a
    // refused call may not show up here.
    EXPECT_TRUE(m_server.Requests().empty()) << c.name;
    EXPECT_FALSE(QFile::exists(Target())) << c.name;
    // One line for each of the four calls. The host and port in the text keep the rows apart,
    // although the trace goes on growing between them.
    EXPECT_EQ(Trace().count(c.trace), 4) << c.name << "\n" << qPrintable(Trace());
  }
}

TEST_F(TlsTest, AnHttpsAddressNeverFallsBackToPlainHttp) {
  // A plain server at an https address hears no plain request.
  EXPECT_EQ(CallEachWay(Url("127.0.0.1", m_server.Port(), "/cover/a.bmp")), (std::vector<int> {0, 0, 0, 0}));
  // The server speaks no TLS, so the handshake fails; a retry in plain HTTP would be recorded
  // here.
  EXPECT_TRUE(m_server.Requests().empty());

  // Nor does a redirect lead from TLS to plain HTTP.
  m_server.AddEndpoint("/moved", [this](const standin::RecordedRequest&) {
    // BaseUrl() is the plain address of the same server, where the picture does exist, so
    // following the redirect would succeed.
    return standin::Reply::Redirect(m_server.BaseUrl() + "/cover/a.bmp");
  });
  int count = 0;
  CVTCINet net;
  EXPECT_EQ(net.DownLoad(Secure("/moved"), Target(), count), 0);
  HttpFileGetOptions options;
  options.userAgent = "test";
  options.maxBytes = 4096;
  QByteArray body;
  // Any outcome but a complete one will do, since only the refusal matters.
  EXPECT_NE(HttpGetBytes(Secure("/moved"), options, {}, body), HttpFileGetResult::Complete);
  // The first hop over TLS is allowed; a request for the picture would mean that the redirect was
  // followed.
  for (const auto& request : m_server.Requests()) EXPECT_EQ(request.path, "/moved");
}
