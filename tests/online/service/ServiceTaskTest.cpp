#include "CloudTestEnv.h"

#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/NodeInfo.h"
#include "media/VTCommonNode.h"
#include "media/VTMediaStore.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/ServiceErrors.h"
#include "online/service/ServiceThreads.h"
#include "platform/text/AnsiText.h"

namespace {

using SongsReport = FakeControllerWnd::SongsReport;

// Keeps the node's list order, so a comparison checks the order of the songs as well as their
// titles.
std::vector<QString> Titles(IVTNode* node) {
  std::vector<QString> titles;
  for (IMedia* song : *node->GetMediaList()) titles.push_back(song->GetRecord()->Song);
  return titles;
}

class ServiceTaskTest : public CloudTest {
 protected:
  // A user-information reply in the ANSI code page.
  void ReplyToUserInfo(const QString& text, int status = 200) {
    // Encoded here and captured by value, since the server calls the handler after this function
    // has returned.
    const QByteArray bytes = text::ToAnsi(text);
    m_server.AddEndpoint(kUserInfoPath, [bytes, status](const standin::RecordedRequest&) {
      return standin::Reply::Text(bytes.toStdString(), status);
    });
  }
  // Picks requests by path, for endpoints such as kSessionPath and kUserInfoPath, and keeps the
  // order in which the server lists them.
  std::vector<standin::RecordedRequest> RequestsTo(const std::string& path) {
    std::vector<standin::RecordedRequest> found;
    for (const auto& request : m_server.Requests()) {
      if (request.path == path) found.push_back(request);
    }
    return found;
  }
  // Returns a copy made under the lock, so the caller holds no reference into the shared report.
  std::vector<OnlineMenuItems> Menus() {
    std::lock_guard<std::mutex> hold(m_taskReport->lock);
    return m_taskReport->menus;
  }
};

}  // namespace

TEST_F(ServiceTaskTest, UnknownTaskDoesNothing) {
  // The start succeeds even for a number with no task behind it; the thread then leaves neither a
  // request nor a report.
  ASSERT_TRUE(StartServiceTask(7));
  FinishTasks();
  EXPECT_TRUE(m_server.Requests().empty());
  EXPECT_TRUE(m_window.reports.empty());
}

TEST_F(ServiceTaskTest, GroupSongsTaskEmptiesThenFillsTheCurrentList) {
  m_taskReport->curNode = m_cloudList;
  // Holds the reply back so that the list can be seen while it is busy; without the delay the
  // fetch could be over before Idle is read.
  m_server.SetFault("getsongofusersgroup", standin::Fault::Delay(200));
  ASSERT_TRUE(StartServiceTask(service_task::kGroupSongs));
  // The task waits for the clearing report to be handled before it asks the service.
  ASSERT_TRUE(win::test::MessageRecorder::PumpUntil([&] { return !m_server.RequestsFor("getsongofusersgroup").empty(); },
                                                    10000));
  EXPECT_EQ(m_cloudList->GetGroupInfo()->Idle, 0) << "busy while fetching";
  FinishTasks();

  ASSERT_EQ(m_window.reports.size(), 2u);
  EXPECT_EQ(m_window.reports[0].nCode, kOnlineSongsClear);
  EXPECT_EQ(m_window.reports[0].pNode, m_cloudList);
  EXPECT_EQ(m_window.reports[1].nCode, kOnlineSongsFill);
  // The report holds the keys in ascending order. Putting 7 at the front and then 15 leaves 15
  // ahead of 7 in the list.
  EXPECT_EQ(m_window.reports[1].keys, (std::vector<int> {7, 15}));
  // Each song went to the front: descending key order.
  EXPECT_EQ(Titles(m_cloudList), (std::vector<QString> {QStringLiteral("月光下的凤尾竹"), QStringLiteral("茉莉花")}));
  EXPECT_EQ(m_cloudList->GetGroupInfo()->Idle, 1);
  EXPECT_EQ(Sent("getsongofusersgroup")[3], (SentField {"GroupId", "812", false}));

  // A second fetch replaces the list's songs (the old ones are released by the 201 report).
  ASSERT_TRUE(StartServiceTask(service_task::kGroupSongs));
  FinishTasks();
  // Two and not four: the clearing report emptied the list before the second fill.
  EXPECT_EQ(m_cloudList->GetMediaCount(), 2);
}

TEST_F(ServiceTaskTest, FetchWorksOnTheNodeCurrentWhenItRuns) {
  IVTNode* other = AddCloudList(QStringLiteral("另一个"), 900);
  // Both lists exist but only this one is current, so songs that landed in the wrong node would
  // show in m_cloudList's count below.
  m_taskReport->curNode = other;
  // After a direct call no FinishTasks is needed: both reports have been handled when it returns.
  EXPECT_EQ(CVTServiceClient::FetchCurrentGroupSongs(), 0);
  ASSERT_EQ(m_window.reports.size(), 2u);
  EXPECT_EQ(m_window.reports[1].pNode, other);
  EXPECT_EQ(other->GetMediaCount(), 2);
  EXPECT_EQ(m_cloudList->GetMediaCount(), 0);
  // 900 is the id given to AddCloudList above, so the group is taken from the current node.
  EXPECT_EQ(Sent("getsongofusersgroup")[3].text, "900");
}

// The clearing report goes out before the request, so a failure ends in an empty fill report and
// not in a missing one, and Idle returns to 1. The return value is still 0; the failure shows only
// in the service report, under kServiceCallSongs.
TEST_F(ServiceTaskTest, FailedFetchStillSendsBothReports) {
  m_taskReport->curNode = m_cloudList;
  m_server.SetFault("getsongofusersgroup", standin::Fault::Status(500));
  EXPECT_EQ(CVTServiceClient::FetchCurrentGroupSongs(), 0);
  ASSERT_EQ(m_window.reports.size(), 2u);
  EXPECT_EQ(m_window.reports[1].nCode, kOnlineSongsFill);
  EXPECT_TRUE(m_window.reports[1].keys.empty());
  EXPECT_EQ(m_cloudList->GetMediaCount(), 0);
  EXPECT_EQ(m_cloudList->GetGroupInfo()->Idle, 1);
  EXPECT_EQ(Reports(), (std::vector<std::pair<int, int>> {{kServiceRequestFailed, kServiceCallSongs}}));
}

// The result -1 marks a missing current node, unlike a failed request, which gives 0. It is
// decided before the clearing report, so no window message is sent either.
TEST_F(ServiceTaskTest, WithoutCurrentNodeNothingIsFetched) {
  EXPECT_EQ(CVTServiceClient::FetchCurrentGroupSongs(), -1);
  EXPECT_EQ(CVTServiceClient::FetchRandomSongs(), -1);
  EXPECT_TRUE(m_window.reports.empty());
  EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(ServiceTaskTest, SongsNobodyTookAreReleasedByTheTask) {
  // A controller window that does not handle the report leaves the songs in the map; the
  // leak check of the sanitizer sees whether the task released them.
  win::test::MessageRecorder plain;
  CVTTaskHost::SetControllerWindow(plain.Hwnd());
  m_taskReport->curNode = m_cloudList;
  EXPECT_EQ(CVTServiceClient::FetchCurrentGroupSongs(), 0);
  EXPECT_EQ(CVTServiceClient::FetchRandomSongs(), 0);
  // Two fetches, each with a clearing and a fill report.
  EXPECT_EQ(plain.Count(WM_VT_ONLINE_SONGS), 4u);
  EXPECT_EQ(m_cloudList->GetMediaCount(), 0);
  // Put back before the recorder goes out of scope, so that no later report is addressed to its
  // window.
  CVTTaskHost::SetControllerWindow(m_window.m_hWnd);
}

// While exiting, a fetch returns 0 just like one that ran, so the result alone cannot tell the two
// apart; the empty reports and requests do. Not even the clearing report goes out.
TEST_F(ServiceTaskTest, ExitingStopsTheFetchBeforeItsReports) {
  m_taskReport->curNode = m_cloudList;
  CVTServiceHost::SetExiting(true);
  EXPECT_EQ(CVTServiceClient::FetchCurrentGroupSongs(), 0);
  EXPECT_EQ(CVTServiceClient::FetchRandomSongs(), 0);
  CVTServiceHost::SetExiting(false);
  EXPECT_TRUE(m_window.reports.empty());
  EXPECT_TRUE(m_server.Requests().empty());
}

// Random songs follow the same course as group songs, a clearing report and then a fill, and land
// in whichever node is current, here one added just for this test.
TEST_F(ServiceTaskTest, RandomSongsFillTheCurrentNode) {
  auto* random = new CVTCommonNode(nullptr);
  random->SetName(QStringLiteral("随便听听"));
  random->SetType(52);
  m_cloudRoot->AddChild(random);
  random->SetParent(m_cloudRoot);
  m_taskReport->curNode = random;
  ASSERT_TRUE(StartServiceTask(service_task::kRandomSongs));
  FinishTasks();
  ASSERT_EQ(m_window.reports.size(), 2u);
  EXPECT_EQ(m_window.reports[0].nCode, kOnlineSongsClear);
  EXPECT_EQ(m_window.reports[1].keys, (std::vector<int> {101, 102}));
  EXPECT_EQ(Titles(random), (std::vector<QString> {QStringLiteral("渔舟唱晚"), QStringLiteral("春江花月夜")}));
  EXPECT_EQ(random->GetGroupInfo()->Idle, 1);
}

// The answer is 1 only with the groups marked as loaded and a session id set. The id is cleared
// last, with the loaded mark still in place, to show that the mark alone is not enough.
TEST_F(ServiceTaskTest, PlayGroupCheckNeverFetchesTheGroups) {
  EXPECT_EQ(CVTServiceClient::CheckPlayGroups(), 0);
  CVTMediaStore::GetInstance()->SetCloudGroupsLoaded(1);
  EXPECT_EQ(CVTServiceClient::CheckPlayGroups(), 1);
  CVTConf::GetInstance()->m_strVuid.clear();
  EXPECT_EQ(CVTServiceClient::CheckPlayGroups(), 0);
  EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(ServiceTaskTest, MenuEntriesGoToTheController) {
  // Four entries go in and two come out. Id 2 has no Url and is dropped; Id 3 is kept although its
  // element is called item; the second Id 1 replaces the first as a whole, so Url becomes u1b and
  // the earlier Name is gone instead of being merged.
  m_server.SetMethodReply(
      "getmenu", standin::Reply::Xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<menus>"
                                     "<menu><Id>1</Id><Name>音乐推荐</Name><Type>2x</Type><Url>u1</Url>"
                                     "<OpenType>3</OpenType></menu>"
                                     "<menu><Id>2</Id><Name>无地址</Name></menu>"
                                     "<item><Id>3</Id><Url>u3</Url></item>"
                                     "<menu><Id>1</Id><Url>u1b</Url></menu>"
                                     "</menus>"));
  ASSERT_TRUE(StartServiceTask(service_task::kMenu));
  FinishTasks();

  const auto requests = m_server.RequestsFor("getmenu");
  ASSERT_EQ(requests.size(), 1u);
  // Compared as a whole, so any further field in the body would fail here.
  EXPECT_EQ(requests[0].body, "m=getmenu&r=null");
  const auto menus = Menus();
  ASSERT_EQ(menus.size(), 1u);
  const OnlineMenuItems& items = menus[0];
  ASSERT_EQ(items.size(), 2u);
  const OnlineMenuItem& first = items.at(QStringLiteral("1"));
  EXPECT_EQ(first.Url, QStringLiteral("u1b")) << "the later entry of the same Id";
  EXPECT_TRUE(first.Name.isEmpty());
  EXPECT_EQ(items.at(QStringLiteral("3")).Url, QStringLiteral("u3"));
}

TEST_F(ServiceTaskTest, MenuEntryKeepsItsFields) {
  EXPECT_EQ(CVTServiceClient::GetMenu(), 0);
  const auto menus = Menus();
  ASSERT_EQ(menus.size(), 1u);
  const OnlineMenuItem& entry = menus[0].at(QStringLiteral("1001"));
  EXPECT_EQ(entry.Name, QStringLiteral("音乐推荐"));
  EXPECT_EQ(entry.Type, 1);
  EXPECT_EQ(entry.OpenType, 1);
  // The server's port is chosen when it starts, so the expected address has to be built from
  // BaseUrl.
  EXPECT_EQ(entry.Url, QString::fromStdString(m_server.BaseUrl()) + QStringLiteral("/pages/recommend.html"));
}

TEST_F(ServiceTaskTest, MenuFailuresLeaveTheMenuAlone) {
  // The result depends on where the call fails: a request that fails, by status 500 or by the
  // closed port below, gives 0, while a reply that arrives but is no usable document gives -1. In
  // none of these cases is a menu delivered or a service error reported.
  const std::pair<standin::Fault, int> cases[] = {
      {standin::Fault::Status(500), 0},
      {standin::Fault::Malformed(), -1},
      {standin::Fault::NoRoot(), -1},
  };
  for (const auto& [fault, result] : cases) {
    m_server.SetFault("getmenu", fault);
    EXPECT_EQ(CVTServiceClient::GetMenu(), result);
  }
  // Comes last because it stops the server, which the faults above need running.
  PointAtClosedPort();
  EXPECT_EQ(CVTServiceClient::GetMenu(), 0);
  EXPECT_TRUE(Menus().empty());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ServiceTaskTest, KeepAliveSendsTheSessionIdAsOneField) {
  // A missing session id does not hold the request back; it goes out with an empty value.
  CVTConf::GetInstance()->m_strVuid.clear();
  ASSERT_TRUE(StartSessionThread());
  FinishTasks();
  // Sent raw, the "&" and "=" would split the body into two fields. Encoded as %26 and %3D they
  // arrive inside the one id value.
  CVTConf::GetInstance()->m_strVuid = QStringLiteral("a&b=c");
  CVTServiceClient::KeepSession();
  const auto requests = RequestsTo(kSessionPath);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].body, "id=");
  EXPECT_EQ(requests[1].body, "id=a%26b%3Dc");
  EXPECT_EQ(requests[1].form, (standin::Fields {{"id", "a&b=c"}}));
}

TEST_F(ServiceTaskTest, UserInformationIsStoredThenAnnounced) {
  CVTConf& conf = *CVTConf::GetInstance();
  conf.m_strVuid.clear();
  // Each field ends with "$". The first sets the flag, 0 giving 1; the second is the user id and
  // the fourth the nickname.
  ReplyToUserInfo(QStringLiteral("0$u1$x$安妮$"));
  ASSERT_TRUE(StartUserInfoThread(QStringLiteral("vuid-9")));
  FinishTasks();

  EXPECT_EQ(conf.m_strVuid, QStringLiteral("vuid-9"));
  EXPECT_EQ(conf.m_nUserFlag, 1);
  EXPECT_EQ(conf.m_strUserId, QStringLiteral("u1"));
  EXPECT_EQ(conf.m_strNickName, QStringLiteral("安妮"));
  EXPECT_EQ(m_window.userInfoReady, 1);
  // This nickname was noted when the announcement was handled, which shows that the configuration
  // had been filled by then.
  EXPECT_EQ(m_window.nickNameWhenReady, QStringLiteral("安妮"));
  const auto requests = RequestsTo(kUserInfoPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].form, (standin::Fields {{"id", "vuid-9"}}));
  EXPECT_EQ(requests[0].Header("vuid"), "vuid-9") << "the session id is stored before the request";
}

TEST_F(ServiceTaskTest, UserInformationFields) {
  CVTConf& conf = *CVTConf::GetInstance();
  struct Case {
    QString reply;
    int flag;
    QString userId;
    QString nickName;
  };
  // The flag becomes 1 for a first field of 0 and also for text that is no number, as with "abc";
  // 7 gives 0. Fields after the fourth do not change the result.
  const Case cases[] = {
      {QStringLiteral("7$u2$x$Bob$0$0$0$0$"), 0, QStringLiteral("u2"), QStringLiteral("Bob")},
      {QStringLiteral("abc$u3$x$$"), 1, QStringLiteral("u3"), QString()},
      // Fields without their "$" are empty.
      {QStringLiteral("0$u4$"), 1, QStringLiteral("u4"), QString()},
  };
  for (const Case& c : cases) {
    // Reset in each round, so that a 1 left by one case cannot satisfy the next.
    conf.m_nUserFlag = 0;
    ReplyToUserInfo(c.reply);
    EXPECT_EQ(UserInfoThreadProc(QStringLiteral("v")), 1) << c.reply.toStdString();
    EXPECT_EQ(conf.m_nUserFlag, c.flag) << c.reply.toStdString();
    EXPECT_EQ(conf.m_strUserId, c.userId) << c.reply.toStdString();
    EXPECT_EQ(conf.m_strNickName, c.nickName) << c.reply.toStdString();
  }
}

TEST_F(ServiceTaskTest, UserInformationFailures) {
  CVTConf& conf = *CVTConf::GetInstance();
  // An empty id is turned away before any request and without a report: the list at the end holds
  // only the two later failures.
  EXPECT_EQ(UserInfoThreadProc(QString()), -1);

  ReplyToUserInfo(QStringLiteral("error"), 500);
  EXPECT_EQ(UserInfoThreadProc(QStringLiteral("v2")), kServiceFailed);
  EXPECT_EQ(conf.m_strVuid, QStringLiteral("v2")) << "kept although the request failed";
  EXPECT_TRUE(conf.m_strUserId.isEmpty());
  // Waits for whatever the call above started, so that the thread count below speaks for the
  // unreachable case alone.
  FinishTasks();

  // Removes "v2", so the check below shows whether "v3" was kept. Without a connection it is not,
  // unlike after the status 500 above.
  conf.m_strVuid.clear();
  PointAtClosedPort();
  EXPECT_EQ(UserInfoThreadProc(QStringLiteral("v3")), kServiceUnreachable);
  EXPECT_TRUE(conf.m_strVuid.isEmpty());
  EXPECT_EQ(CVTServiceThreads::Count(), 0) << "task 5 not started";
  EXPECT_EQ(Reports(), (std::vector<std::pair<int, int>> {{kServiceRequestFailed, kServiceCallUserInfo},
                                                          {kServiceNoConnection, kServiceCallUserInfo}}));
  EXPECT_EQ(m_window.userInfoReady, 0);
}
