#include "LibraryTestEnv.h"

#include "common/TestDrive.h"
#include "common/TestPrivileges.h"

#include "core/VTConf.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/VTMediaStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

const QString kStats = QStringLiteral("MusicOperate2.db");
const QString kMyMusic = QStringLiteral("我的音乐");

class PlayStatsTest : public LibraryTest {
 protected:
  void SetUp() override {
    InstallDefaultTree();
    StartUp();
  }
  static CVTMediaStore& Store() { return *CVTMediaStore::GetInstance(); }
  QString StatsRow(const QString& gid) {
    return RawText(kStats, QStringLiteral("select Rank || ' ' || Totle from MusicOpt where Gid = '%1'").arg(gid));
  }
  static bool Holds(IVTNode* node, IMedia* song) {
    return node && node->GetMediaMap()->contains(song->GetRecord()->Gid);
  }
};

TEST_F(PlayStatsTest, PlaysAreCountedAndSurviveARestart) {
  IMedia* song = AddSong(QStringLiteral("a"));
  ASSERT_EQ(Data().RecordPlay(song), 0);
  EXPECT_EQ(StatsRow(QStringLiteral("gid-a")), QStringLiteral("1 1"));
  ASSERT_EQ(Data().RecordPlay(song), 0);
  EXPECT_EQ(StatsRow(QStringLiteral("gid-a")), QStringLiteral("2 2"));
  EXPECT_EQ(song->GetRecord()->PlayCount, 2);

  PlayStat stat;
  ASSERT_EQ(Store().GetPlayStat(QStringLiteral("gid-a"), &stat), 1);
  stat.Rank = -5;  // a restarted counter
  Store().SetPlayStat(QStringLiteral("gid-a"), stat);
  ASSERT_EQ(Data().RecordPlay(song), 0);
  EXPECT_EQ(StatsRow(QStringLiteral("gid-a")), QStringLiteral("1 3"));

  // The song row still says 0 plays: the statistics win after a restart.
  EXPECT_EQ(RawText(QStringLiteral("AllMusic2.db"), QStringLiteral("select PlayCount from AllMusic")), QStringLiteral("0"));
  Restart();
  IMedia* loaded = Store().FindMedia(QStringLiteral("gid-a"), 0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetRecord()->PlayCount, 3);
}

TEST_F(PlayStatsTest, OnlyLibraryAndCachedSongsAreCounted) {
  IMedia* unknown = NewSong(QStringLiteral("unknown"));
  EXPECT_EQ(Data().RecordPlay(unknown), -1);
  unknown->Release();

  IMedia* temporary = NewSong(QStringLiteral("temp"));
  temporary->SetFlags(MEDIA_TEMPORARY);
  ASSERT_EQ(Data().AddMedia(temporary), 1);
  EXPECT_EQ(Data().RecordPlay(temporary), -1);

  IMedia* cached = NewSong(QStringLiteral("cached"), false);
  ASSERT_EQ(Data().InsertCachedMedia(cached), 0);
  EXPECT_EQ(Data().RecordPlay(cached), 0);
  EXPECT_EQ(RawColumn(kStats, QStringLiteral("select Gid from MusicOpt")), QStringList{QStringLiteral("gid-cached")});
}

TEST_F(PlayStatsTest, LastPlayIsKeptToTheMinuteAndBadRowsKeepTheirCounts) {
  IMedia* song = AddSong(QStringLiteral("late"));
  const QDateTime late(QDate(2011, 3, 15), QTime(23, 59, 59));
  ASSERT_EQ(Data().InsertPlayStat(QStringLiteral("gid-late"), PlayStat{4, late.toSecsSinceEpoch(), 12}), 0);
  EXPECT_EQ(Data().InsertPlayStat(QStringLiteral("gid-late"), PlayStat{}), -1);  // the row exists
  EXPECT_EQ(Data().InsertPlayStat(QString(), PlayStat{}), -1);
  EXPECT_EQ(RawText(kStats, QStringLiteral("select Year||'-'||Month||'-'||Day||' '||Hour||':'||Minute from MusicOpt")),
            QStringLiteral("2011-3-15 23:59"));
  RawExec(kStats, QStringLiteral("insert into MusicOpt values ('gid-bad', 2, 7, 2011, 13, 40, 25, 99)"));
  RawExec(kStats, QStringLiteral("insert into MusicOpt values ('gid-old', 1, 1, 1850, 1, 1, 0, 0)"));
  ASSERT_NE(song, nullptr);

  Restart();
  PlayStat stat;
  ASSERT_EQ(Store().GetPlayStat(QStringLiteral("gid-late"), &stat), 1);
  EXPECT_EQ(stat.LastPlay, QDateTime(QDate(2011, 3, 15), QTime(23, 59, 0)).toSecsSinceEpoch());
  EXPECT_EQ(stat.Totle, 12);
  IMedia* loaded = Store().FindMedia(QStringLiteral("gid-late"), 0);
  EXPECT_EQ(*Store().GetFrequentList(), MediaList{loaded});  // more than 10 plays
  for (const QString& gid : {QStringLiteral("gid-bad"), QStringLiteral("gid-old")}) {
    ASSERT_EQ(Store().GetPlayStat(gid, &stat), 1) << qPrintable(gid);
    EXPECT_EQ(stat.LastPlay, 0);
  }
  EXPECT_EQ(stat.Totle, 1);
}

TEST_F(PlayStatsTest, TheTenthPlayPutsASongInTheMostPlayedList) {
  IMedia* song = AddSong(QStringLiteral("hit"));
  IVTNode* mostPlayed = Child(kMyMusic, QStringLiteral("最常播放"));
  ASSERT_NE(mostPlayed, nullptr);
  for (int play = 1; play < 10; ++play) Data().RecordPlay(song);
  EXPECT_FALSE(Holds(mostPlayed, song));
  Data().RecordPlay(song);
  EXPECT_TRUE(Holds(mostPlayed, song));
  Restart();
  EXPECT_EQ(SongTitles(Child(kMyMusic, QStringLiteral("最常播放"))), QStringList{QStringLiteral("hit")});
}

TEST_F(PlayStatsTest, TogglingTheFavouriteMarkIsNotAPlay) {
  IMedia* song = AddSong(QStringLiteral("fav"));
  IVTNode* favourites = Child(kMyMusic, QStringLiteral("我的收藏夹"));
  ASSERT_NE(favourites, nullptr);
  EXPECT_EQ(Data().SetFavourite(song, 1), 0);
  EXPECT_TRUE(Holds(favourites, song));
  EXPECT_EQ(RawText(QStringLiteral("AllMusic2.db"), QStringLiteral("select Default1 from AllMusic")), QStringLiteral("1"));
  EXPECT_EQ(Data().SetFavourite(song, 0), 0);
  EXPECT_FALSE(Holds(favourites, song));
  PlayStat stat;
  EXPECT_EQ(Store().GetPlayStat(QStringLiteral("gid-fav"), &stat), -1);
  EXPECT_EQ(RawText(kStats, QStringLiteral("select count(*) from MusicOpt")), QStringLiteral("0"));
  EXPECT_EQ(song->GetRecord()->PlayCount, 0);
}

TEST_F(PlayStatsTest, SongsOfADriveThatIsAwayAtOneStartKeepTheirStatistics) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  TestDrive drive(MusicPath() + QStringLiteral("../drive"), MusicPath() + QStringLiteral("away"));
  ASSERT_TRUE(drive.Mount());
  ASSERT_TRUE(QDir().mkpath(MusicPath() + QStringLiteral("here")));
  IMedia* onDrive = AddSong(QStringLiteral("away/a"));
  IMedia* deleted = AddSong(QStringLiteral("here/b"));
  for (IMedia* song : {onDrive, deleted}) {
    Data().RecordPlay(song);
    Data().RecordPlay(song);
    Data().SetFavourite(song, 1);
    song->GetRecord()->Default2 = 4;  // the rating
    Data().SaveMedia(song);
  }
  Shutdown();

  // At this start the folder's drive is not mounted yet; the other song's file was deleted.
  ASSERT_TRUE(drive.Unmount());
  ASSERT_TRUE(QFile::remove(MusicPath() + QStringLiteral("here/b.mp3")));
  StartUp();
  EXPECT_NE(Store().FindMedia(QStringLiteral("gid-away/a"), 0), nullptr);
  EXPECT_EQ(Store().FindMedia(QStringLiteral("gid-here/b"), 0), nullptr) << "its drive is there: the file is gone";
  EXPECT_EQ(RawText(QStringLiteral("AllMusic2.db"), QStringLiteral("select Gid from AllMusic")), QStringLiteral("gid-away/a"));
  Shutdown();

  ASSERT_TRUE(drive.Mount());
  StartUp();
  IMedia* back = Store().FindMedia(QStringLiteral("gid-away/a"), 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetRecord()->PlayCount, 2);
  EXPECT_EQ(back->GetRecord()->Default1, 1);
  EXPECT_EQ(back->GetRecord()->Default2, 4);
  EXPECT_TRUE(Holds(Child(kMyMusic, QStringLiteral("我的收藏夹")), back));
}

}  // namespace
