/*
 * Exercises CVTCINet::Post from request bytes to reply buffer. Most tests set a reply or a fault
 * on the local server, post into a small prefilled buffer, then compare the result, the length and
 * the buffer together. One test uses a raw listener instead, to see the header lines exactly as
 * sent. Limits and the abort flag belong to no single client, so the fixture resets them after
 * each test.
 */
#include "common/TestEnv.h"
#include "core/Trace.h"
#include "online/http/CVTCINet.h"
#include "online/http/HttpLimits.h"
#include "platform/text/AnsiText.h"
#include "RawHttpListener.h"
#include "StandinServer.h"

#include <gtest/gtest.h>
#include <cstring>
#include <thread>

namespace {

class PostTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(m_server.Start(), 0); }
  void TearDown() override {
    SetHttpLimits(HttpLimits());
    // A flag left on would make every later Post() in the process return 0.
    SetTransfersAborted(false);
  }

  QString Url() const { return QString::fromStdString(m_server.MethodUrl()); }
  static QString Trace() { return QString::fromUtf8(ReadFileBytes(TraceFilePathW())); }

  ScopedTestHome m_home;
  standin::StandinServer m_server;
};

// Room for 63 reply bytes and the closing zero.
constexpr int kCapacity = 64;

// A reply buffer filled with a marker that no reply in these tests contains, so any write into it
// can be detected, including one beyond the end of the text.
struct Buffer {
  Buffer() { std::memset(bytes, 'Z', sizeof bytes); }
  bool Untouched() const {
    for (char c : bytes) {
      if (c != 'Z') return false;
    }
    return true;
  }
  char bytes[kCapacity];
};

}  // namespace

TEST_F(PostTest, SendsBodyAndHeaderBlockAndReturnsTheReplyWithoutOuterLineFeeds) {
  // Two line feeds in front and one behind are to be dropped, while the line break between the two
  // elements stays: 30 bytes arrive and 27 are returned.
  m_server.SetMethodReply("start", standin::Reply::Xml("\n\n<?xml version=\"1.0\"?>\r\n<o/>\n"));
  CVTCINet net;
  net.SetHeaders(QStringLiteral("appver: 1.0\r\nappnickname: 张三\r\nUser-Agent: 1.0"));
  Buffer reply;
  int length = -1;

  const int result = net.Post(Url(), reply.bytes, kCapacity, length, QStringLiteral("m=start&value=%3Co%2F%3E"));

  const QByteArray expected = "<?xml version=\"1.0\"?>\r\n<o/>";
  ASSERT_EQ(result, expected.size());
  EXPECT_EQ(length, result);
  EXPECT_EQ(QByteArray(reply.bytes, result), expected);
  EXPECT_EQ(reply.bytes[result], '\0');
  // The byte after the closing zero still holds the marker, so no more than result + 1 bytes were
  // written.
  EXPECT_EQ(reply.bytes[result + 1], 'Z');

  const auto requests = m_server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const standin::RecordedRequest& sent = requests[0];
  EXPECT_EQ(sent.verb, "POST");
  EXPECT_EQ(sent.method, "start");
  // The caller encodes the body; Post() sends it unchanged and does not escape the percent signs
  // again.
  EXPECT_EQ(sent.body, "m=start&value=%3Co%2F%3E");
  EXPECT_EQ(sent.Field("value"), "<o/>");
  EXPECT_EQ(sent.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(sent.Header("appver"), "1.0");
  EXPECT_EQ(sent.Header("User-Agent"), "1.0");
  // Header text travels in the ANSI code page, as the body does.
  EXPECT_EQ(sent.Header("appnickname"), text::ToAnsi(u"张三").toStdString());
}

TEST_F(PostTest, HeaderLinesGoOutAsWrittenAndEmptyValuesAreKept) {
  RawHttpListener listener("<o/>");
  ASSERT_GT(listener.Port(), 0);
  CVTCINet net;
  // The block mixes both kinds of line end on purpose; each line must leave with a carriage return
  // and a line feed. The percent sign and the plus must not be decoded or escaped.
  net.SetHeaders(QStringLiteral("appclientid: \r\nappmail: a%41+b\nvuid: 0"));
  Buffer reply;
  int length = 0;
  EXPECT_EQ(net.Post(QStringLiteral("http://127.0.0.1:%1/metadata/enter.do").arg(listener.Port()), reply.bytes,
                     kCapacity, length, QStringLiteral("m=start")),
            4);
  // Has to come after Post(): it waits for the listener's thread, which ends only once a
  // connection was served.
  const std::string received = listener.Received();
  EXPECT_EQ(received.rfind("POST /metadata/enter.do HTTP/1.1\r\n", 0), 0u) << received;
  EXPECT_NE(received.find("\r\nappclientid:\r\nappmail: a%41+b\r\nvuid: 0\r\n"), std::string::npos) << received;
  // This name is used when the header block brings no User-Agent of its own.
  EXPECT_NE(received.find("\r\nUser-Agent: Sonvia\r\n"), std::string::npos) << received;
  // Such a header would ask for an interim answer before the body, which the listener does not
  // give.
  EXPECT_EQ(received.find("Expect:"), std::string::npos) << received;
  // Four bytes end the head and seven are the body, so nothing may follow "m=start".
  EXPECT_EQ(received.substr(received.size() - 11), "\r\n\r\nm=start") << received;
}

TEST_F(PostTest, FailedRepliesLeaveTheBufferUntouched) {
  struct Case {
    const char* name;
    standin::Fault fault;
    std::string body;
  };
  // Each row reaches zero by another way. A reply of line feeds alone counts as empty once they
  // are stripped, and in the last row only 4 of 100 announced bytes arrive.
  const Case cases[] = {
      {"status 404", standin::Fault::Status(404), "<o/>"},
      {"status 500", standin::Fault::Status(500), "<o/>"},
      {"empty body", standin::Fault::Empty(), "<o/>"},
      {"only line feeds", {}, "\n\n\n"},
      // The zero byte needs the buffer's last place.
      {"reply as long as the buffer", {}, std::string(kCapacity, 'x')},
      {"reply longer than the buffer", standin::Fault::Oversized(100000), "<o/>"},
      // A transport error is a failure, also when part of the body came first.
      {"body that breaks off", standin::Fault::Announced(100), "<o/>"},
  };
  for (const Case& c : cases) {
    m_server.SetFault("start", c.fault);
    m_server.SetMethodReply("start", standin::Reply::Xml(c.body));
    CVTCINet net;
    Buffer reply;
    int length = -1;
    EXPECT_EQ(net.Post(Url(), reply.bytes, kCapacity, length, QStringLiteral("m=start")), 0) << c.name;
    // Once a server was contacted the length is set to 0, unlike with an address that has no host.
    EXPECT_EQ(length, 0) << c.name;
    EXPECT_TRUE(reply.Untouched()) << c.name;
  }
}

TEST_F(PostTest, ARedirectIsNoReplyAndIsNotFollowed) {
  m_server.AddEndpoint("/elsewhere", [](const standin::RecordedRequest&) { return standin::Reply::Xml("<other/>"); });
  // Clients commonly turn the first three into a GET and repeat the POST for 307 and 308; neither
  // may happen here.
  for (const int status : {301, 302, 303, 307, 308}) {
    standin::Reply redirect = standin::Reply::Make(status, "<moved/>", "text/xml");
    redirect.headers.emplace_back("Location", m_server.BaseUrl() + "/elsewhere");
    m_server.SetMethodReply("start", redirect);
    // Makes the count of one below apply to this status alone.
    m_server.ClearRequests();
    CVTCINet net;
    Buffer reply;
    int length = -1;
    EXPECT_EQ(net.Post(Url(), reply.bytes, kCapacity, length, QStringLiteral("m=start")), 0) << status;
    EXPECT_TRUE(reply.Untouched()) << status;
    EXPECT_EQ(m_server.Requests().size(), 1u) << status;
  }
}

TEST_F(PostTest, ReplyThatFillsTheBufferButItsLastByteIsKept) {
  // The longest reply that fits: 63 bytes, with the zero at index 63. The comparison below reads
  // up to that zero.
  const std::string body(kCapacity - 1, 'x');
  m_server.SetMethodReply("start", standin::Reply::Xml(body));
  CVTCINet net;
  Buffer reply;
  int length = 0;
  ASSERT_EQ(net.Post(Url(), reply.bytes, kCapacity, length, QStringLiteral("m=start")), kCapacity - 1);
  EXPECT_EQ(std::string(reply.bytes), body);
}

TEST_F(PostTest, NoServerGivesZeroAndLeavesTheLengthUnchanged) {
  CVTCINet net;
  Buffer reply;
  int length = 77;
  // Without a host the call returns before it touches the length, so 77 survives; the stopped
  // server further down gives 0.
  EXPECT_EQ(net.Post(QStringLiteral("http:///metadata/enter.do"), reply.bytes, kCapacity, length, QStringLiteral("m=start")), 0);
  EXPECT_EQ(length, 77);

  const QString url = Url();
  m_server.Stop();
  EXPECT_EQ(net.Post(url, reply.bytes, kCapacity, length, QStringLiteral("m=start")), 0);
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(reply.Untouched());
}

TEST_F(PostTest, ServerThatNeverAnswersTimesOutAtTheLimit) {
  HttpLimits limits;
  // Far shorter than the delay set on the server, so the time-out is what ends the call.
  limits.postTimeoutMs = 300;
  SetHttpLimits(limits);
  m_server.SetFault("start", standin::Fault::Delay(20000));
  CVTCINet net;
  Buffer reply;
  int length = -1;

  EXPECT_EQ(net.Post(Url(), reply.bytes, kCapacity, length, QStringLiteral("m=start")), 0);
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(reply.Untouched());
  EXPECT_TRUE(Trace().contains(QStringLiteral("  timeout\n")));
}

TEST_F(PostTest, AbortingTransfersEndsAPostInFlightAndRefusesNewOnes) {
  // Without the abort the delayed reply would arrive and be returned.
  m_server.SetFault("start", standin::Fault::Delay(20000));
  // Waits until the server has recorded the request, so the abort hits a transfer under way and
  // not one about to start. If no request comes within 30 seconds the flag is set anyway, and the
  // join still returns.
  std::thread aborter([this] {
    m_server.WaitForRequests(1, std::chrono::seconds(30));
    SetTransfersAborted(true);
  });
  CVTCINet net;
  Buffer reply;
  int length = -1;
  EXPECT_EQ(net.Post(Url(), reply.bytes, kCapacity, length, QStringLiteral("m=start")), 0);
  aborter.join();
  // A time-out also returns 0; the trace is what tells the two apart.
  EXPECT_FALSE(Trace().contains(QStringLiteral("timeout")));

  // The server would now answer at once, so the flag, which is still set, is the only reason left
  // for a 0. The request count shows that the second call never got there.
  m_server.ClearFaults();
  EXPECT_EQ(net.Post(Url(), reply.bytes, kCapacity, length, QStringLiteral("m=start")), 0);
  EXPECT_EQ(m_server.Requests().size(), 1u);
  EXPECT_TRUE(reply.Untouched());
}
