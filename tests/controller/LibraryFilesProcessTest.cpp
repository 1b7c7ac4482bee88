// The player as a process against data files a start meets in a bad state: a full disk, a file
// another program holds, a damaged or missing file, one it may not write. Every start leaves
// each database sound, each list row with its song and each saved song in its list; a file is
// put aside only when it is damaged, and a later start has back what an earlier one could not
// save.

#include "PlayerProcessFixture.h"

#include "common/FullDisk.h"
#include "common/PulledDrive.h"
#include "common/TestPrivileges.h"
#include "common/UnchangeableFile.h"
#include "core/MD5Checksum.h"
#include "core/Trace.h"
#include "media/LibrarySchema.h"
#include "media/ScanThreads.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>

namespace {

class LibraryFilesProcessTest : public PlayerProcessFixture {
 protected:
  // A start that scans the music folder, to its scan's end, then a stop: the boxes it showed.
  QStringList StartAndStop(const QMap<QString, QString>& environment = {}) {
    QFile::remove(TraceFilePathA());
    PlayerProcess player(m_program, {}, environment);
    WaitForTheScanAndStop(player);
    return player.LinesWith(QStringLiteral("MessageBox "));
  }
  // A start that scans `count` new files into the library: the sound state it leaves.
  LibraryState StartWithNewSongs(const QString& prefix, int count) {
    WriteConfig(2, 1, true);
    MakeScanFiles(prefix, count);
    StartAndStop();
    const LibraryState state = ReadLibraryState(Data());
    ExpectSound(state);
    return state;
  }
  // `count` new files for the scans to add.
  void MakeScanFiles(const QString& prefix, int count) {
    for (int i = 0; i < count; ++i) MakeScanFile(prefix + QString::number(i));
  }
  // A sound data folder: every database checks out, every row has its song, every song its row.
  static void ExpectSound(const LibraryState& state) {
    EXPECT_EQ(Listed(state.unsound), "") << "databases that do not check out";
    EXPECT_EQ(Listed(state.orphans), "") << "list rows without their songs";
    EXPECT_EQ(Listed(state.SongsOutsideTheAddedList()), "") << "songs without their list rows";
  }
  // The songs of `state` saved without their list rows and without the mark that gives them
  // their rows at the next start.
  QStringList SongsWithoutRowsOrMark(const LibraryState& state) {
    const QStringList marked = QueryColumn(Data() + QStringLiteral("AllMusic2.db"),
                                           QStringLiteral("select Gid from AllMusic where exists (select 1 from "
                                                          "PendingListRows where AllMusic.rowid between First and Last)"));
    QStringList lost;
    for (const QString& gid : state.SongsOutsideTheAddedList())
      if (!marked.contains(gid)) lost << gid;
    return lost;
  }
  // The user replaces a database file (or deletes it, for no `bytes`), with its journal.
  static void ReplaceFile(const QString& path, const QByteArray* bytes) {
    for (const QString& end : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(path + end);
    if (bytes) {
      ASSERT_TRUE(WriteFileBytes(path, *bytes));
    }
  }
  // Copies what each database's journal holds into its file, so that the journal and its
  // shared-memory file go, as when a start finds the data folder without them.
  void CloseJournals() {
    for (const char* name : {"AllMusic2.db", "Tree2.db", "MusicOperate2.db", "TempMusic2.db", "Lyric2.db"}) {
      const QString path = Data() + QLatin1String(name);
      if (!QFile::exists(path)) continue;
      EXPECT_EQ(ExecOn(path, QStringLiteral("pragma wal_checkpoint(truncate)")), 0) << name;
      EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal"))) << name;
      EXPECT_FALSE(QFile::exists(path + QStringLiteral("-shm"))) << name;
    }
  }
  // The copy a box names as the one the damaged file was kept under.
  static QString KeptName(const QString& box) {
    const qsizetype start = box.indexOf(QStringLiteral("已另存为“"));
    if (start < 0) return QString();
    const qsizetype from = start + 5;
    return box.mid(from, box.indexOf(u'”', from) - from);
  }
};

// A disk with no room, or 16 KB, at a start that finds new songs: no file is taken for damaged,
// nothing saved before is lost, the user is told once that songs could not be saved and why,
// and the next start with room saves them with their list rows. With the journals the last stop
// left, the start's look at the files needs no room; without them, every look fails.
TEST_F(LibraryFilesProcessTest, AFullDiskLosesNothingAndTheNextStartWithRoomSavesTheRest) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  int files = 0;
  const struct {
    qint64 room;
    bool journals;
  } starts[] = {{0, true}, {16 * 1024, true}, {0, false}, {16 * 1024, false}};
  for (const auto& start : starts) {
    const qint64 room = start.room;
    SCOPED_TRACE(QStringLiteral("%1 bytes free, %2").arg(room).arg(start.journals ? "with journals" : "without journals").toStdString());
    FullDisk disk(16);
    SKIP_WITHOUT_FULL_DISK(disk);
    LayOutProgram(disk.Path() + QStringLiteral("program/"));
    files += 20;
    const QString name = QStringLiteral("%1-%2-").arg(room).arg(start.journals);
    const LibraryState before = StartWithNewSongs(QStringLiteral("before") + name, 20);
    ASSERT_EQ(before.songs.size(), files);

    MakeScanFiles(QStringLiteral("full") + name, 20);
    files += 20;
    if (!start.journals) CloseJournals();
    ASSERT_TRUE(disk.FillLeaving(room));
    const QStringList boxes = StartAndStop();
    // Read with room: a reader of a file without its journals needs some.
    disk.Free();
    const LibraryState full = ReadLibraryState(Data());
    EXPECT_EQ(Listed(full.unsound), "");
    EXPECT_EQ(Listed(full.orphans), "");
    // Songs saved whose list rows could not be: marked for the next start, which gives them rows.
    EXPECT_EQ(Listed(SongsWithoutRowsOrMark(full)), "");
    EXPECT_EQ(Listed(KeptAside()), "");
    for (const QString& gid : before.songs) EXPECT_TRUE(full.songs.contains(gid)) << qPrintable(gid);
    for (const QString& row : before.rows) EXPECT_TRUE(full.rows.contains(row)) << qPrintable(row);
    EXPECT_EQ(Listed(full.nodes), Listed(before.nodes));
    EXPECT_EQ(Listed(boxes.filter(QStringLiteral("已损坏"))), "");
    // The settings cannot be saved either, and say so in a box of their own.
    if (full.songs.size() < files) {
      const QStringList told = boxes.filter(QStringLiteral("未能保存到音乐库"));
      ASSERT_EQ(told.size(), 1) << Listed(boxes);
      EXPECT_TRUE(told[0].contains(QStringLiteral("未能保存到音乐库（磁盘已满）"))) << qPrintable(told[0]);
    }

    EXPECT_EQ(Listed(StartAndStop()), "");
    const LibraryState after = ReadLibraryState(Data());
    ExpectSound(after);
    EXPECT_EQ(after.songs.size(), files);
    EXPECT_EQ(Listed(after.nodes), Listed(before.nodes));
    EXPECT_EQ(Listed(KeptAside()), "");
  }
}

// The disk fills while a scan saves 300 new songs: every song saved has its list rows, or the
// mark that gives them to it at the next start; no list row is left without its song. The next
// start with room gives every song its rows.
TEST_F(LibraryFilesProcessTest, ADiskThatFillsDuringAScanLeavesNoSongWithoutItsRowsOrTheirMark) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  FullDisk disk(8);
  SKIP_WITHOUT_FULL_DISK(disk);
  LayOutProgram(disk.Path() + QStringLiteral("program/"));
  constexpr int kSongs = 300;
  const LibraryState before = StartWithNewSongs(QStringLiteral("before"), kSongs);
  ASSERT_EQ(before.songs.size(), kSongs);

  MakeScanFiles(QStringLiteral("filling"), kSongs);
  ASSERT_TRUE(disk.FillLeaving(300 * 1024));
  const QStringList boxes = StartAndStop();
  disk.Free();
  const LibraryState filled = ReadLibraryState(Data());
  EXPECT_EQ(Listed(filled.unsound), "");
  EXPECT_EQ(Listed(filled.orphans), "");
  EXPECT_EQ(Listed(SongsWithoutRowsOrMark(filled)), "") << "songs saved without their list rows or the mark";
  for (const QString& gid : before.songs) EXPECT_TRUE(filled.songs.contains(gid)) << qPrintable(gid);
  EXPECT_EQ(Listed(boxes.filter(QStringLiteral("已损坏"))), "");

  EXPECT_EQ(Listed(StartAndStop()), "");
  const LibraryState after = ReadLibraryState(Data());
  ExpectSound(after);
  EXPECT_EQ(after.songs.size(), 2 * kSongs);
}

// Songs that arrive in a watched folder while the disk is full: the user is told once, as the
// start-up's scan tells, however many arrive, and truly: no count told before the last arrives,
// and the next start's scan of the folder, with room, saves them all.
TEST_F(LibraryFilesProcessTest, SongsArrivingOnAFullDiskAreToldOnce) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  FullDisk disk(16);
  SKIP_WITHOUT_FULL_DISK(disk);
  LayOutProgram(disk.Path() + QStringLiteral("program/"));
  WriteConfig(2, 1, true, true);
  MakeScanFiles(QStringLiteral("before"), 3);
  QFile::remove(TraceFilePathA());
  QStringList boxes;
  {
    PlayerProcess player(m_program, {});
    ASSERT_TRUE(player.WaitForStartupPhase(scan_phase::kEnded, 120000)) << ReadFileBytes(TraceFilePathA()).constData();
    // Once a song that arrives with room is saved, with its list row (a commit of its own), the
    // watch sees the folder.
    const QString marker = MakeScanFile(QStringLiteral("marker"));
    const auto markerSaved = [&] {
      return LibraryKeys().contains(SongKey(marker)) && ReadLibraryState(Data()).SongsOutsideTheAddedList().isEmpty();
    };
    QDeadlineTimer deadline(60000);
    while (!markerSaved() && !deadline.hasExpired()) player.WaitForLine(QStringLiteral("no such line"), 50);
    ASSERT_TRUE(markerSaved());
    const LibraryState before = ReadLibraryState(Data());

    ASSERT_TRUE(disk.Fill());
    constexpr int kArrivals = 25;
    MakeScanFiles(QStringLiteral("arrived"), kArrivals);
    for (int i = 0; i < kArrivals; ++i)
      EXPECT_TRUE(player.WaitForTrace(QFile::encodeName(Music() + QStringLiteral("arrived%1.mp3 arrived and could not be saved").arg(i))));
    ASSERT_TRUE(player.WaitForLineWith(QStringLiteral("未能保存到音乐库（磁盘已满）")));
    StopCleanly(player);
    boxes = player.LinesWith(QStringLiteral("MessageBox "));
    const LibraryState full = ReadLibraryState(Data());
    EXPECT_EQ(Listed(full.unsound), "");
    EXPECT_EQ(Listed(full.songs), Listed(before.songs));
    EXPECT_EQ(Listed(full.rows), Listed(before.rows));
  }
  const QStringList told = boxes.filter(QStringLiteral("未能保存到音乐库"));
  ASSERT_EQ(told.size(), 1) << Listed(boxes);
  EXPECT_TRUE(told[0].contains(QStringLiteral("扫描的文件夹中没有保存的歌曲，下次启动时会重新加入音乐库"))) << qPrintable(told[0]);
  EXPECT_FALSE(told[0].contains(QStringLiteral("不会出现"))) << qPrintable(told[0]);
  EXPECT_EQ(Listed(boxes.filter(QStringLiteral("已损坏"))), "");
  EXPECT_EQ(Listed(KeptAside()), "");

  disk.Free();
  EXPECT_EQ(Listed(StartAndStop()), "");
  const LibraryState after = ReadLibraryState(Data());
  ExpectSound(after);
  EXPECT_EQ(after.songs.size(), 3 + 1 + 25);
}

// Plays while the disk is full count in the run: the user is told once that what is done now is
// not being saved, and once the disk has room again the plays are written, by the exit at the
// latest, with the song the library could not take meanwhile.
TEST_F(LibraryFilesProcessTest, PlaysOnAFullDiskAreToldOnceAndSavedOnceThereIsRoomAgain) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  FullDisk disk(16);
  SKIP_WITHOUT_FULL_DISK(disk);
  LayOutProgram(disk.Path() + QStringLiteral("program/"));
  const QString known = MakeSong(QStringLiteral("known"));
  const QString added = MakeSong(QStringLiteral("added"));
  WriteConfig(2, 0, false);
  const QString plays = Data() + QStringLiteral("MusicOperate2.db");
  auto totalOf = [&](const QString& song) {
    return QueryColumn(plays, QStringLiteral("select Totle from MusicOpt where Gid = '%1'").arg(SongKey(song))).value(0);
  };
  {
    PlayerProcess first(m_program, {known});
    ASSERT_TRUE(first.WaitForLine(QStringLiteral("Tip known")));
    StopCleanly(first);
  }
  ASSERT_EQ(totalOf(known), QStringLiteral("1"));

  QStringList boxes;
  {
    QFile::remove(TraceFilePathA());
    PlayerProcess running(m_program, {});
    ASSERT_TRUE(running.WaitForStartupPhase(scan_phase::kEnded, 120000));
    ASSERT_TRUE(disk.Fill());
    // The songs reach the running player as a second start hands them over; each plays.
    for (const QString& song : {known, added, known}) {
      const qsizetype tips = running.LinesWith(QStringLiteral("Tip ")).size();
      PlayerProcess second(m_program, {song});
      EXPECT_EQ(second.WaitForExit(), 0);
      const auto played = [&] { return running.LinesWith(QStringLiteral("Tip ")).size() > tips; };
      QDeadlineTimer deadline(30000);
      while (!played() && !deadline.hasExpired()) running.WaitForLine(QStringLiteral("no such line"), 50);
      ASSERT_TRUE(played()) << qPrintable(running.Lines().join(u'\n'));
      EXPECT_EQ(running.LinesWith(QStringLiteral("Tip ")).last(), QStringLiteral("Tip ") + QFileInfo(song).completeBaseName());
    }
    ASSERT_TRUE(running.WaitForLineWith(QStringLiteral("未能保存到音乐库（磁盘已满）")));
    EXPECT_EQ(totalOf(known), QStringLiteral("1"));
    disk.Free();
    StopCleanly(running);
    boxes = running.LinesWith(QStringLiteral("MessageBox "));
  }
  EXPECT_EQ(boxes.filter(QStringLiteral("未能保存到音乐库")).size(), 1) << Listed(boxes);
  EXPECT_EQ(totalOf(known), QStringLiteral("3"));
  EXPECT_EQ(totalOf(added), QStringLiteral("1"));
  EXPECT_TRUE(LibraryKeys().contains(SongKey(added)));
  // Saved at the exit with the mark of its list rows, which the next start gives it.
  EXPECT_EQ(Listed(StartAndStop()), "");
  ExpectSound(ReadLibraryState(Data()));
}

// The disk of the data folder fails while the player runs (every read and write of it an I/O
// error): the plays cannot be saved, and the user is told once; the player goes on and stops in
// order.
TEST_F(LibraryFilesProcessTest, PlaysOnAFailingDiskAreToldOnce) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  const QString known = MakeSong(QStringLiteral("known"));
  WriteConfig(2, 0, false);
  {
    PlayerProcess first(m_program, {known});
    ASSERT_TRUE(first.WaitForLine(QStringLiteral("Tip known")));
    StopCleanly(first);
  }
  PulledDrive drive(m_program, PulledDrive::Access::ReadWrite);
  SKIP_WITHOUT_PULLED_DRIVE(drive);
  m_program = drive.Path();

  QFile::remove(TraceFilePathA());
  PlayerProcess running(m_program, {});
  ASSERT_TRUE(running.WaitForStartupPhase(scan_phase::kEnded, 120000));
  ASSERT_TRUE(drive.Pull());
  for (int play = 0; play < 2; ++play) {
    PlayerProcess second(m_program, {known});
    EXPECT_EQ(second.WaitForExit(), 0);
  }
  EXPECT_TRUE(running.WaitForLineWith(QStringLiteral("未能保存到音乐库（读写出错）"))) << qPrintable(running.Lines().join(u'\n'));
  StopCleanly(running);
  EXPECT_EQ(running.LinesWith(QStringLiteral("Tip known")).size(), 2);
  EXPECT_EQ(running.LinesWith(QStringLiteral("未能保存到音乐库")).size(), 1) << qPrintable(running.Lines().join(u'\n'));
}

namespace {

// Another program's exclusive lock on `file`, held until LetGo.
void HoldExclusively(QProcess& holder, const QString& file) {
  holder.start(QStringLiteral(SONVIA_SQLITE_LOCK_HOLDER), {file});
  ASSERT_TRUE(holder.waitForReadyRead(30000)) << holder.readAllStandardError().constData();
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("held"));
}

void LetGo(QProcess& holder) {
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(30000));
  EXPECT_EQ(holder.exitCode(), 0);
}

}  // namespace

// Another program holds the library's file with an exclusive lock at a start: the start waits a
// moment, says the file is in use and leaves it as it is; the next start has every song.
TEST_F(LibraryFilesProcessTest, ALibraryAnotherProgramHoldsIsLeftAsItIsAndToldToBeInUse) {
  const LibraryState before = StartWithNewSongs(QStringLiteral("before"), 5);
  ASSERT_EQ(before.songs.size(), 5);
  MakeScanFiles(QStringLiteral("held"), 3);

  const QString library = Data() + QStringLiteral("AllMusic2.db");
  QProcess holder;
  ASSERT_NO_FATAL_FAILURE(HoldExclusively(holder, library));
  const QStringList boxes = StartAndStop();
  ASSERT_NO_FATAL_FAILURE(LetGo(holder));

  EXPECT_EQ(boxes.filter(QStringLiteral("文件“%1”正被其他程序使用").arg(library)).size(), 1) << qPrintable(boxes.join(u'\n'));
  // The songs the scan found meanwhile are in this run's library only, and told so once.
  EXPECT_EQ(boxes.filter(QStringLiteral("未能保存到音乐库（文件正被其他程序使用）")).size(), 1) << qPrintable(boxes.join(u'\n'));
  EXPECT_EQ(Listed(boxes.filter(QStringLiteral("已损坏"))), "");
  EXPECT_EQ(Listed(KeptAside()), "");
  const LibraryState held = ReadLibraryState(Data());
  EXPECT_EQ(Listed(held.unsound), "");
  EXPECT_EQ(Listed(held.songs), Listed(before.songs));
  EXPECT_EQ(Listed(held.rows), Listed(before.rows));
  EXPECT_EQ(Listed(held.nodes), Listed(before.nodes));

  EXPECT_EQ(Listed(StartAndStop()), "");
  const LibraryState after = ReadLibraryState(Data());
  ExpectSound(after);
  EXPECT_EQ(after.songs.size(), 8);
  EXPECT_EQ(Listed(after.nodes), Listed(before.nodes));
}

// Another program holds the library's file at a start and lets it go while the start waits for
// it: the start reads the file as it is, tells nothing, and saves the new songs.
TEST_F(LibraryFilesProcessTest, ALibraryAnotherProgramLetsGoWhileTheStartWaitsIsReadAsItIs) {
  const LibraryState before = StartWithNewSongs(QStringLiteral("before"), 5);
  ASSERT_EQ(before.songs.size(), 5);
  MakeScanFiles(QStringLiteral("held"), 3);

  const QString library = Data() + QStringLiteral("AllMusic2.db");
  QProcess holder;
  ASSERT_NO_FATAL_FAILURE(HoldExclusively(holder, library));
  QFile::remove(TraceFilePathA());
  PlayerProcess player(m_program, {});
  ASSERT_TRUE(player.WaitForTrace(QFile::encodeName(library) + " is locked; waiting for it"));
  ASSERT_NO_FATAL_FAILURE(LetGo(holder));
  WaitForTheScanAndStop(player);

  EXPECT_EQ(Listed(player.LinesWith(QStringLiteral("MessageBox "))), "");
  EXPECT_EQ(Listed(KeptAside()), "");
  const LibraryState after = ReadLibraryState(Data());
  ExpectSound(after);
  EXPECT_EQ(after.songs.size(), 8);
  for (const QString& row : before.rows) EXPECT_TRUE(after.rows.contains(row)) << qPrintable(row);
  EXPECT_EQ(Listed(after.nodes), Listed(before.nodes));
}

// The tree's file missing, or damaged in one way or another: the tree is built as at a first
// start and the library's songs are offered to its lists; a damaged file is kept aside, named
// in a box, and the user's own lists come back from it where its rows can be read. A header
// whose page count alone is wrong is corrected, and the tree stays as it was.
TEST_F(LibraryFilesProcessTest, AMissingOrDamagedTreeFileGivesTheTreeBackWithTheUsersLists) {
  const LibraryState first = StartWithNewSongs(QStringLiteral("song"), 3);
  ASSERT_EQ(first.songs.size(), 3);
  const QString tree = Data() + QStringLiteral("Tree2.db");
  // The user's own list, and a song put into the list the tree comes with.
  const QString ownList = AnsiLiteral(QStringLiteral("旅行+我的列表"));
  ASSERT_EQ(ExecOn(tree, QStringLiteral("insert into TreeNode (Key, Id, Name, Condition, Edit, Type, IconId) values "
                                        "(%1, '', %2, '', 1, -1, 4); "
                                        "insert into TreeList (Key, Gid) values (%3, '%5'), (%3, '%6'), (%4, '%5');")
                           .arg(AnsiLiteral(QStringLiteral("我的列表+根结点")), AnsiLiteral(QStringLiteral("旅行")), ownList,
                                AnsiLiteral(QStringLiteral("默认列表+我的列表")), first.songs[0], first.songs[1])),
            0);
  const LibraryState withLists = ReadLibraryState(Data());
  ASSERT_EQ(withLists.rows.size(), first.rows.size() + 3);
  const QByteArray good = ReadFileBytes(tree);
  // The same file cut short after the pages of its tables, and with its index's page overwritten:
  // the rows themselves can still be read.
  const qsizetype pageSize = QueryColumn(tree, QStringLiteral("pragma page_size")).value(0).toLongLong();
  auto rootPage = [&](const char* name) {
    return QueryColumn(tree, QStringLiteral("select rootpage from sqlite_master where name = '%1'").arg(QLatin1String(name)))
        .value(0)
        .toLongLong();
  };
  const qsizetype tablesEnd = qMax(rootPage("TreeNode"), rootPage("TreeList")) * pageSize;
  ASSERT_LT(tablesEnd, good.size());
  QByteArray badIndex = good;
  badIndex.replace((rootPage("TreeListEntry") - 1) * pageSize, pageSize, QByteArray(pageSize, '\x5a'));
  // A header that claims some four billion pages (its count at offset 28, stamped valid).
  QByteArray hugeHeader = good;
  hugeHeader.replace(28, 4, QByteArray("\xff\xff\xff\xf0", 4));

  // A file whose every page reads, but for a header to correct, is no damaged one: no box, no
  // copy, and the tree it holds.
  enum Told { None, Damaged };
  const struct {
    const char* name;
    bool missing;
    QByteArray bytes;
    bool listsReadable;
    Told told;
  } damages[] = {{"missing", true, {}, false, None},
                 {"empty", false, QByteArray(), false, Damaged},
                 {"not a database", false, QByteArray(8192, 'x'), false, Damaged},
                 {"without a tree", false, DatabaseFileBytes(schema::TreeTables().join(QStringLiteral("; "))), false, Damaged},
                 {"another program's", false, DatabaseFileBytes(QStringLiteral("create table TreeNode (Id integer, Title text);")),
                  false, Damaged},
                 {"cut short", false, good.left(tablesEnd), true, Damaged},
                 {"a damaged index", false, badIndex, true, Damaged},
                 {"a header of four billion pages", false, hugeHeader, true, None}};
  QStringList keptSoFar;
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    ReplaceFile(tree, damage.missing ? nullptr : &damage.bytes);
    const QStringList boxes = StartAndStop();
    const LibraryState rebuilt = ReadLibraryState(Data());
    ExpectSound(rebuilt);
    EXPECT_EQ(Listed(rebuilt.songs), Listed(first.songs));
    const LibraryState& expected = damage.listsReadable ? withLists : first;
    EXPECT_EQ(Listed(rebuilt.nodes), Listed(expected.nodes));
    for (const QString& row : expected.rows) EXPECT_TRUE(rebuilt.rows.contains(row)) << qPrintable(row);
    if (damage.told == None) {
      EXPECT_EQ(Listed(boxes), "");
    } else {
      const QStringList told = boxes.filter(QStringLiteral("导航树文件已损坏"));
      ASSERT_EQ(told.size(), 1) << qPrintable(boxes.join(u'\n'));
      const QString kept = KeptName(told[0]);
      EXPECT_FALSE(keptSoFar.contains(kept)) << qPrintable(kept);
      keptSoFar << kept;
      EXPECT_EQ(ReadFileBytes(Data() + kept), damage.bytes) << qPrintable(kept);
    }
    EXPECT_EQ(Listed(KeptAside()), Listed(keptSoFar));

    // The tree made anew is the one the next start finds.
    EXPECT_EQ(Listed(StartAndStop()), "");
    const LibraryState later = ReadLibraryState(Data());
    ExpectSound(later);
    EXPECT_EQ(Listed(later.nodes), Listed(rebuilt.nodes));
    EXPECT_EQ(Listed(later.rows), Listed(rebuilt.rows));
    ReplaceFile(tree, &good);
  }
}

// A damaged file of the play statistics, of the songs played from outside the library or of the
// lyrics: a box names the copy kept aside, and the file is made anew.
TEST_F(LibraryFilesProcessTest, ADamagedFileBesideTheLibraryIsKeptAsideAndMadeAnew) {
  const LibraryState before = StartWithNewSongs(QStringLiteral("song"), 2);
  const struct {
    const char* file;
    const char* table;
    const char* told;
  } files[] = {{"MusicOperate2.db", "MusicOpt", "播放统计文件已损坏"},
               {"TempMusic2.db", "TempMusic", "播放记录文件已损坏"},
               {"Lyric2.db", "Lyrics", "歌词文件已损坏"}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    const QString path = Data() + QLatin1String(f.file);
    const QByteArray damaged(8192, 'x');
    ReplaceFile(path, &damaged);
    const QStringList boxes = StartAndStop();
    const QStringList told = boxes.filter(QString::fromUtf8(f.told));
    ASSERT_EQ(told.size(), 1) << qPrintable(boxes.join(u'\n'));
    EXPECT_EQ(ReadFileBytes(Data() + KeptName(told[0])), damaged);
    const LibraryState after = ReadLibraryState(Data());
    ExpectSound(after);
    EXPECT_EQ(Listed(after.songs), Listed(before.songs));
    EXPECT_EQ(Listed(after.rows), Listed(before.rows));
    EXPECT_EQ(Listed(after.nodes), Listed(before.nodes));
    EXPECT_EQ(QueryColumn(path, QStringLiteral("select count(*) from %1").arg(QLatin1String(f.table))),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(Listed(StartAndStop()), "");
  }
}

// A data file the start-up cannot write stops it with advice that fits: a permission for a file
// of the user's own, an attribute to clear for one that nobody, root included, may change.
class UnwritableDataFileProcessTest : public LibraryFilesProcessTest {
 protected:
  void ExpectRefusedWith(const QString& file, const QString& mend) {
    PlayerProcess refused(m_program, {});
    const QByteArray line = "cannot write " + QFile::encodeName(file);
    EXPECT_TRUE(refused.WaitForErrorOutput(line)) << refused.ErrorOutput().constData();
    refused.Kill();  // its box waits for an answer
    const QByteArray errors = refused.ErrorOutput();
    EXPECT_TRUE(errors.contains(mend.toUtf8())) << errors.constData();
    EXPECT_FALSE(errors.contains("chown")) << errors.constData();
  }
};

TEST_F(UnwritableDataFileProcessTest, AReadOnlyFileOfTheUsersOwnIsToldToBeGivenWritePermission) {
  RUN_TEST_AS(TestPrivilege::NormalUser);
  StartWithNewSongs(QStringLiteral("song"), 1);
  const QString library = Data() + QStringLiteral("AllMusic2.db");
  ASSERT_EQ(::chmod(QFile::encodeName(library).constData(), 0444), 0);
  ExpectRefusedWith(library, QStringLiteral("chmod u+w \"%1\"").arg(library));
  ::chmod(QFile::encodeName(library).constData(), 0644);
}

TEST_F(UnwritableDataFileProcessTest, AnUnchangeableFileIsToldToHaveItsAttributeCleared) {
  RUN_TEST_AS(TestPrivilege::Root);
  StartWithNewSongs(QStringLiteral("song"), 1);
  const QString library = Data() + QStringLiteral("AllMusic2.db");
  UnchangeableFile unchangeable(library);
  if (!unchangeable.Set()) GTEST_SKIP() << "this file system or user cannot set the immutable attribute";
  ExpectRefusedWith(library, QStringLiteral("chattr -i -a \"%1\"").arg(library));
}

}  // namespace
