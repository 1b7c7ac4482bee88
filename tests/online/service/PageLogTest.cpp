/*
 * Tests the tab-separated records written for page actions and how they are sent.
 * BuildSearchLogRecord and BuildRecommendLogRecord turn an action, its numbers and its songs into
 * one line, partly from CVTConf and the run ids. SendPageLog picks the record by action and sends
 * it on a service thread, as "searchlog" or "recommendlog". It returns 1 when a record goes out
 * and 0 when there is none, so the tests join the threads before they look at the server.
 */
#include "ServiceTestEnv.h"

#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/service/PageLogs.h"
#include "online/service/ServiceThreads.h"
#include "platform/text/AnsiText.h"

#include <memory>

namespace {

// Songs are reference counted, so the pointer gives up its reference instead of deleting the
// object.
struct ReleaseSong {
  void operator()(IMedia* song) const { song->Release(); }
};
using Song = std::unique_ptr<IMedia, ReleaseSong>;

Song MakeSong(const QString& cmsId, const QString& title, const QString& artist) {
  IMedia* song = CreateMedia(0);
  auto* record = new MusicRecord;
  record->CmsID = cmsId;
  record->Song = title;
  record->Artist = artist;
  song->Attach(record, nullptr);
  return Song(song);
}

class PageLogTest : public ServiceTest {
 protected:
  // The base class goes first, then the identity values. Each is different, so two swapped fields
  // would show in the expected records.
  void SetUp() override {
    ServiceTest::SetUp();
    CVTConf& conf = *CVTConf::GetInstance();
    conf.m_strUserId = QStringLiteral("u1");
    conf.m_strClientId = QStringLiteral("c1");
    conf.m_strTpid = QStringLiteral("t1");
    conf.m_strMacUserId = QStringLiteral("mu1");
    CVTServiceHost::SetRunIds(RunIds {QStringLiteral("run1"), QString(), QString()});
  }

  // The tab in the artist is there to test that a value cannot split its field.
  Song m_song = MakeSong(QStringLiteral("cms7"), QStringLiteral("晴天"), QStringLiteral("A\tB"));
  Song m_playing = MakeSong(QStringLiteral("cms9"), QStringLiteral("Now"), QStringLiteral("Singer"));
  const QDateTime m_when {QDate(2026, 1, 5), QTime(9, 3, 7)};
};

}  // namespace

TEST_F(PageLogTest, SearchRecordCarriesItsFieldsInOrder) {
  // A tab inside a value becomes a blank and cannot add a field.
  EXPECT_EQ(BuildSearchLogRecord(QStringLiteral("search"), 1, 3, 20, 5, 88, m_song.get(), QStringLiteral("晴")),
            QStringLiteral("u1\tc1\tclient\t1.0\tt1\t晴\t0\t88\trun1\t1\t3\t20\tcms7\t晴天\tA B\t5\t\t"));
}

TEST_F(PageLogTest, RecommendRecordsCarryTheirKindAndTheCurrentSong) {
  // The numbers 2, 1, 10, 4 are written as 2, 1, 4, 10, followed by the kind: 1 for
  // "musicrecommand", 2 for "musiclikename". Only the second kind fills in the current song; the
  // first leaves those three fields empty but keeps their tabs, so both have the same number of
  // fields.
  EXPECT_EQ(BuildRecommendLogRecord(QStringLiteral("musicrecommand"), 2, 1, 10, 4, m_song.get(), m_playing.get(),
                                    m_when),
            QStringLiteral("2026-01-05 09:03:07\t2\t1\t4\t10\t1\tmu1\tc1\tu1\tcms7\t晴天\tA B\t\t\t\t\t\t\t\t\t"));
  EXPECT_EQ(BuildRecommendLogRecord(QStringLiteral("musiclikename"), 1, 1, 10, 4, m_song.get(), m_playing.get(),
                                    m_when),
            QStringLiteral("2026-01-05 09:03:07\t1\t1\t4\t10\t2\tmu1\tc1\tu1\tcms7\t晴天\tA B\tcms9\tNow\tSinger\t\t\t\t\t\t"));
}

TEST_F(PageLogTest, ActionsWithoutARecord) {
  IMedia* song = m_song.get();
  const QString none = QString();
  // The calls lack, in turn, a search word, a song for the search, the current song, a recommended
  // song, a known action and any action at all; the last one hands SendSearchLog an action that is
  // not a search.
  EXPECT_EQ(SendPageLog(QStringLiteral("search"), 1, 1, 10, 1, song, 5, none, nullptr), 0);
  EXPECT_EQ(SendPageLog(QStringLiteral("search"), 1, 1, 10, 1, nullptr, 5, QStringLiteral("k"), nullptr), 0);
  EXPECT_EQ(SendPageLog(QStringLiteral("musiclikename"), 1, 1, 10, 1, song, 0, none, nullptr), 0);
  EXPECT_EQ(SendPageLog(QStringLiteral("musicrecommand"), 1, 1, 10, 1, nullptr, 0, none, nullptr), 0);
  EXPECT_EQ(SendPageLog(QStringLiteral("getrandom"), 1, 1, 10, 1, song, 0, none, nullptr), 0);
  EXPECT_EQ(SendPageLog(QString(), 1, 1, 10, 1, song, 0, none, nullptr), 0);
  EXPECT_EQ(SendSearchLog(QStringLiteral("musicrecommand"), 1, 1, 10, 1, 5, song, QStringLiteral("k")), 0);
  // A thread started by mistake would get to send its request before the check.
  CVTServiceThreads::JoinAll();
  EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(PageLogTest, PageActionsReachTheLogAddressUnderTheirKinds) {
  EXPECT_EQ(SendPageLog(QStringLiteral("search"), 1, 1, 10, 2, m_song.get(), 7, QStringLiteral("晴"), nullptr), 1);
  EXPECT_EQ(SendPageLog(QStringLiteral("musiclikename"), 2, 1, 10, 3, m_song.get(), 0, QString(), m_playing.get()), 1);
  CVTServiceThreads::JoinAll();

  const std::vector<standin::ReceivedLog> search = m_server.Logs("searchlog");
  ASSERT_EQ(search.size(), 1u);
  EXPECT_EQ(text::FromAnsi(QByteArray::fromStdString(search[0].record)),
            QStringLiteral("u1\tc1\tclient\t1.0\tt1\t晴\t0\t7\trun1\t1\t1\t10\tcms7\t晴天\tA B\t2\t\t"));
  const std::vector<standin::ReceivedLog> recommend = m_server.Logs("recommendlog");
  ASSERT_EQ(recommend.size(), 1u);
  // Only the end is compared, because the record begins with the time of sending.
  EXPECT_TRUE(text::FromAnsi(QByteArray::fromStdString(recommend[0].record))
                  .endsWith(QStringLiteral("\t2\t1\t3\t10\t2\tmu1\tc1\tu1\tcms7\t晴天\tA B\tcms9\tNow\tSinger\t\t\t\t\t\t")));
}
