// A service reached over TLS: its requests carry the session id and the user's number in their
// header block, so each goes over verified TLS, and one to a plain address (an endpoint or a
// log address at "http://") is not sent at all; the trace says so. The service's host is the
// stand-in behind a TLS front with a certificate of the test's own authority.

#include "ServiceTestEnv.h"

#include "common/TlsFront.h"
#include "core/Trace.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/ServiceDocuments.h"
#include "online/service/ServiceErrors.h"

#include <memory>

namespace {

class SecureServiceTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    m_front = std::make_unique<TrustedTlsFront>(m_server.Port());
    ASSERT_TRUE(m_front->Error().isEmpty()) << qPrintable(m_front->Error());
    CVTConf& conf = *CVTConf::GetInstance();
    conf.m_mapUrls[QStringLiteral("serviceurl")] = QStringLiteral("https://%s");
    conf.m_arrDefaultUrls[5] = QStringList {QStringLiteral("localhost:%1").arg(m_front->Port())};
    conf.m_strVuid = QStringLiteral("V5");
    conf.m_strUserId = QStringLiteral("13800138000");
  }
  void TearDown() override {
    m_front.reset();
    ServiceTest::TearDown();
  }
  QString Plain(const char* path) const { return QString::fromStdString(m_server.BaseUrl()) + QLatin1String(path); }
  static int TraceCount(const QString& line) { return QString::fromUtf8(ReadFileBytes(TraceFilePathW())).count(line); }

  std::unique_ptr<TrustedTlsFront> m_front;
};

int CallStart(const QString& url) {
  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument("start", root);
  ServiceReply reply;
  return CVTServiceClient::CallService(url, std::move(request), QStringLiteral("m=start&value="), 1024,
                                       kServiceCallGeneral, reply);
}

}  // namespace

TEST_F(SecureServiceTest, RequestsGoOverTlsAndNeverToAPlainAddress) {
  ASSERT_EQ(CallStart(MethodUrl()), kServiceHandled);
  auto calls = m_server.RequestsFor("start");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Header("vuid"), "V5");

  m_server.ClearRequests();
  EXPECT_EQ(CallStart(Plain(kMethodEndpointPath) + QStringLiteral("?vuid=V5")), kServiceFailed);
  EXPECT_EQ(m_report.Taken(), (std::vector<std::pair<int, int>> {{kServiceRequestFailed, kServiceCallGeneral}}));
  // A log address left at "http://" gets no log, though its records name the user.
  CVTConf::GetInstance()->m_mapUrls[QStringLiteral("logserverurl")] = Plain(standin::kLogPath);
  const QByteArray record("13800138000\tsearch");
  EXPECT_EQ(CVTServiceClient::SendLogRecord(QStringLiteral("searchlog"), &record), 0);
  EXPECT_TRUE(m_server.Requests().empty());

  for (const char* path : {kMethodEndpointPath, standin::kLogPath}) {
    // The trace names the address, never its query.
    EXPECT_EQ(TraceCount(QStringLiteral("service request to %1 refused: the service is reached over TLS only")
                             .arg(Plain(path))),
              1)
        << path;
  }
  EXPECT_EQ(TraceCount(QStringLiteral("V5")), 0);
}
