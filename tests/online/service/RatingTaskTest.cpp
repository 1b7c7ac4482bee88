/*
 * Tests how a song's rating is sent with "addsongscore" and how the answer comes back.
 * AddSongScore sends the ids the record has together with its Default2 as Star, then passes on the
 * Star from the reply, which m_tasks collects. Failures go to m_report instead and leave the
 * ratings alone.
 */
#include "TaskTestEnv.h"

#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/service/CVTTaskWorker.h"
#include "online/service/ServiceErrors.h"
#include "online/service/ServiceThreads.h"
#include "online/service/SongTasks.h"

namespace {

using RatingTaskTest = TaskTest;
using FieldList = std::vector<std::pair<std::string, std::string>>;

}  // namespace

TEST_F(RatingTaskTest, RatingIsSentWithTheIdsTheSongHasAndTheAnswerIsShown) {
  IMedia* song = NewSong(QStringLiteral("a"));
  song->GetRecord()->CmsID = QStringLiteral("c1");
  song->GetRecord()->Default2 = 3;
  ASSERT_TRUE(StartRateSongThread(song));
  CVTServiceThreads::JoinAll();

  auto requests = m_server.RequestsFor("addsongscore");
  ASSERT_EQ(requests.size(), 1u);
  // SongQuKuId is left out while the Sysid is empty.
  EXPECT_EQ(Fields(requests[0]), (FieldList {{"method", "addsongscore"}, {"SongId", "c1"}, {"Star", "3"}}));
  // The stand-in keeps 4 stars.
  EXPECT_EQ(m_tasks->ratings, (std::vector<std::pair<IMedia*, int>> {{song, 4}}));

  // With both ids set, both are sent, the Sysid first.
  song->GetRecord()->Sysid = QStringLiteral("s1");
  m_server.SetMethodReply("addsongscore", standin::Reply::Xml("<?xml version=\"1.0\"?><o><result>1</result></o>"));
  EXPECT_EQ(CVTTaskWorker().AddSongScore(song), kServiceHandled);
  requests = m_server.RequestsFor("addsongscore");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(Fields(requests[1]),
            (FieldList {{"method", "addsongscore"}, {"SongQuKuId", "s1"}, {"SongId", "c1"}, {"Star", "3"}}));
  // A missing Star counts as 0 and the call is still handled.
  EXPECT_EQ(m_tasks->ratings.back().second, 0) << "a reply without Star";
  EXPECT_TRUE(m_report.Taken().empty());
}

TEST_F(RatingTaskTest, SongWithoutServiceIdsIsNotSent) {
  IMedia* song = NewSong(QStringLiteral("a"));
  // With no id to name the song, the call ends before any request, with the same result as a reply
  // without a root.
  EXPECT_EQ(CVTTaskWorker().AddSongScore(song), kServiceNoRoot);
  EXPECT_TRUE(m_server.Requests().empty());
  EXPECT_TRUE(m_tasks->ratings.empty());
}

TEST_F(RatingTaskTest, FailuresAreReported) {
  IMedia* song = NewSong(QStringLiteral("a"));
  song->GetRecord()->Sysid = QStringLiteral("s1");
  m_server.SetFault("addsongscore", standin::Fault::Malformed());
  EXPECT_EQ(CVTTaskWorker().AddSongScore(song), kServiceUnparsable);
  // Comes second because the closed port stays in effect for the rest of the test.
  PointAtClosedPort();
  EXPECT_EQ(CVTTaskWorker().AddSongScore(song), kServiceUnreachable);
  EXPECT_EQ(m_report.Taken(), (std::vector<std::pair<int, int>> {{kServiceReplyUnreadable, kServiceCallGeneral},
                                                                  {kServiceNoConnection, kServiceCallGeneral}}));
  EXPECT_TRUE(m_tasks->ratings.empty());
}
