#include "media/DataBuilders.h"

#include "TestSongs.h"
#include "media/DayNumber.h"
#include "media/NodeTypes.h"
#include "media/VTCommonNode.h"
#include "media/VTMediaStore.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Day number 6671.5.
const QDate kToday(2024, 3, 10);
QDate g_today = kToday;
QDate FixedToday() { return g_today; }

class DataBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override { g_today = kToday; }
  void TearDown() override { CVTMediaStore::DestroyInstance(); }

  static CVTCommonNode* ConditionList(const QString& condition) {
    auto* node = new CVTCommonNode(new CLocalDataBuilder(&FixedToday));
    node->SetType(NODE_CONDITION_LIST);
    node->SetCondition(condition);
    return node;
  }
  static void Played(IMedia* song, const QDate& day, int totle) {
    PlayStat stat;
    stat.Totle = totle;
    stat.Rank = totle;
    stat.LastPlay = QDateTime(day, QTime(12, 0)).toSecsSinceEpoch();
    CVTMediaStore::GetInstance()->SetPlayStat(song->GetRecord(0)->Gid, stat);
  }
  SongPool m_pool;
};

TEST(DayNumber, CountsMonthsAsThirtyAndAHalfDays) {
  EXPECT_DOUBLE_EQ(DayNumber(kToday), 6671.5);
  EXPECT_EQ(AddDateStamp(kToday), 6671);
  EXPECT_DOUBLE_EQ(DayNumber(QDate(2024, 3, 10)) - DayNumber(QDate(2024, 2, 26)), 14.5);
}

TEST_F(DataBuilderTest, ConditionListsTakeByTheirRule) {
  struct Case {
    const char* condition;
    int playCount = 0;
    int addTime = 0;
    int favourite = 0;
    const char* nsrc = "";
    std::optional<QDate> lastPlay = std::nullopt;
    int totle = 1;
    bool taken = false;
  };
  const Case cases[] = {
      {.condition = "hotplay", .playCount = 9},
      {.condition = "hotplay", .playCount = 10, .taken = true},
      {.condition = "recentdownload", .addTime = 6671, .taken = true},
      {.condition = "recentdownload", .addTime = 6657, .taken = true},
      {.condition = "recentdownload", .addTime = 6656},
      {.condition = "recentdownload", .addTime = 0},
      {.condition = "recentplay", .addTime = 6671},  // never played
      {.condition = "recentplay", .lastPlay = QDate(2024, 2, 26), .taken = true},  // 14.5 days
      {.condition = "recentplay", .lastPlay = QDate(2024, 2, 25)},                 // 15.5 days
      {.condition = "recentplay", .addTime = 6657, .lastPlay = QDate(2000, 1, 1), .totle = 0, .taken = true},
      {.condition = "recentplay", .addTime = 6656, .lastPlay = QDate(2024, 3, 10), .totle = 0},
      {.condition = "favorite", .favourite = 1, .taken = true},
      {.condition = "favorite", .favourite = 0},
      {.condition = "urllist", .nsrc = "http://host/a.mp3", .taken = true},
      {.condition = "urllist"},
      {.condition = "Favorite", .playCount = 50, .addTime = 6671, .favourite = 1, .nsrc = "http://h/x"},
  };
  int index = 0;
  for (const Case& c : cases) {
    const QString gid = QStringLiteral("g%1").arg(index++);
    IMedia* song = m_pool.Make(gid);
    MusicRecord& r = *song->GetRecord(0);
    r.PlayCount = c.playCount;
    r.AddTime = c.addTime;
    r.Default1 = c.favourite;
    r.NSrc = QString::fromUtf8(c.nsrc);
    if (c.lastPlay) Played(song, *c.lastPlay, c.totle);
    std::unique_ptr<CVTCommonNode> list(ConditionList(QString::fromUtf8(c.condition)));
    EXPECT_EQ(list->OfferMedia(song, 0), c.taken ? 1 : 0) << c.condition << " case " << index - 1;
    EXPECT_EQ(list->GetMediaCount(), c.taken ? 1 : 0) << c.condition << " case " << index - 1;
  }
}

TEST_F(DataBuilderTest, ListedSongsAreDroppedWhenTheRuleNoLongerHolds) {
  struct Case {
    const char* condition;
    void (*qualify)(MusicRecord&);
    void (*lapse)(MusicRecord&);
    bool dropped;
  };
  const Case cases[] = {
      {"hotplay", [](MusicRecord& r) { r.PlayCount = 12; }, [](MusicRecord& r) { r.PlayCount = 3; }, false},
      {"favorite", [](MusicRecord& r) { r.Default1 = 1; }, [](MusicRecord& r) { r.Default1 = 0; }, true},
      {"urllist", [](MusicRecord& r) { r.NSrc = QStringLiteral("mms://h/a"); }, [](MusicRecord& r) { r.NSrc.clear(); }, false},
      {"recentdownload", [](MusicRecord& r) { r.AddTime = 6657; }, [](MusicRecord&) { g_today = kToday.addDays(1); }, true},
  };
  for (const Case& c : cases) {
    g_today = kToday;
    IMedia* song = m_pool.Make(QString::fromUtf8(c.condition));
    c.qualify(*song->GetRecord(0));
    std::unique_ptr<CVTCommonNode> list(ConditionList(QString::fromUtf8(c.condition)));
    ASSERT_EQ(list->OfferMedia(song, 0), 1) << c.condition;
    c.lapse(*song->GetRecord(0));
    EXPECT_EQ(list->OfferMedia(song, 0), 0) << c.condition;
    EXPECT_EQ(list->GetMediaCount(), c.dropped ? 0 : 1) << c.condition;
    EXPECT_EQ(list->GetMediaMap()->size(), c.dropped ? 0u : 1u) << c.condition;
  }
}

TEST_F(DataBuilderTest, RecentlyPlayedSongLeavesAfterFifteenDays) {
  IMedia* song = m_pool.Make(QStringLiteral("g"));
  Played(song, QDate(2024, 2, 26), 3);
  std::unique_ptr<CVTCommonNode> list(ConditionList(QStringLiteral("recentplay")));
  ASSERT_EQ(list->OfferMedia(song, 0), 1);
  g_today = QDate(2024, 3, 11);  // 15.5 days
  EXPECT_EQ(list->OfferMedia(song, 0), 0);
  EXPECT_EQ(list->GetMediaCount(), 0);
}

TEST_F(DataBuilderTest, DroppedServiceSongMayReturn) {
  IMedia* song = m_pool.Make(QStringLiteral("g"), QStringLiteral("sys-1"));
  std::unique_ptr<CVTCommonNode> list(ConditionList(QStringLiteral("favorite")));
  song->GetRecord(0)->Default1 = 1;
  ASSERT_EQ(list->OfferMedia(song, 0), 1);
  IMedia* sameKey = m_pool.Make(QStringLiteral("other"), QStringLiteral("sys-1"));
  sameKey->GetRecord(0)->Default1 = 1;
  EXPECT_EQ(list->OfferMedia(sameKey, 0), 0);
  song->GetRecord(0)->Default1 = 0;
  EXPECT_EQ(list->OfferMedia(song, 0), 0);
  song->GetRecord(0)->Default1 = 1;
  EXPECT_EQ(list->OfferMedia(song, 0), 1);
}

TEST_F(DataBuilderTest, OrdinaryListsTakeOneSongPerGidAndServiceKey) {
  CVTCommonNode list(new CNormalDataBuilder);
  IMedia* a = m_pool.Make(QStringLiteral("ga"), QStringLiteral("s1"));
  IMedia* b = m_pool.Make(QStringLiteral("gb"), QStringLiteral("s1"));
  IMedia* c = m_pool.Make(QStringLiteral("gc"), QString(), QStringLiteral("c1"));
  IMedia* d = m_pool.Make(QStringLiteral("gd"));
  IMedia* e = m_pool.Make(QStringLiteral("ge"));
  EXPECT_EQ(list.OfferMedia(a, 0), 1);
  EXPECT_EQ(list.OfferMedia(a, 0), 0);
  EXPECT_EQ(list.OfferMedia(b, 0), 0);
  EXPECT_EQ(list.OfferMedia(c, 0), 1);
  EXPECT_EQ(list.OfferMedia(d, 0), 1);
  EXPECT_EQ(list.OfferMedia(e, 0), 1);
  EXPECT_EQ(*list.GetMediaList(), (MediaList{a, c, d, e}));
  EXPECT_EQ(list.OfferMedia(nullptr, 0), 0);
  // Removing the key's owner lets the other song with that key in; removing a refused
  // duplicate does not free the owner's key.
  list.RemoveMedia(b);
  EXPECT_EQ(list.OfferMedia(b, 0), 0);
  list.RemoveMedia(a);
  EXPECT_EQ(list.OfferMedia(b, 0), 1);
}

TEST_F(DataBuilderTest, AllLocalSongsListSkipsNetworkOnlySongs) {
  CVTCommonNode list(new CNormalDataBuilder);
  list.SetType(NODE_ALL_LOCAL);
  IMedia* remote = m_pool.Make(QStringLiteral("g"), {}, {}, QString(), QStringLiteral("http://h/a.mp3"));
  EXPECT_EQ(list.OfferMedia(remote, 0), 1);
  EXPECT_EQ(list.GetMediaCount(), 0);
  EXPECT_EQ(list.OfferMedia(m_pool.Make(QStringLiteral("local")), 0), 1);
  EXPECT_EQ(list.GetMediaCount(), 1);
}

// Newest first, as the library: a load hands it the library's songs in that order, a song
// offered later goes in front; other lists append.
TEST_F(DataBuilderTest, AllLocalSongsListRunsNewestFirst) {
  CVTCommonNode local(new CNormalDataBuilder);
  local.SetType(NODE_ALL_LOCAL);
  CVTCommonNode user(new CNormalDataBuilder);
  user.SetType(NODE_USER_PLAYLIST);
  IMedia* newest = m_pool.Make(QStringLiteral("newest"));
  IMedia* oldest = m_pool.Make(QStringLiteral("oldest"));
  IMedia* added = m_pool.Make(QStringLiteral("added"));
  for (CVTCommonNode* node : {&local, &user}) {
    EXPECT_EQ(node->OfferMedia(newest, 1), 1);
    EXPECT_EQ(node->OfferMedia(oldest, 1), 1);
    EXPECT_EQ(node->OfferMedia(added, 0), 1);
  }
  EXPECT_EQ(*local.GetMediaList(), (MediaList{added, newest, oldest}));
  EXPECT_EQ(*user.GetMediaList(), (MediaList{newest, oldest, added}));
}

TEST_F(DataBuilderTest, ServiceFedAndRuleListsTakeNothing) {
  CVTCommonNode net(new CNetDataBuilder);
  net.SetType(NODE_SERVICE_LIST);
  auto* rule = new CVTCommonNode(new CRuleDataBuilder);
  rule->SetCondition(QStringLiteral("artist"));
  std::unique_ptr<CVTCommonNode> owned(rule);
  IMedia* song = m_pool.Make(QStringLiteral("g"), QStringLiteral("s"));
  EXPECT_EQ(net.OfferMedia(song, 0), 0);
  EXPECT_EQ(rule->OfferMedia(song, 0), 0);
  EXPECT_EQ(net.GetMediaCount() + rule->GetMediaCount(), 0);
  EXPECT_EQ(net.QueryMedia(0), 0);
}

TEST_F(DataBuilderTest, AdjustmentListsPutSongsFirst) {
  CVTCommonNode noadj(new CAdjDataBuilder);
  noadj.SetCondition(QStringLiteral("noadj"));
  IMedia* a = m_pool.Make(QStringLiteral("a"));
  IMedia* b = m_pool.Make(QStringLiteral("b"));
  IMedia* service = m_pool.Make(QStringLiteral("s"), QStringLiteral("k"));
  service->SetFlags(MEDIA_SERVICE | MEDIA_SERVICE2);
  EXPECT_EQ(noadj.OfferMedia(a, 0), 1);
  EXPECT_EQ(noadj.OfferMedia(b, 0), 1);
  EXPECT_EQ(noadj.OfferMedia(service, 0), 0);
  EXPECT_EQ(*noadj.GetMediaList(), (MediaList{b, a}));
  a->SetFlags(MEDIA_SERVICE);
  EXPECT_EQ(noadj.OfferMedia(a, 0), 0);
  EXPECT_EQ(*noadj.GetMediaList(), MediaList{b});

  CVTCommonNode adj(new CAdjDataBuilder);
  adj.SetCondition(QStringLiteral("adj"));
  EXPECT_EQ(adj.OfferMedia(b, 0), 0);  // no service key
  EXPECT_EQ(adj.OfferMedia(service, 0), 1);
  EXPECT_EQ(adj.OfferMedia(m_pool.Make(QStringLiteral("s2"), QStringLiteral("k")), 0), 0);
}

}  // namespace
