#include "CloudTestEnv.h"

#include "core/MD5Checksum.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/NodeInfo.h"
#include "media/NodeTypes.h"
#include "media/VTCommonNode.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/CloudTasks.h"
#include "online/service/ServiceErrors.h"

#include <functional>

namespace {

using SentFields = std::vector<SentField>;

// Builds an expected element that carries type="string"; Plain builds one without it. The flag
// takes part in the comparison, so a field with the right text but the wrong form fails.
SentField Typed(const std::string& name, const std::string& text) { return {name, text, true}; }
SentField Plain(const std::string& name, const std::string& text) { return {name, text, false}; }

// Keeps the order in which the map is walked, so a comparison with {7, 15} checks the order as
// well as the keys.
std::vector<int> Keys(const OnlineSongMap& songs) {
  std::vector<int> keys;
  for (const auto& [key, song] : songs.Songs()) keys.push_back(key);
  return keys;
}

}  // namespace

TEST_F(CloudTest, NewCloudListTakesTheServicesGroupOnlyWhenAccepted) {
  // The fixture's list is already bound to a group. It is turned back into an unbound user list
  // here, so that each change made by an accepted reply shows.
  m_cloudList->SetType(NODE_USER_PLAYLIST);
  m_cloudList->SetIconId(4);
  m_cloudList->GetGroupInfo()->GroupId = -1;
  m_cloudList->GetGroupInfo()->Texts[0] = QStringLiteral("-1");

  // The refusal carries an objId on purpose: it proves that the result decides, and not the
  // presence of an id.
  m_server.SetMethodReply("addplaygroup", OReply("<result>0</result><objId>900</objId>"));
  EXPECT_EQ(CVTServiceClient::AddPlayGroup(m_cloudList), 0);
  EXPECT_EQ(m_cloudList->GetGroupInfo()->GroupId, -1);
  EXPECT_EQ(m_cloudList->GetType(), NODE_USER_PLAYLIST);

  m_server.SetMethodReply("addplaygroup", OReply("<result>1</result><objId>812</objId>"));
  EXPECT_EQ(CVTServiceClient::AddPlayGroup(m_cloudList), 1);
  // Acceptance changes the node as a whole: the id as number and as text, the type, and the icon,
  // which goes from 4 to -1.
  EXPECT_EQ(m_cloudList->GetGroupInfo()->GroupId, 812);
  EXPECT_EQ(m_cloudList->GetGroupInfo()->Texts[0], QStringLiteral("812"));
  EXPECT_EQ(m_cloudList->GetType(), NODE_SERVICE_LIST);
  EXPECT_EQ(m_cloudList->GetIconId(), -1);
  // Index 1 is the accepted call; the refused one before it is index 0.
  EXPECT_EQ(Sent("addplaygroup", 1), (SentFields {Typed("method", "addplaygroup"), Typed("GroupName", "我的云列表")}));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CloudTest, GroupCallsNeedASignedInUserAndALiveNode) {
  // This node exists in memory but hangs below no library root, so a test for null would not be
  // enough to turn it away.
  IVTNode* outside = new CVTCommonNode(nullptr);  // never in the library
  EXPECT_EQ(CVTServiceClient::AddPlayGroup(outside), 0);
  EXPECT_EQ(CVTServiceClient::RenamePlayGroup(outside), 0);
  delete outside;

  // The node used from here on is a good one, so the missing session alone has to stop the calls.
  CVTConf::GetInstance()->m_strVuid.clear();
  EXPECT_EQ(CVTServiceClient::AddPlayGroup(m_cloudList), 0);
  EXPECT_EQ(CVTServiceClient::RenamePlayGroup(m_cloudList), 0);
  // Covers all four calls above: a refusal has to come before anything is sent.
  EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(CloudTest, RenameSendsTheGroupAndTheNewName) {
  // The name is changed locally first, and the call then sends whatever name the node has.
  m_cloudList->SetName(QStringLiteral("新名字"));
  EXPECT_EQ(CVTServiceClient::RenamePlayGroup(m_cloudList), 1);
  EXPECT_EQ(Sent("updateplaygroupname"), (SentFields {Typed("method", "updateplaygroupname"), Typed("GroupId", "812"),
                                                  Typed("NewGroupName", "新名字")}));
  m_server.SetMethodReply("updateplaygroupname", OReply("<result>0</result>"));
  EXPECT_EQ(CVTServiceClient::RenamePlayGroup(m_cloudList), 0);
  // A refused rename does not bring the old name back; the node and the service may then differ.
  EXPECT_EQ(m_cloudList->GetName(), QStringLiteral("新名字"));
}

TEST_F(CloudTest, DeletingACloudListDeletesItsGroupOnlyWhileSignedIn) {
  InstallCloudListDeleter(*m_library);
  CVTConf::GetInstance()->m_strVuid.clear();
  EXPECT_EQ(m_library->DeleteCloudList(m_cloudList), -1);
  // A deletion thread started by mistake would have sent its request by the time this returns, so
  // the empty list below means something.
  FinishTasks();
  EXPECT_TRUE(m_server.RequestsFor("deleteplaygroup").empty());

  CVTConf::GetInstance()->m_strVuid = QStringLiteral("session-1");
  // The refused attempt left the node in place, so the same list can be deleted now. After this
  // line the test names the group by its number and no longer touches the node.
  EXPECT_EQ(m_library->DeleteCloudList(m_cloudList), 0);
  FinishTasks();
  EXPECT_EQ(Sent("deleteplaygroup"), (SentFields {Typed("method", "deleteplaygroup"), Typed("GroupId", "812")}));
  // Its reply is not read.
  m_server.SetMethodReply("deleteplaygroup", OReply("<nothing/>"));
  EXPECT_EQ(CVTServiceClient::DeletePlayGroup(812), 1);
}

TEST_F(CloudTest, UploadSendsEachSongsIdsItHasAndTakesTheGroupId) {
  m_cloudList->GetGroupInfo()->GroupId = -1;
  // The null entry in the middle has to be skipped: three entries give two sent songs.
  const std::vector<IMedia*> songs = {ServiceSong(QStringLiteral("甲"), QStringLiteral("q1"), QString()), nullptr,
                                      ServiceSong(QStringLiteral("乙"), QString(), QStringLiteral("c2"))};
  const CloudSongsJob job(m_cloudList, songs);
  EXPECT_EQ(CVTServiceClient::SyncSongsToGroup(&job), 1);

  const SentFields sent = Sent("synsongs2group");
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], Plain("method", "synsongs2group"));
  // Only the name is compared here, as the songs are nested elements; SentSongs reads them below.
  EXPECT_EQ(sent[1].name, "songs");
  // The id is written before the reply arrives, so the request still shows -1 although the node
  // ends up with 813.
  EXPECT_EQ(sent[2], Plain("GroupId", "-1"));
  EXPECT_EQ(sent[3], Plain("PlayListName", "我的云列表"));
  const auto sentSongs = SentSongs("synsongs2group");
  ASSERT_EQ(sentSongs.size(), 2u);
  // A song with a Sysid leads with SongQuKuId. The second song has only a CmsID and leads with
  // SongId instead.
  EXPECT_EQ(sentSongs[0], (SentFields {Typed("SongQuKuId", "q1"), Plain("SongAddress", "http://music.example/甲.mp3"),
                                       Plain("SongName", "甲"), Plain("SingerName", "歌手"),
                                       Plain("SongChannel", "1"), Plain("SongState", "1")}));
  EXPECT_EQ(sentSongs[1][0], Typed("SongId", "c2"));

  // The stand-in's reply: result 1, objId 813.
  EXPECT_EQ(m_cloudList->GetGroupInfo()->GroupId, 813);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, TaskBoxOwner::Controller);
  EXPECT_EQ(boxes[0].text, QStringLiteral("上传列表成功"));
  EXPECT_EQ(boxes[0].buttons, TaskBoxButtons::Ok);
}

TEST_F(CloudTest, UploadSucceedsWheneverTheReplyHasAResult) {
  const CloudSongsJob job(m_cloudList, {ServiceSong(QStringLiteral("甲"), QStringLiteral("q1"), QString())});
  // A result of 0 refuses a new group in AddPlayGroup, but here it is enough that the element is
  // there.
  m_server.SetMethodReply("synsongs2group", OReply("<result>0</result>"));
  EXPECT_EQ(CVTServiceClient::SyncSongsToGroup(&job), 1);
  EXPECT_EQ(m_cloudList->GetGroupInfo()->GroupId, 812) << "no objId, no change";
  // The opposite case: without a result the call gives 0, and the objId 9 is not taken over
  // either.
  m_server.SetMethodReply("synsongs2group", OReply("<objId>9</objId>"));
  EXPECT_EQ(CVTServiceClient::SyncSongsToGroup(&job), 0);
  EXPECT_EQ(m_cloudList->GetGroupInfo()->GroupId, 812);
  // Boxes adds up over the whole test, so a count of 1 means that only the first reply brought one
  // up.
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(CloudTest, AddedSongsAreSentSongBySongThenTheGroup) {
  // The first song has a CmsID but no Sysid. This call does not fall back on the CmsID, so its
  // SongQuKuId goes out empty.
  const std::vector<IMedia*> songs = {ServiceSong(QStringLiteral("甲"), QString(), QStringLiteral("c1")),
                                      ServiceSong(QStringLiteral("乙"), QStringLiteral("q2"), QString())};
  EXPECT_EQ(CVTServiceClient::AddSongsToGroup(&songs, m_cloudList), 1);
  // The document is flat: no element encloses a song, and only the order tells which fields belong
  // together. Two songs give 1 + 2 * 4 + 3 = 12 fields, with the group after the last song.
  const SentFields expected = {
      Plain("method", "addqukusong2group"),
      Typed("SongQuKuId", ""), Plain("SongAddress", "http://music.example/甲.mp3"), Plain("SongName", "甲"),
      Plain("SingerName", "歌手"),
      Typed("SongQuKuId", "q2"), Plain("SongAddress", "http://music.example/乙.mp3"), Plain("SongName", "乙"),
      Plain("SingerName", "歌手"),
      Typed("GroupId", "812"), Plain("SongChannel", "1"), Plain("SongState", "1"),
  };
  EXPECT_EQ(Sent("addqukusong2group"), expected);

  // The box comes with every parsed reply; the result needs "result".
  m_server.SetMethodReply("addqukusong2group", OReply("<other/>"));
  EXPECT_EQ(CVTServiceClient::AddSongsToGroup(&songs, m_cloudList), 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  // Box 0 belongs to the successful call above; box 1 came with the reply that gave 0.
  EXPECT_EQ(boxes[1].text, QStringLiteral("上传歌曲成功"));
}

TEST_F(CloudTest, DeletedSongIsNamedByItsContentId) {
  // The song has both ids, so the request shows which one is chosen: SongId takes the CmsID, and
  // the Sysid is not sent.
  IMedia* song = ServiceSong(QStringLiteral("甲"), QStringLiteral("q1"), QStringLiteral("c1"));
  EXPECT_EQ(CVTServiceClient::DeleteSong(song), 1);
  EXPECT_EQ(Sent("deletesong"), (SentFields {Plain("method", "deletesong"), Typed("SongId", "c1")}));
  m_server.SetMethodReply("deletesong", OReply("<done/>"));
  EXPECT_EQ(CVTServiceClient::DeleteSong(song), 0);
}

TEST_F(CloudTest, FailuresAreReportedByKindOfCall) {
  IMedia* song = ServiceSong(QStringLiteral("甲"), QStringLiteral("q1"), QStringLiteral("c1"));
  const std::vector<IMedia*> songs = {song};
  const CloudSongsJob job(m_cloudList, songs);
  struct Call {
    const char* method;
    std::function<int()> run;
    bool silent;  // reports an unreadable reply only
    int kind;
  };
  // The lambdas hold references to the locals above and run only inside the loops below. Those
  // that fetch songs make a fresh map on each run, so nothing carries over from one fault to the
  // next.
  const Call calls[] = {
      {"addplaygroup", [&] { return CVTServiceClient::AddPlayGroup(m_cloudList); }, false, kServiceCallGeneral},
      {"updateplaygroupname", [&] { return CVTServiceClient::RenamePlayGroup(m_cloudList); }, false,
       kServiceCallGeneral},
      {"deleteplaygroup", [&] { return CVTServiceClient::DeletePlayGroup(812); }, false, kServiceCallGeneral},
      {"getsongofusersgroup", [&] { OnlineSongMap out; return CVTServiceClient::GetGroupSongs(out, m_cloudList->GetGroupInfo()); },
       false, kServiceCallSongs},
      {"getrandom", [&] { OnlineSongMap out; return CVTServiceClient::GetRandomSongs(out); }, false, kServiceCallSongs},
      {"synsongs2group", [&] { return CVTServiceClient::SyncSongsToGroup(&job); }, true, kServiceCallSongs},
      {"addqukusong2group", [&] { return CVTServiceClient::AddSongsToGroup(&songs, m_cloudList); }, true,
       kServiceCallSongs},
      {"deletesong", [&] { return CVTServiceClient::DeleteSong(song); }, true, kServiceCallSongs},
  };
  struct Fault {
    const char* name;
    standin::Fault fault;
    int result;  // of a call that reports
    int failure;
  };
  // A failure of 0 means that no report is expected. A document without a root is such a case:
  // each call gives 0 and stays quiet, even DeletePlayGroup, which accepts any root.
  const Fault faults[] = {
      {"request failed", standin::Fault::Status(500), kServiceFailed, kServiceRequestFailed},
      {"empty reply", standin::Fault::Empty(), kServiceFailed, kServiceRequestFailed},
      {"not parsable", standin::Fault::Malformed(), kServiceUnparsable, kServiceReplyUnreadable},
      {"no root", standin::Fault::NoRoot(), 0, 0},
  };
  // Runs each of the 8 calls against each of the 4 faults. The fault is set for the method of that
  // call, so the name in the table has to match the one the call sends.
  for (const Call& call : calls) {
    for (const Fault& fault : faults) {
      m_server.SetFault(call.method, fault.fault);
      // A silent call folds every failure into 0, so its caller cannot tell the faults apart.
      EXPECT_EQ(call.run(), call.silent ? 0 : fault.result) << call.method << ", " << fault.name;
      std::vector<std::pair<int, int>> expected;
      // For example, addqukusong2group reports nothing on status 500, but an unreadable reply
      // still gives {kServiceReplyUnreadable, kServiceCallSongs}.
      if (fault.failure && (!call.silent || fault.failure == kServiceReplyUnreadable)) {
        expected.emplace_back(fault.failure, call.kind);
      }
      EXPECT_EQ(Reports(), expected) << call.method << ", " << fault.name;
    }
    m_server.ClearFaults();
  }
  // This comes last because the calls after it no longer reach the server.
  PointAtClosedPort();
  for (const Call& call : calls) {
    EXPECT_EQ(call.run(), call.silent ? 0 : kServiceUnreachable) << call.method << ", offline";
    const auto expected = call.silent ? std::vector<std::pair<int, int>> {}
                                      : std::vector<std::pair<int, int>> {{kServiceNoConnection, call.kind}};
    EXPECT_EQ(Reports(), expected) << call.method << ", offline";
  }
  // None of the failures above, online or offline, may bring up one of the success boxes.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(CloudTest, GroupSongsAreServiceSongsInKeyOrder) {
  // Each song tests one rule. 15 stands before 7 to show the sorting, 9 has no address and is
  // dropped, and "15x" is read as the number 15 and so meets the first song again. Four songs
  // therefore leave two keys.
  m_server.SetMethodReply("getsongofusersgroup", OReply(
      "<rs><result>0</result></rs><SongList>"
      "<Song><SongID>15</SongID><SongName>十五</SongName><SingerName>甲</SingerName>"
      "<SongAdress>http://music.example/15.mp3</SongAdress><Star>4</Star></Song>"
      "<Song><SongID>7</SongID><SongName>七</SongName><SongAdress>http://music.example/7.mp3</SongAdress></Song>"
      "<Song><SongID>9</SongID><SongName>无地址</SongName></Song>"
      "<Song><SongID>15x</SongID><SongName>又十五</SongName><SongAdress>http://music.example/15b.mp3</SongAdress></Song>"
      "</SongList>"));
  OnlineSongMap songs;
  EXPECT_EQ(CVTServiceClient::GetGroupSongs(songs, m_cloudList->GetGroupInfo()), 1);
  EXPECT_EQ(Sent("getsongofusersgroup"), (SentFields {Plain("method", "getsongofusersgroup"), Plain("offset", "1"),
                                                  Plain("rows", "100"), Plain("GroupId", "812"),
                                                  Plain("SongState", "1")}));
  ASSERT_EQ(Keys(songs), (std::vector<int> {7, 15}));
  const MusicRecord& seven = *songs.Songs().at(7)->GetRecord();
  // The id of a group song goes into CmsID and Sysid stays empty. Random songs do it the other way
  // round, which matters because the delete and upload calls choose their field by these two.
  EXPECT_EQ(seven.CmsID, QStringLiteral("7"));
  EXPECT_TRUE(seven.Sysid.isEmpty());
  EXPECT_EQ(seven.Song, QStringLiteral("七"));
  EXPECT_TRUE(seven.Artist.isEmpty());
  // A missing Star counts as 0.
  EXPECT_EQ(seven.Default2, 0);
  // A later song with the same number takes the earlier one's place.
  IMedia* fifteen = songs.Songs().at(15);
  EXPECT_EQ(fifteen->GetRecord()->Song, QStringLiteral("又十五"));
  EXPECT_EQ(fifteen->GetRecord()->NSrc, QStringLiteral("http://music.example/15b.mp3"));
  // The key is made from the address, so it has to follow the later song's address and not keep
  // that of the replaced one.
  EXPECT_EQ(fifteen->GetRecord()->Gid, SongKey(u"http://music.example/15b.mp3"));
  // Masking first and then comparing with both flags fails if either is missing, while other flags
  // are ignored.
  EXPECT_EQ(fifteen->GetFlags() & (MEDIA_SERVICE | MEDIA_SERVICE2), MEDIA_SERVICE | MEDIA_SERVICE2);
}

TEST_F(CloudTest, RefusedGroupGivesNoSongs) {
  // The two replies differ in the result alone. Here 0 lets the songs through and -1 refuses them,
  // while AddPlayGroup treats 0 as a refusal.
  const std::pair<const char*, int> cases[] = {{"-1", 0}, {"0", 1}};
  for (const auto& [result, expected] : cases) {
    m_server.SetMethodReply("getsongofusersgroup",
                            OReply(std::string("<rs><result>") + result + "</result></rs><SongList><Song>"
                                   "<SongID>3</SongID><SongAdress>http://a/3.mp3</SongAdress></Song></SongList>"));
    OnlineSongMap songs;
    EXPECT_EQ(CVTServiceClient::GetGroupSongs(songs, m_cloudList->GetGroupInfo()), expected) << result;
    // The refused reply lists a song too, and that song must not get into the map.
    EXPECT_EQ(songs.IsEmpty(), expected == 0) << result;
  }
  m_server.SetMethodReply("getsongofusersgroup", OReply("<rs><result>0</result></rs>"));
  OnlineSongMap songs;
  EXPECT_EQ(CVTServiceClient::GetGroupSongs(songs, m_cloudList->GetGroupInfo()), 0) << "no SongList";
}

TEST_F(CloudTest, RandomSongsAreKeyedByTheirSongId) {
  OnlineSongMap songs;
  EXPECT_EQ(CVTServiceClient::GetRandomSongs(songs), 1);
  EXPECT_EQ(Sent("getrandom"), (SentFields {Plain("method", "getrandom"), Plain("rows", "30")}));
  ASSERT_EQ(Keys(songs), (std::vector<int> {101, 102}));
  const MusicRecord& first = *songs.Songs().at(101)->GetRecord();
  EXPECT_EQ(first.Sysid, QStringLiteral("101"));
  EXPECT_TRUE(first.CmsID.isEmpty());
  EXPECT_EQ(first.Album, QStringLiteral("中国名曲"));
  EXPECT_EQ(first.Artist, QStringLiteral("古筝独奏"));
  EXPECT_EQ(first.Default2, 5);
  // The expected address is put together from the running server's own, since its port is not
  // fixed.
  EXPECT_EQ(first.NSrc, QString::fromStdString(m_server.BaseUrl()) + QStringLiteral("/media/101.mp3"));
}

TEST_F(CloudTest, ThreadsKeepTheirSongsAlive) {
  IMedia* song = ServiceSong(QStringLiteral("甲"), QStringLiteral("q1"), QStringLiteral("c1"));
  // The delays hold both replies back, so the threads are still at work when the test gives up its
  // reference below.
  m_server.SetFault("deletesong", standin::Fault::Delay(200));
  m_server.SetFault("addqukusong2group", standin::Fault::Delay(200));
  ASSERT_TRUE(StartDeleteCloudSong(song));
  ASSERT_TRUE(StartAddCloudSongs(m_cloudList, {song}));
  // The caller lets go at once.
  m_songs.pop_back();
  // The fixture's entry is removed before this, otherwise the end of the test would release the
  // same reference twice. From here on only references taken for the threads keep the song alive.
  song->Release();
  FinishTasks();
  EXPECT_EQ(Sent("deletesong"), (SentFields {Plain("method", "deletesong"), Typed("SongId", "c1")}));
  // Index 0 is the method, so index 1 is the first field of the song. Its id can only be right if
  // the record was still there.
  EXPECT_EQ(Sent("addqukusong2group")[1], Typed("SongQuKuId", "q1"));
}

TEST_F(CloudTest, ThreadsLeaveAListDeletedMeanwhileAlone) {
  m_server.SetFault("addplaygroup", standin::Fault::Delay(300));
  ASSERT_TRUE(StartAddCloudGroup(m_cloudList));
  // The list may go only after the request has arrived. Deleted earlier, it would no longer be
  // found in the library, nothing would be sent and the reply would never meet a missing node.
  ASSERT_TRUE(m_server.WaitForRequests(1, std::chrono::seconds(10)));
  {
    // The lock keeps the thread away from the tree while the node goes. The block has to close
    // before FinishTasks, because a thread waiting for the library could never be joined.
    std::lock_guard<CVTMediaData> hold(*m_library);
    m_cloudRoot->RemoveChild(m_cloudList);  // destroys it
    m_cloudList = nullptr;
  }
  FinishTasks();
  EXPECT_EQ(m_server.RequestsFor("addplaygroup").size(), 1u);
}
