/*
 * Checks how songs travel between the rows of the song tables and the library in memory. Many
 * tests write rows or files while the player's connections are closed, load the library and
 * compare its lists with the tables; others save songs, restart and compare both sides. Loading
 * also cleans up, since rows of songs that are gone are deleted, so the tables are read again
 * after a load. The remaining tests cover the background read at the start, saves that fail or are
 * killed half way, and writes from several threads.
 */
#include "LibraryTestEnv.h"

#include "common/TestDrive.h"
#include "common/TestPrivileges.h"

#include "core/VTConf.h"
#include "media/DayNumber.h"
#include "media/LibraryLoad.h"
#include "media/MusicRecord.h"
#include "media/VTMediaStore.h"
#include "media/VTSqlite.h"
#include "platform/text/AnsiText.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <thread>
#include <poll.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kAllMusic = QStringLiteral("AllMusic2.db");
const QString kTempMusic = QStringLiteral("TempMusic2.db");

// No set-up starts the library here, because many tests must prepare rows, files or mounts before
// the first load. Each test calls StartUp, LoadLibrary or OpenDatabases when it is ready.
class SongTablesTest : public LibraryTest {
 protected:
  // The song tables as the player creates them, without any row.
  void CreateSongTables() {
    // Opening creates the files with their tables. They are closed again at once, so that the
    // tests can write rows through connections of their own and the load opens the files itself.
    CVTConf::GetInstance()->OpenMusicDbs();
    CVTConf::GetInstance()->CloseDatabases();
  }
  // Gives the text's bytes in the ANSI code page as hexadecimal digits, for a blob literal in SQL.
  static QString Hex(const QString& text) { return QString::fromLatin1(text::ToAnsi(text).toHex()); }
  static CVTMediaStore& Store() { return *CVTMediaStore::GetInstance(); }
  // Keeps the order of the list, so a comparison checks the sorting too.
  static QStringList Gids(const MediaList& list) {
    QStringList gids;
    for (IMedia* song : list) gids << song->GetRecord()->Gid;
    return gids;
  }
};

TEST_F(SongTablesTest, RowsWrittenOutsideThePlayerLoadAsStored) {
  CreateSongTables();
  // The file on disk has a real apostrophe, while the row below names it with "^`^", the stored
  // form of an apostrophe. The load must translate the path before it looks for the file.
  WriteFileBytes(MusicPath() + QStringLiteral("it's.mp3"), "x");
  WriteFileBytes(MusicPath() + QStringLiteral("kept.mp3"), "x");
  const QString itsPath = MusicPath() + QStringLiteral("it^`^s.mp3");
  const QString kept = MusicPath() + QStringLiteral("kept.mp3");
  const QString gone = MusicPath() + QStringLiteral("gone.mp3");
  const QString title = QStringLiteral("林远的“晴天”");
  // The title is stored as code page bytes cast to text, which is not UTF-8, so the load has to
  // recognise and decode it. PlayCount is NULL and must read as 0.
  RawExec(kAllMusic, QStringLiteral(
      "insert into AllMusic (Gid, AddTime, State, Song, Artist, Album, LSrc, NSrc, PlayCount, ReleaseTime, "
      "Default3, Default10, ArtistSex) values "
      "('g-ansi', '2011-03-15 10:20:30', 1, cast(x'%1' as text), 'Guns N^`^ Roses', '^`^Live^`^', '%2', '', NULL, "
      "'2008', 3, 10, 2)").arg(Hex(title), itsPath));
  // This row has no State, yet its file exists, so it must load as an ordinary library song.
  RawExec(kAllMusic, QStringLiteral("insert into AllMusic (Gid, AddTime, LSrc) values ('g-null', '2011-03-16 08:00:00', '%1')").arg(kept));
  // The local file is missing and there is no network address, so the song goes.
  RawExec(kAllMusic, QStringLiteral("insert into AllMusic (Gid, AddTime, State, LSrc) values ('g-gone', '2011-03-16 09:00:00', 1, '%1')").arg(gone));
  // Neither a path nor an address is left here, so nothing could be played and the row goes as
  // well.
  RawExec(kAllMusic, QStringLiteral("insert into AllMusic (Gid, AddTime, State, LSrc, NSrc) values ('g-empty', '2011-03-16 09:30:00', 1, '', NULL)"));
  // State 3 marks a dropped song. Having only a network address, it does not outlive the next
  // load.
  RawExec(kAllMusic, QStringLiteral("insert into AllMusic (Gid, AddTime, State, NSrc) values ('g-nettemp', '2011-03-16 10:00:00', 3, 'http://h/a.mp3')"));
  // Its local file is gone too, but the network address is enough to keep it.
  RawExec(kAllMusic, QStringLiteral("insert into AllMusic (Gid, AddTime, State, LSrc, NSrc) values ('g-net', '2011-03-17 00:00:00', 1, '%1', 'http://h/it^`^s.mp3')").arg(gone));
  // Dropped like g-nettemp, but with a file that exists: the song is loaded as temporary and its
  // row stays.
  RawExec(kAllMusic, QStringLiteral("insert into AllMusic (Gid, AddTime, State, LSrc, NSrc) values ('g-localtemp', '2011-03-16 11:00:00', 3, '%1', '')").arg(kept));
  RawExec(kAllMusic, QStringLiteral("insert into AllMusic (Gid, AddTime, State, LSrc) values ('g-baddate', 'not a date', 1, '%1')").arg(kept));
  RawExec(kTempMusic, QStringLiteral("insert into TempMusic (Gid, AddTime, State, Song, NSrc) values ('t-1', 'x', 1, 'It^`^s cached', 'http://h/c.mp3')"));
  // The test makes the table of plays itself, with one play of a song that this load removes.
  RawExec(QStringLiteral("MusicOperate2.db"), QStringLiteral("create table MusicOpt (Gid, Rank, Totle, Year, Month, Day, Hour, Minute)"));
  RawExec(QStringLiteral("MusicOperate2.db"), QStringLiteral("insert into MusicOpt values ('g-gone', 1, 1, 2011, 3, 16, 9, 0)"));

  EXPECT_EQ(Data().LoadLibrary(), 0);

  // Newest first; a row whose date cannot be read sorts as text and gets no add date.
  EXPECT_EQ(Gids(*Store().GetLocalMediaList()),
            (QStringList{QStringLiteral("g-baddate"), QStringLiteral("g-net"), QStringLiteral("g-null"), QStringLiteral("g-ansi")}));
  const MusicRecord& ansi = *Store().FindMedia(QStringLiteral("g-ansi"), 0)->GetRecord();
  EXPECT_EQ(ansi.Song, title);
  EXPECT_EQ(ansi.Artist, QStringLiteral("Guns N' Roses"));
  EXPECT_EQ(ansi.Album, QStringLiteral("'Live'"));
  EXPECT_EQ(ansi.LSrc, MusicPath() + QStringLiteral("it's.mp3"));
  EXPECT_EQ(ansi.AddTime, 1931);  // 15 March 2011
  EXPECT_EQ(ansi.PlayCount, 0);
  EXPECT_EQ(ansi.Extra().ReleaseTimeText, QStringLiteral("2008"));
  EXPECT_EQ(ansi.Extra().Default3, 3);
  EXPECT_EQ(ansi.Extra().Default10, 10);
  EXPECT_EQ(ansi.Extra().ArtistSex, 2);
  // A column the insert left out does not keep the value of a fresh record: ArtistSex loads as 0,
  // not as -1.
  const MusicRecord& null = *Store().FindMedia(QStringLiteral("g-null"), 0)->GetRecord();
  EXPECT_EQ(null.Song, QString());
  EXPECT_EQ(null.Extra().ArtistSex, 0);
  EXPECT_EQ(Store().FindMedia(QStringLiteral("g-null"), 0)->GetFlags(), MEDIA_LIBRARY);
  EXPECT_EQ(Store().FindMedia(QStringLiteral("g-net"), 0)->GetRecord()->NSrc, QStringLiteral("http://h/it's.mp3"));
  // Added on 17 March, two days after g-ansi, hence 1931 + 2.
  EXPECT_EQ(Store().FindMedia(QStringLiteral("g-net"), 0)->GetRecord()->AddTime, 1933);
  EXPECT_EQ(Store().FindMedia(QStringLiteral("g-baddate"), 0)->GetRecord()->AddTime, 0);

  // A temporary song can be found by its Gid but must not appear in the list of local songs.
  IMedia* temporary = Store().FindMedia(QStringLiteral("g-localtemp"), 0);
  ASSERT_NE(temporary, nullptr);
  EXPECT_TRUE(temporary->GetFlags() & MEDIA_TEMPORARY);
  EXPECT_EQ(std::find(Store().GetLocalMediaList()->begin(), Store().GetLocalMediaList()->end(), temporary),
            Store().GetLocalMediaList()->end());

  for (const QString& gid : {QStringLiteral("g-gone"), QStringLiteral("g-empty"), QStringLiteral("g-nettemp")})
    EXPECT_EQ(Store().FindMedia(gid, 0), nullptr) << qPrintable(gid);
  // The load deletes rows as well: of the eight that were written, five remain, the temporary
  // local song among them.
  EXPECT_EQ(RawColumn(kAllMusic, QStringLiteral("select Gid from AllMusic order by Gid")),
            (QStringList{QStringLiteral("g-ansi"), QStringLiteral("g-baddate"), QStringLiteral("g-localtemp"),
                         QStringLiteral("g-net"), QStringLiteral("g-null")}));
  // The statistics of a song that goes go with it.
  EXPECT_EQ(RawText(QStringLiteral("MusicOperate2.db"), QStringLiteral("select count(*) from MusicOpt")), QStringLiteral("0"));

  // Songs of TempMusic go into the cache of played songs, which has its own lookup; the library
  // itself must not know them. The unreadable AddTime does no harm.
  IMedia* cached = Store().FindCachedMedia(QStringLiteral("t-1"));
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->GetRecord()->Song, QStringLiteral("It's cached"));
  EXPECT_EQ(Store().FindMedia(QStringLiteral("t-1"), 0), nullptr);
}

// A start that cannot read the cache of played songs cannot tell whether a song the library
// drops is still played from there: its plays stay, for a start that can tell.
TEST_F(SongTablesTest, ASongThatGoesKeepsItsPlaysWhileTheCacheCannotBeRead) {
  CreateSongTables();
  const QString gone = MusicPath() + QStringLiteral("gone.mp3");
  RawExec(kAllMusic, QStringLiteral("insert into AllMusic (Gid, AddTime, State, LSrc) values ('g-gone', '2011-03-16 09:00:00', 1, '%1')").arg(gone));
  RawExec(QStringLiteral("MusicOperate2.db"), QStringLiteral("create table MusicOpt (Gid, Rank, Totle, Year, Month, Day, Hour, Minute)"));
  RawExec(QStringLiteral("MusicOperate2.db"), QStringLiteral("insert into MusicOpt values ('g-gone', 1, 1, 2011, 3, 16, 9, 0)"));
  // Has to be set before the load, which then finds the cache file refused while the other files
  // open as usual.
  CVTConf::GetInstance()->KeepDatabaseClosed(kTempMusic, SQLITE_BUSY);  // another program holds it

  EXPECT_EQ(Data().LoadLibrary(), 0);
  EXPECT_EQ(Store().FindMedia(QStringLiteral("g-gone"), 0), nullptr);
  // The song itself is gone, but its play is still counted, where the load in the test before,
  // which could read the cache, left 0.
  EXPECT_EQ(RawText(QStringLiteral("MusicOperate2.db"), QStringLiteral("select count(*) from MusicOpt")), QStringLiteral("1"));
}

// A song whose file is not found at a start leaves the library only when the file system that
// held it is mounted; while it is away the song stays, with its plays, for the start that finds
// it again, also when its mount folder stays behind empty.
TEST_F(SongTablesTest, AGoneFileLeavesTheLibraryOnlyWhileItsFileSystemIsThere) {
  // Mounting takes a privilege that an ordinary process lacks.
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  TestDrive drive(MusicPath() + QStringLiteral("../drive"), MusicPath() + QStringLiteral("drive"));
  ASSERT_TRUE(drive.Mount());
  // The folders are made after the mount, so "drive/sub" lies on the drive and not in the empty
  // mount folder beneath it.
  for (const char* folder : {"drive/sub", "folder", "here"}) ASSERT_TRUE(QDir().mkpath(MusicPath() + QLatin1String(folder)));
  StartUp();
  const char* names[] = {"drive/a", "drive/sub/b", "drive/sub/c", "folder/d", "here/e"};
  for (const char* name : names) ASSERT_NE(AddSong(QLatin1String(name)), nullptr) << name;
  // One play is recorded so that the end of the test can show that it survived the time without
  // the drive.
  ASSERT_EQ(Data().RecordPlay(Store().FindMedia(QStringLiteral("gid-drive/a"), 0)), 0);
  Shutdown();

  const auto library = [this] {
    return RawColumn(kAllMusic, QStringLiteral("select Gid from AllMusic order by Gid")).join(u' ');
  };
  // The drive is unmounted; on the root file system a whole folder was deleted.
  ASSERT_TRUE(drive.Unmount());
  ASSERT_TRUE(QDir(MusicPath() + QStringLiteral("folder")).removeRecursively());
  StartUp();
  EXPECT_EQ(library(), QStringLiteral("gid-drive/a gid-drive/sub/b gid-drive/sub/c gid-here/e"));
  EXPECT_EQ(Store().FindMedia(QStringLiteral("gid-folder/d"), 0), nullptr);
  Shutdown();

  // Back again, with one of its files deleted meanwhile.
  ASSERT_TRUE(drive.Mount());
  // Deleted while the drive is mounted, so this absence is real and the song leaves at the next
  // start; the other two on the drive stay.
  ASSERT_TRUE(QFile::remove(MusicPath() + QStringLiteral("drive/sub/c.mp3")));
  StartUp();
  EXPECT_EQ(library(), QStringLiteral("gid-drive/a gid-drive/sub/b gid-here/e"));
  IMedia* back = Store().FindMedia(QStringLiteral("gid-drive/a"), 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetRecord()->PlayCount, 1);
}

// A folder that this user may not look into says nothing about its files: they stay.
TEST_F(SongTablesTest, SongsInAFolderThatCannotBeReadStay) {
  // The superuser may look into folders whatever their mode, so the lock below works only for a
  // normal user.
  RUN_TEST_AS(TestPrivilege::NormalUser);
  ASSERT_TRUE(QDir().mkpath(MusicPath() + QStringLiteral("locked")));
  StartUp();
  ASSERT_NE(AddSong(QStringLiteral("locked/a")), nullptr);
  ASSERT_NE(AddSong(QStringLiteral("gone")), nullptr);
  Shutdown();
  const QByteArray locked = QFile::encodeName(MusicPath() + QStringLiteral("locked"));
  // Without any rights on the folder, looking up its file fails for lack of permission, which is
  // not the same as finding that it does not exist. The rights are given back right after the
  // start, before the checks, so that the folder can be cleaned up.
  ASSERT_EQ(::chmod(locked.constData(), 0), 0);
  // The counterpart in a readable folder: this file is truly absent, so its song must go in the
  // same load.
  ASSERT_TRUE(QFile::remove(MusicPath() + QStringLiteral("gone.mp3")));
  StartUp();
  ::chmod(locked.constData(), 0700);
  EXPECT_NE(Store().FindMedia(QStringLiteral("gid-locked/a"), 0), nullptr);
  EXPECT_EQ(Store().FindMedia(QStringLiteral("gid-gone"), 0), nullptr);
  EXPECT_EQ(RawColumn(kAllMusic, QStringLiteral("select Gid from AllMusic")), QStringList{QStringLiteral("gid-locked/a")});
}

// Far-apart rowids make the read split the table into ranges read side by side.
TEST_F(SongTablesTest, ALargeTableReadInRangesLoadsEveryRowInOrder) {
  CreateSongTables();
  const QString kept = MusicPath() + QStringLiteral("kept.mp3");
  WriteFileBytes(kept, "x");
  const QString gone = MusicPath() + QStringLiteral("gone.mp3");
  QStringList newestFirst;
  // The rowids run 1, 4001, 8001 and so on up to 44001. Rows 3 and 8 name the missing file, so ten
  // songs remain, and with a day more for each row the expected order is g-11 first and g-0 last.
  for (int i = 0; i < 12; ++i) {
    const QString gid = QStringLiteral("g-%1").arg(i);
    RawExec(kAllMusic, QStringLiteral("insert into AllMusic (rowid, Gid, AddTime, State, LSrc) values (%1, '%2', "
                                      "'2011-03-%3 10:00:00', 1, '%4')")
                           .arg(1 + i * 4000).arg(gid).arg(10 + i).arg(i % 5 == 3 ? gone : kept));
    if (i % 5 != 3) newestFirst.prepend(gid);
  }

  EXPECT_EQ(Data().LoadLibrary(), 0);

  EXPECT_EQ(Gids(*Store().GetLocalMediaList()), newestFirst);
  EXPECT_EQ(RawText(kAllMusic, QStringLiteral("select count(*) from AllMusic")), QString::number(newestFirst.size()));
}

TEST_F(SongTablesTest, TheStartUpReadHoldsTheLibraryFromItsStartToItsEnd) {
  StartUp();
  for (const QString& name : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}) AddSong(name);
  const QString gid = Store().GetLocalMediaList()->front()->GetRecord()->Gid;
  Shutdown();

  CVTMediaData& data = NewData();
  CLibraryLoad load;
  load.Start(data);
  // A locked operation waits for the read: no Join before it.
  IMedia* found = data.FindMedia(gid, 0);
  ASSERT_NE(found, nullptr);
  load.Join();
  EXPECT_EQ(Store().GetLocalMediaList()->size(), 3u);
  load.Join();  // a second join returns at once
}

TEST_F(SongTablesTest, AStartThatEndsEarlyWaitsForTheReadBeforeTheLibraryGoes) {
  StartUp();
  AddSong(QStringLiteral("one"));
  Shutdown();
  {
    CLibraryLoad load;
    // There is no call to Join on purpose: leaving the block has to finish the read, and the song
    // counted below shows that it was completed and not cut off.
    load.Start(NewData());
  }  // joined here, before the library goes
  EXPECT_EQ(Store().GetLocalMediaList()->size(), 1u);
}

// A start without any files is a success with an empty library. Neither way of loading may create
// the song file, as the check for its existence shows.
TEST_F(SongTablesTest, FirstStartLoadsNothingAndOpensNoDatabase) {
  {
    CLibraryLoad load;
    load.Start(Data());
    load.Join();
    EXPECT_EQ(CVTConf::GetInstance()->GetAllMusicDb(), nullptr);
  }
  EXPECT_EQ(Data().LoadLibrary(), 0);
  EXPECT_EQ(CVTConf::GetInstance()->GetAllMusicDb(), nullptr);
  EXPECT_EQ(CVTConf::GetInstance()->GetTreeDb(), nullptr);
  EXPECT_FALSE(QFileInfo::exists(DataPath() + kAllMusic));
  EXPECT_TRUE(Store().GetLocalMediaList()->empty());
}

TEST_F(SongTablesTest, EveryFieldSurvivesASaveAndALoad) {
  // Gives each saved field a value that differs from its default, so that a column left out of the
  // insert, or swapped with another, is noticed after the restart.
  IMedia* song = NewSong(QStringLiteral("all"));
  MusicRecord& r = *song->GetRecord();
  r.Song = QStringLiteral("Don't Stop ^`^ 不要停 €😀");  // outside code page 936 too
  r.Artist = QStringLiteral("O'Neil");
  r.Album = QStringLiteral("A'lbum");
  r.NSrc = QStringLiteral("http://h/o'k.mp3");
  r.Sysid = QStringLiteral("sys");
  r.CmsID = QStringLiteral("cms");
  r.EditExtra().AlbumID = QStringLiteral("alb");
  r.Genre = QStringLiteral("Pop");
  r.EditExtra().ReleaseTime = QStringLiteral("2010-01");
  r.EditExtra().DownloadID = QStringLiteral("dl");
  r.Stereo = QStringLiteral("立体声");
  r.EditExtra().ArtistSpell = QStringLiteral("as");
  r.EditExtra().SongZone = QStringLiteral("sz");
  r.EditExtra().Topic = QStringLiteral("tp");
  r.EditExtra().PicFile = QStringLiteral("/p.bmp");
  r.EditExtra().LrcFile = QStringLiteral("deletelrc");
  r.EditExtra().ArtistSex = 1;
  r.Frequency = 44100;
  r.TotleTime = 245;
  r.BitRate = 320;
  r.TrackNum = 7;
  r.PlayCount = 3;
  r.Lrc = 1;
  r.Pic = 1;
  r.Default1 = 1;
  r.Default2 = 4;
  r.EditExtra().Default5 = 5;
  r.EditExtra().Default9 = 9;
  // This flag is saved with the song and must come back next to MEDIA_LIBRARY.
  song->SetFlags(MEDIA_REFRESH);
  ASSERT_EQ(Data().AddMedia(song), 1);
  EXPECT_EQ(Data().SaveLibrary(), SQLITE_OK);
  EXPECT_EQ(RawText(kAllMusic, QStringLiteral("select Song from AllMusic")), QStringLiteral("Don^`^t Stop ^`^ 不要停 €😀"));
  // One apostrophe each in NSrc, Artist and Album makes three; the path has none.
  EXPECT_EQ(RawText(kAllMusic, QStringLiteral("select LSrc || NSrc || Artist || Album from AllMusic")).count(QStringLiteral("^`^")), 3);
  // A copy, because r refers to a record of the library that the restart takes down.
  const MusicRecord before = r;

  Restart();
  IMedia* loaded = Store().FindMedia(before.Gid, 0);
  ASSERT_NE(loaded, nullptr);
  const MusicRecord& l = *loaded->GetRecord();
  EXPECT_EQ(loaded->GetFlags(), MEDIA_LIBRARY | MEDIA_REFRESH);
  EXPECT_EQ(l.Song, QStringLiteral("Don't Stop ' 不要停 €😀"));  // a stored "^`^" reads as "'"
  const MusicRecordExtra& x = l.Extra();
  const MusicRecordExtra& bx = before.Extra();
  // ReleaseTimeText is compared with the saved ReleaseTime, since both are filled from the same
  // stored text.
  const QString texts[][2] = {{l.Artist, before.Artist}, {l.Album, before.Album}, {l.LSrc, before.LSrc},
                              {l.NSrc, before.NSrc}, {l.Sysid, before.Sysid}, {l.CmsID, before.CmsID},
                              {x.AlbumID, bx.AlbumID}, {l.Genre, before.Genre}, {x.ReleaseTime, bx.ReleaseTime},
                              {x.ReleaseTimeText, bx.ReleaseTime}, {x.DownloadID, bx.DownloadID},
                              {l.Stereo, before.Stereo}, {x.ArtistSpell, bx.ArtistSpell},
                              {x.SongZone, bx.SongZone}, {x.Topic, bx.Topic}, {x.PicFile, bx.PicFile},
                              {x.LrcFile, bx.LrcFile}};
  for (const auto& [got, want] : texts) EXPECT_EQ(got, want);
  // Default3 was never set, so it comes back as 0.
  const int numbers[][2] = {{x.ArtistSex, 1}, {l.Frequency, 44100}, {l.TotleTime, 245}, {l.BitRate, 320},
                            {l.TrackNum, 7}, {l.PlayCount, 3}, {l.Lrc, 1}, {l.Pic, 1}, {l.Default1, 1},
                            {l.Default2, 4}, {x.Default5, 5}, {x.Default9, 9}, {x.Default3, 0}};
  for (const auto& [got, want] : numbers) EXPECT_EQ(got, want);
  // The add date comes from the date the database stamped at the insert.
  const QDate stamped = QDate::fromString(RawText(kAllMusic, QStringLiteral("select substr(AddTime, 1, 10) from AllMusic")),
                                          QStringLiteral("yyyy-MM-dd"));
  ASSERT_TRUE(stamped.isValid());
  EXPECT_EQ(l.AddTime, AddDateStamp(stamped));
}

TEST_F(SongTablesTest, SecondBulkSaveInsertsNothingAndKeepsTheFirstAddTime) {
  AddSong(QStringLiteral("a"));
  AddSong(QStringLiteral("b"));
  ASSERT_EQ(Data().SaveLibrary(), SQLITE_OK);  // the first start's save opens the song files
  // The stamps are moved to 2011 behind the player's back. A save that wrote the old songs again
  // would replace them with today's date.
  RawExec(kAllMusic, QStringLiteral("update AllMusic set AddTime = '2011-03-15 10:00:00'"));
  AddSong(QStringLiteral("c"));
  EXPECT_EQ(Data().SaveLibrary(), SQLITE_OK);
  EXPECT_EQ(RawColumn(kAllMusic, QStringLiteral("select Gid || ' ' || substr(AddTime, 1, 4) from AllMusic where Gid != 'gid-c' order by Gid")),
            (QStringList{QStringLiteral("gid-a 2011"), QStringLiteral("gid-b 2011")}));
  EXPECT_EQ(RawText(kAllMusic, QStringLiteral("select count(*) from AllMusic")), QStringLiteral("3"));
}

// Songs saved in one go can share the same add time to the second, so the date alone cannot bring
// back their order; the save and the load have to keep it together.
TEST_F(SongTablesTest, BulkSaveKeepsTheListOrderAcrossARestart) {
  for (const char* name : {"first", "second", "third"}) Data().AddMedia(NewSong(QString::fromLatin1(name)));
  ASSERT_EQ(Data().SaveLibrary(), SQLITE_OK);
  const QStringList before = Gids(*Store().GetLocalMediaList());
  Restart();
  EXPECT_EQ(Gids(*Store().GetLocalMediaList()), before);
}

TEST_F(SongTablesTest, AFailingBulkSaveWritesNothing) {
  AddSong(QStringLiteral("old"));
  ASSERT_EQ(Data().SaveLibrary(), SQLITE_OK);
  // Songs filed while the song files were closed (as during the first scan) wait for the save.
  CVTConf::GetInstance()->CloseDatabases();
  // With the files closed these 200 songs get no rows of their own, which leaves all the inserts
  // to the bulk save.
  for (int i = 0; i < 200; ++i) Data().AddMedia(NewSong(QStringLiteral("new%1").arg(i)));
  CVTConf::GetInstance()->OpenMusicDbs();
  // The disk fills up part way through the inserts.
  sqlite3* db = CVTConf::GetInstance()->GetAllMusicDb()->Handle();
  // SQLite does not set this limit below the file's present size, so the stored row stays
  // readable, and the inserts fail as soon as they need another page.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA max_page_count = 4", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(Data().SaveLibrary(), SQLITE_FULL);
  // The failed save must roll back by itself. An open transaction would keep the rows half written
  // and spoil the next save.
  EXPECT_FALSE(CVTConf::GetInstance()->GetAllMusicDb()->InTransaction());
  EXPECT_EQ(RawColumn(kAllMusic, QStringLiteral("select Gid from AllMusic")), QStringList{QStringLiteral("gid-old")});
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(Data().SaveLibrary(), SQLITE_OK);  // nothing was left half done
  // The songs in memory were not lost by the failure: the repeated save writes all 200 next to the
  // old one.
  EXPECT_EQ(RawText(kAllMusic, QStringLiteral("select count(*) from AllMusic")), QStringLiteral("201"));
}

TEST_F(SongTablesTest, AKillDuringTheBulkSaveLeavesThePreviousLibraryWhole) {
  for (int i = 0; i < 3; ++i) AddSong(QStringLiteral("old%1").arg(i));
  ASSERT_EQ(Data().SaveLibrary(), SQLITE_OK);
  const QStringList previous = Gids(*Store().GetLocalMediaList());
  CVTConf::GetInstance()->CloseDatabases();  // no connection may cross the fork
  constexpr int kNew = 6000;
  for (int i = 0; i < kNew; ++i) Data().AddMedia(NewSong(QStringLiteral("new%1").arg(i), false));

  int ready[2];
  // The pipe lets the child report how far it has come, so the kill does not depend on a guess
  // about time.
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The saving process: tells the test when most rows are written (and some have reached the
    // journal file), then waits inside the transaction to be killed.
    close(ready[0]);
    CVTConf::GetInstance()->OpenMusicDbs();
    sqlite3* db = CVTConf::GetInstance()->GetAllMusicDb()->Handle();
    // With such a small page cache SQLite must write changed pages to the journal file before the
    // commit, which is the state the test wants to interrupt.
    sqlite3_exec(db, "PRAGMA cache_size=50", nullptr, nullptr, nullptr);
    // The hook is a plain function pointer for SQLite, so the lambda cannot capture anything; the
    // counter and the pipe's end are static instead.
    static int s_rows = 0;
    static int s_fd = ready[1];
    sqlite3_update_hook(db, [](void*, int, const char*, const char*, sqlite3_int64) {
      // Fires once, at row change 5900 of 6000, and then never returns, so the transaction stays
      // open until the kill.
      if (++s_rows != kNew - 100) return;
      const char byte = 1;
      if (write(s_fd, &byte, 1) != 1) _exit(3);
      for (;;) pause();
    }, nullptr);
    Data().SaveLibrary();
    // Reached only if the hook did not stop the save. _exit leaves without running the clean-up
    // inherited from the test process, and the check for a death by signal then fails.
    _exit(2);
  }
  // The parent closes its copy of the writing end. If the child dies early, the read then sees the
  // end of the pipe and returns 0 instead of waiting.
  close(ready[1]);
  pollfd wait{ready[0], POLLIN, 0};
  const bool saving = poll(&wait, 1, 60000) == 1;
  char byte = 0;
  const bool signalled = saving && read(ready[0], &byte, 1) == 1;
  // Measured while the child still lives, because opening the database again may empty or remove
  // the journal file.
  const qint64 journal = QFileInfo(DataPath() + kAllMusic + QStringLiteral("-wal")).size();
  // Sent before any assertion, since an assertion that failed earlier would end the test and leave
  // the child waiting forever.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  ASSERT_TRUE(signalled);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GT(journal, 0);  // uncommitted rows had reached the disk

  Restart();
  EXPECT_EQ(RawText(kAllMusic, QStringLiteral("select count(*) from AllMusic")), QStringLiteral("3"));
  EXPECT_EQ(Gids(*Store().GetLocalMediaList()), previous);
}

TEST_F(SongTablesTest, InsertsAndUpdatesGoToTheRightTable) {
  CVTConf::GetInstance()->OpenDatabases();
  IMedia* library = AddSong(QStringLiteral("lib"));
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(RawText(kAllMusic, QStringLiteral("select count(*) from AllMusic")), QStringLiteral("1"));
  // A Gid stored already: the constraint error, the row unchanged, no cache entry.
  EXPECT_EQ(Data().InsertMedia(library), SQLITE_CONSTRAINT);
  EXPECT_EQ(Data().InsertMedia(nullptr), -1);

  IMedia* played = NewSong(QStringLiteral("played"), false);
  played->GetRecord()->NSrc = QStringLiteral("http://h/p.mp3");
  EXPECT_EQ(Data().InsertCachedMedia(played), SQLITE_OK);  // the cache keeps the reference
  EXPECT_EQ(Store().FindCachedMedia(QStringLiteral("gid-played")), played);
  // Another object with a Gid the cache already has: it is refused, the first one stays, and the
  // reference remains with the test, which releases it.
  IMedia* again = NewSong(QStringLiteral("played"), false);
  EXPECT_EQ(Data().InsertCachedMedia(again), SQLITE_CONSTRAINT);
  EXPECT_EQ(Store().FindCachedMedia(QStringLiteral("gid-played")), played);
  again->Release();

  library->GetRecord()->Song = QStringLiteral("renamed");
  played->GetRecord()->Song = QStringLiteral("also renamed");
  // SaveMedia picks the table by where the song is filed, not by anything the caller passes.
  EXPECT_EQ(Data().SaveMedia(library), SQLITE_OK);
  EXPECT_EQ(Data().SaveMedia(played), SQLITE_OK);  // not in the library lists: TempMusic
  EXPECT_EQ(RawText(kAllMusic, QStringLiteral("select Song from AllMusic")), QStringLiteral("renamed"));
  EXPECT_EQ(RawText(kTempMusic, QStringLiteral("select Song from TempMusic")), QStringLiteral("also renamed"));
  IMedia* unknown = NewSong(QStringLiteral("unknown"), false);
  // An update that matches no row is no error for SQLite, so success does not prove that the song
  // is stored.
  EXPECT_EQ(Data().SaveMedia(unknown), SQLITE_OK);  // no row: nothing changes
  EXPECT_EQ(RawText(kTempMusic, QStringLiteral("select count(*) from TempMusic")), QStringLiteral("1"));
  unknown->Release();
}

// No database is opened in this test, so each call must notice the missing connection and answer
// -1 instead of using it.
TEST_F(SongTablesTest, WithoutTheirDatabaseWritersReportMinusOne) {
  IMedia* song = NewSong(QStringLiteral("x"));
  EXPECT_EQ(Data().InsertMedia(song), -1);
  EXPECT_EQ(Data().InsertCachedMedia(song), -1);
  EXPECT_EQ(Data().SaveMedia(song), -1);
  EXPECT_EQ(Data().LoadLibraryTable(), -1);
  song->Release();
}

TEST_F(SongTablesTest, WorkerThreadsShareTheConnectionsSafely) {
  CVTConf::GetInstance()->OpenDatabases();
  std::vector<std::thread> workers;
  // Each thread makes 50 songs whose Gids hold its own number, so none clash and 4 x 50 = 200 must
  // arrive.
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([this, t] {
      for (int i = 0; i < 50; ++i) {
        IMedia* song = NewSong(QStringLiteral("t%1-%2").arg(t).arg(i), false);
        if (Data().AddMedia(song) != 1) song->Release();
        Data().SaveMedia(song);
      }
    });
  for (std::thread& worker : workers) worker.join();
  // The table and the list are counted separately: a lost row and a lost list entry would be
  // different faults of the locking.
  EXPECT_EQ(RawText(kAllMusic, QStringLiteral("select count(*) from AllMusic")), QStringLiteral("200"));
  EXPECT_EQ(Store().GetLocalMediaList()->size(), 200u);
}

}  // namespace
