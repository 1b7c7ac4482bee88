#include "ServiceTestEnv.h"

#include "online/http/CVTCINet.h"
#include "online/service/CVTServiceClient.h"
#include "platform/text/AnsiText.h"

namespace {

using HeaderBlockTest = ServiceTest;

// Fifteen lines in a fixed order, joined by CR LF with none after the last. An empty value is
// written as 0, but appclientid and apptpid stay empty.
constexpr const char* kEmptyBlock =
    "appclientid: \r\nappuid: 0\r\nappver: 1.0\r\nappmail: 0\r\nappclientip: 0\r\nappclientgate: 0\r\n"
    "appmac: 0\r\napptpid: \r\nappuserid: 0\r\nappnickname: 0\r\nappregmail: 0\r\nappmacuserid: 0\r\n"
    "apphostid: 0\r\nvuid: 0\r\nUser-Agent: 1.0";

}  // namespace

TEST_F(HeaderBlockTest, EmptySourcesGiveZeroExceptClientIdAndTpid) {
  QString headers;
  CVTServiceClient::BuildHeaders(headers);
  EXPECT_EQ(headers, QString::fromLatin1(kEmptyBlock));
}

TEST_F(HeaderBlockTest, CarriesTheConfigurationAndRunIds) {
  CVTConf& conf = *CVTConf::GetInstance();
  conf.m_strClientId = QStringLiteral("c1");
  conf.m_strMac = QStringLiteral("0A:1B:2C:3D:4E:5F");
  conf.m_strTpid = QStringLiteral("0");
  conf.m_strUserId = QStringLiteral("13800138000");
  conf.m_strVuid = QStringLiteral("session");
  RunIds ids;
  ids.strRunId = QStringLiteral("run");
  ids.strClientIp = QStringLiteral("10.0.0.2");
  ids.strGatewayIp = QStringLiteral("10.0.0.1");
  // The run id and the two addresses come from the host, not from the configuration.
  CVTServiceHost::SetRunIds(ids);

  QString headers;
  CVTServiceClient::BuildHeaders(headers);
  const QStringList lines = headers.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 15);
  EXPECT_EQ(lines[0], "appclientid: c1");
  EXPECT_EQ(lines[1], "appuid: run");
  EXPECT_EQ(lines[4], "appclientip: 10.0.0.2");
  EXPECT_EQ(lines[5], "appclientgate: 10.0.0.1");
  // The colons of the configured address are sent as dashes.
  EXPECT_EQ(lines[6], "appmac: 0A-1B-2C-3D-4E-5F");
  EXPECT_EQ(lines[7], "apptpid: 0");
  EXPECT_EQ(lines[8], "appuserid: 13800138000");
  EXPECT_EQ(lines[13], "vuid: session");
}

TEST_F(HeaderBlockTest, StandinReceivesTheBlockAndNoValueAddsAHeader) {
  // A line break inside a value would end its header and begin another one.
  CVTConf::GetInstance()->m_strNickName = QStringLiteral("小明\r\nX-Injected: 1");
  CVTCINet net;
  char reply[1024] = {};
  ASSERT_EQ(CVTServiceClient::PostRequest(net, MethodUrl(), nullptr, QStringLiteral("m=getmenu&r=null"), reply,
                                          sizeof reply, nullptr),
            1);

  const auto requests = m_server.RequestsFor("getmenu");
  ASSERT_EQ(requests.size(), 1u);
  const standin::RecordedRequest& sent = requests[0];
  EXPECT_FALSE(sent.HasHeader("X-Injected"));
  // CR and LF each become a blank, hence the two blanks, and the rest stays part of the nickname.
  // The value travels in the ANSI code page.
  EXPECT_EQ(sent.Header("appnickname"), text::ToAnsi(u"小明  X-Injected: 1").toStdString());
  // appclientid and apptpid are not in this list because they have no 0 to fall back on.
  for (const char* zero : {"appuid", "appmail", "appclientip", "appclientgate", "appmac", "appuserid", "appregmail",
                           "appmacuserid", "apphostid", "vuid"}) {
    EXPECT_EQ(sent.Header(zero), "0") << zero;
  }
  EXPECT_EQ(sent.Header("appver"), "1.0");
  EXPECT_EQ(sent.Header("User-Agent"), "1.0");
  EXPECT_EQ(sent.Header("Content-Type"), "application/x-www-form-urlencoded");
}
