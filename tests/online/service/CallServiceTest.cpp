#include "ServiceTestEnv.h"

#include "online/http/CVTCINet.h"
#include "online/http/HttpLimits.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/ServiceDocuments.h"
#include "online/service/ServiceErrors.h"

#include <cstring>

namespace {

using CallServiceTest = ServiceTest;
using Reports = std::vector<std::pair<int, int>>;

int CallStart(const QString& url, ServiceReply& reply, int kind = kServiceCallGeneral, bool reportErrors = true) {
  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument("start", root);
  AddField(root, "version", QStringLiteral("1.0"));
  // The document is moved into the call, so neither request nor root may be used after this. The
  // 1024 limits the reply, which is why the 5000 byte one in the fault table fails.
  return CVTServiceClient::CallService(url, std::move(request), QStringLiteral("m=start&value="), 1024, kind, reply,
                                       reportErrors);
}

}  // namespace

TEST_F(CallServiceTest, EachFaultGivesItsResultAndReport) {
  struct Case {
    const char* name;
    standin::Fault fault;
    int result;
    Reports reports;
  };
  // The first three faults share one result and one report. A reply that has no root is told apart
  // by its result alone and is not reported.
  const Case cases[] = {
      {"good reply", {}, kServiceHandled, {}},
      {"HTTP error", standin::Fault::Status(503), kServiceFailed, {{kServiceRequestFailed, kServiceCallGeneral}}},
      {"empty reply", standin::Fault::Empty(), kServiceFailed, {{kServiceRequestFailed, kServiceCallGeneral}}},
      {"reply larger than the buffer", standin::Fault::Oversized(5000), kServiceFailed,
       {{kServiceRequestFailed, kServiceCallGeneral}}},
      {"reply without root", standin::Fault::NoRoot(), kServiceNoRoot, {}},
      {"unparsable reply", standin::Fault::Malformed(), kServiceUnparsable,
       {{kServiceReplyUnreadable, kServiceCallGeneral}}},
  };
  for (const Case& c : cases) {
    m_server.SetFault("start", c.fault);
    ServiceReply reply;
    EXPECT_EQ(CallStart(MethodUrl(), reply), c.result) << c.name;
    // Taken hands over only what was reported since the last call, so a case never sees the
    // reports of the one before it.
    EXPECT_EQ(m_report.Taken(), c.reports) << c.name;
  }
}

TEST_F(CallServiceTest, GoodReplyIsParsedWithItsRoot) {
  ServiceReply reply;
  ASSERT_EQ(CallStart(MethodUrl(), reply), kServiceHandled);
  const TiXmlElement* version = reply.document.RootElement()->FirstChildElement("version");
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(version->Attribute("value"), "1.0");
  // strlen stops at the first zero byte, so this also shows that the text in the buffer is
  // terminated right at nLength.
  EXPECT_EQ(reply.nLength, static_cast<int>(std::strlen(reply.buffer.data())));
}

TEST_F(CallServiceTest, NoConnectionSendsNothingAndReportsTheKind) {
  // Fetched while the server runs, so the first call has a well-formed address where nobody
  // listens. The empty address further down has to end the same way.
  const QString url = MethodUrl();
  m_server.Stop();
  ServiceReply reply;
  EXPECT_EQ(CallStart(url, reply, kServiceCallSongs), kServiceUnreachable);
  EXPECT_EQ(m_report.Taken(), (Reports {{kServiceNoConnection, kServiceCallSongs}}));
  EXPECT_EQ(CallStart(QString(), reply, kServiceCallUserInfo), kServiceUnreachable);
  EXPECT_EQ(m_report.Taken(), (Reports {{kServiceNoConnection, kServiceCallUserInfo}}));
}

TEST_F(CallServiceTest, ServerThatNeverAnswersCountsAsAFailedRequest) {
  HttpLimits limits;
  // The limit of 300 ms is far below the delay of 20 seconds, so it is the time limit that ends
  // the call. The server was reached, hence a failed request and not an unreachable service.
  limits.postTimeoutMs = 300;
  SetHttpLimits(limits);
  m_server.SetFault("start", standin::Fault::Delay(20000));
  ServiceReply reply;
  EXPECT_EQ(CallStart(MethodUrl(), reply), kServiceFailed);
  EXPECT_EQ(m_report.Taken(), (Reports {{kServiceRequestFailed, kServiceCallGeneral}}));
}

TEST_F(CallServiceTest, SilentCallsReportNothing) {
  m_server.SetFault("start", standin::Fault::Malformed());
  ServiceReply reply;
  // The flag suppresses the report only; the caller still gets the result code.
  EXPECT_EQ(CallStart(MethodUrl(), reply, kServiceCallGeneral, false), kServiceUnparsable);
  EXPECT_TRUE(m_report.Taken().empty());
}

TEST_F(CallServiceTest, AuthoredServerXmlPointsTheCallsAtTheStandin) {
  QByteArray xml = ReadFileBytes(qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/data/server.xml"));
  // If the file no longer held this address, the replace below would change nothing and the calls
  // would go somewhere else.
  ASSERT_TRUE(xml.contains("127.0.0.1:8090"));
  xml.replace("127.0.0.1:8090", "127.0.0.1:" + QByteArray::number(m_server.Port()));
  const QString path = m_home.Path() + QStringLiteral("server.xml");
  ASSERT_TRUE(WriteFileBytes(path, xml));
  CVTConf& conf = *CVTConf::GetInstance();
  // Addresses set earlier are dropped first, so the calls below depend on what LoadServerXml
  // reads.
  conf.m_mapUrls.clear();
  conf.m_arrDefaultUrls[5].clear();
  ASSERT_EQ(conf.LoadServerXml(path), 0);

  ServiceReply reply;
  EXPECT_EQ(CallStart(MethodUrl(), reply), kServiceHandled);
  const QString logUrl = conf.GetServerUrl(QStringLiteral("logserverurl"));
  char logReply[64] = {};
  CVTCINet net;
  EXPECT_EQ(CVTServiceClient::PostRequest(net, logUrl, nullptr, QStringLiteral("m=optlog&r=x"), logReply, sizeof logReply,
                                          nullptr),
            1);
  const auto requests = m_server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "start");
  EXPECT_EQ(requests[1].path, standin::kLogPath);
  EXPECT_EQ(requests[1].Field("m"), "optlog");
}
