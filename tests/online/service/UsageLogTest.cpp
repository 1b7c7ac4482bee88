#include "ServiceTestEnv.h"

#include "core/Trace.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/UsageEvents.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using UsageLogTest = ServiceTest;

constexpr auto kWait = 20s;

// The query fields of the usage events the method endpoint received, oldest first.
std::vector<standin::Fields> EventQueries(const standin::StandinServer& server) {
  std::vector<standin::Fields> queries;
  for (const standin::RecordedRequest& request : server.RequestsFor("log")) queries.push_back(request.query);
  return queries;
}

standin::Fields Query(const char* type, const char* value) {
  return {{"m", "log"}, {"type", type}, {"value", value}};
}

// Polls every 10 ms and looks once more after the last sleep, so a condition met just at the end
// still counts. Sleep overhead is not counted, so the real wait can exceed kWait a little.
bool WaitUntil(const std::function<bool()>& done) {
  for (auto waited = 0ms; waited < kWait; waited += 10ms) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

}  // namespace

// Every field keeps its place in the value, and an unused one leaves two separators side by side.
// The fields 1 and 2 give "<|>1<|>2<|>" followed by bare separators.
TEST_F(UsageLogTest, EachEventArrivesAsItsQueryWithAnEmptyBody) {
  struct Case {
    QStringView type;
    QStringList fields;
    standin::Fields query;
  };
  const Case cases[] = {
      {kUsageSongChange, {QStringLiteral("n")}, Query("sdqh", "<|>common_type<|><|>n<|><|><|><|><|><|><|><|><|>")},
      {kUsagePlayMode, {QStringLiteral("1"), QStringLiteral("2")},
       Query("bfms", "<|>common_type<|><|>1<|>2<|><|><|><|><|><|><|><|>")},
      {kUsageDisplayMode, {QStringLiteral("0"), QStringLiteral("2")},
       Query("msqh", "<|>common_type<|><|>0<|>2<|><|><|><|><|><|><|><|>")},
      {kUsageColourTheme, {QStringLiteral("1"), QStringLiteral("0")},
       Query("ysqh", "<|>common_type<|><|>1<|>0<|><|><|><|><|><|><|><|>")},
      {kUsageLyricsPanel, {QStringLiteral("1")}, Query("xsgc", "<|>common_type<|><|>1<|><|><|><|><|><|><|><|><|>")},
      {kUsageLike, {}, Query("gqpj", "<|>common_type<|><|><|><|><|><|><|><|><|><|><|>")},
      {UsageTypeOfNode(4, QStringLiteral("我的收藏夹")), {},
       Query("scj", "<|>common_type<|><|><|><|><|><|><|><|><|><|><|>")},
      {UsageTypeOfNode(53, QString()), {}, Query("cltj", "<|>common_type<|><|><|><|><|><|><|><|><|><|><|>")},
      // A field cannot add a query field or change one.
      {kUsageSongChange, {QStringLiteral("n&type=x=y")},
       Query("sdqh", "<|>common_type<|><|>n&type=x=y<|><|><|><|><|><|><|><|><|>")},
  };
  CVTServiceClient client;
  for (const Case& c : cases) {
    // Filled up to six so that f[0] to f[5] exist for every case.
    QStringList f = c.fields;
    while (f.size() < 6) f.append(QString());
    client.AddUsageLog(c.type, f[0], f[1], f[2], f[3], f[4], f[5]);
  }
  ASSERT_TRUE(m_server.WaitForRequests(std::size(cases), kWait));
  const std::vector<standin::Fields> queries = EventQueries(m_server);
  ASSERT_EQ(queries.size(), std::size(cases));
  for (size_t i = 0; i < queries.size(); ++i) EXPECT_EQ(queries[i], cases[i].query) << i;
  for (const standin::RecordedRequest& request : m_server.Requests()) {
    EXPECT_EQ(request.verb, "POST");
    EXPECT_EQ(request.path, standin::kMethodPath);
    EXPECT_EQ(request.body, "");
  }
}

// Under node 4 the name picks the event, so a list with a name of the user's own has none. The
// same known name under node 3 has none either.
TEST_F(UsageLogTest, NodesWithoutAnEventRecordNone) {
  EXPECT_EQ(UsageTypeOfNode(4, QStringLiteral("最近播放")), u"zjbf");
  EXPECT_TRUE(UsageTypeOfNode(4, QStringLiteral("新列表1")).isEmpty());
  EXPECT_TRUE(UsageTypeOfNode(3, QStringLiteral("最近播放")).isEmpty());
}

TEST_F(UsageLogTest, TwentyWaitWhileTheSenderIsBusyAndTheNextIsDropped) {
  m_server.SetFault("log", standin::Fault::Delay(2000));
  CVTServiceClient client;
  client.AddUsageLog(kUsageLike);
  // The first event must have left the queue and be held by the delayed reply. Only then do the 21
  // events that follow meet an empty queue, of which 20 find room and the last, number 20, is
  // dropped.
  ASSERT_TRUE(m_server.WaitForRequests(1, kWait));
  for (int i = 0; i < 21; ++i) client.AddUsageLog(kUsageSongChange, QString::number(i));
  EXPECT_EQ(client.m_urlQueue.Count(), 20);
  m_server.ClearFaults();

  // The 21 requests are the delayed one and the 20 that waited.
  ASSERT_TRUE(m_server.WaitForRequests(21, kWait));
  ASSERT_TRUE(WaitUntil([&] { return client.m_urlQueue.Count() == 0; }));
  const std::vector<standin::RecordedRequest> sent = m_server.RequestsFor("log");
  ASSERT_EQ(sent.size(), 21u);
  for (int i = 0; i < 20; ++i) {
    // The delayed event is sent[0], so waiting event 0 is found at sent[1].
    EXPECT_EQ(sent[size_t(i) + 1].Field("value"),
              "<|>common_type<|><|>" + std::to_string(i) + "<|><|><|><|><|><|><|><|><|>");
  }
}

TEST_F(UsageLogTest, UnreachableServiceStillTakesEveryEvent) {
  PointAtClosedPort();
  CVTServiceClient client;
  for (int i = 0; i < 5; ++i) client.AddUsageLog(kUsageLike);
  EXPECT_TRUE(WaitUntil([&] { return client.m_urlQueue.Count() == 0; }));
  // A node goes back to the pool even when its post failed.
  EXPECT_GE(client.m_nodePool.Count(), 1);
}

TEST_F(UsageLogTest, NoServiceHostDropsTheEvent) {
  CVTConf::GetInstance()->m_arrDefaultUrls[5].clear();
  CVTServiceClient client;
  client.AddUsageLog(kUsageLike);
  EXPECT_EQ(client.m_urlQueue.Count(), 0);
  // The event is dropped before a sender is started.
  EXPECT_EQ(client.m_bRunning.load(), 0);
}

TEST_F(UsageLogTest, AddressLongerThanANodeHoldsIsDropped) {
  CVTServiceClient client;
  // The 200 characters fit a node's 255 by themselves, but not together with the rest of the
  // address.
  client.AddUsageLog(kUsageLike, QString(200, u'x'));
  EXPECT_EQ(client.m_urlQueue.Count(), 0);
  // The node taken for the address returns to the pool when the address is refused.
  EXPECT_EQ(client.m_nodePool.Count(), 1);
}

// The controller's client goes at exit; a service that never answers must not hold it up.
TEST_F(UsageLogTest, SenderStopsWhileTheServiceDoesNotAnswer) {
  // Ten minutes, far longer than the test waits for anything, so the client can only go by
  // breaking off its post.
  m_server.SetFault("log", standin::Fault::Delay(600000));
  auto client = std::make_unique<CVTServiceClient>();
  client->AddUsageLog(kUsageLike);
  ASSERT_TRUE(m_server.WaitForRequests(1, kWait));
  client->AddUsageLog(kUsageSongChange, QStringLiteral("n"));
  // The destructor has to stop the sender while its first post is still unanswered.
  client.reset();
  // The second event was still waiting: it is lost with the client.
  EXPECT_EQ(m_server.Requests().size(), 1u);
  // The posts were cut off, not left to run into their time-out.
  EXPECT_FALSE(ReadFileBytes(TraceFilePathW()).contains("timeout"));
}
