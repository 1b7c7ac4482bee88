// The player as a process on a small disk of the test's own against data files with a damaged
// page inside a file that opens: the start finds it, keeps the file aside and makes it anew with
// what of it still reads (the user's lists in their order); the repair holds until its result is
// saved, whether the start is killed meanwhile or the disk is nearly full; and a first start
// killed while it makes its files leaves nothing that a later start takes for a damaged file.

#include "PlayerProcessFixture.h"

#include "common/FullDisk.h"
#include "common/TestPrivileges.h"
#include "core/Trace.h"
#include "media/LibrarySchema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

namespace {

constexpr int kSongs = 150;
const QString kOwnList = QStringLiteral("播放列表1");
const QString kOwnListKey = QStringLiteral("播放列表1+我的列表");
const QString kDefaultListKey = QStringLiteral("默认列表+我的列表");

class DataFileRepairProcessTest : public PlayerProcessFixture {
 protected:
  // The program folder on a small disk of its own; false (the test skips) where none can be had.
  // After RUN_TEST_AS, which gives the test a mount namespace of its own.
  bool OnASmallDisk(const QString& folder = QStringLiteral("program/")) {
    if (!m_disk) m_disk = std::make_unique<FullDisk>(16);
    if (!m_disk->Unavailable().isEmpty()) return false;
    LayOutProgram(m_disk->Path() + folder);
    return true;
  }
  // A start to its scan's end, then a stop: the boxes it showed.
  QStringList StartAndStop() {
    QFile::remove(TraceFilePathA());
    PlayerProcess player(m_program, {});
    WaitForTheScanAndStop(player);
    return player.LinesWith(QStringLiteral("MessageBox "));
  }
  // A start killed (kill -9) where it makes `file` anew: its new file's tables made, nothing of
  // what it is to hold saved yet (and a damaged file kept aside before).
  void KillWhileMaking(const QString& file) {
    QFile::remove(TraceFilePathA());
    PlayerProcess player(m_program, {}, {{QStringLiteral("SONVIA_TEST_PAUSE_MAKING"), file}});
    ASSERT_TRUE(player.WaitForTrace("library: making " + file.toUtf8() + ", paused", 120000))
        << ReadFileBytes(TraceFilePathA()).constData();
    player.Kill();
  }
  // A library of `count` scanned songs: their Gids.
  QStringList MakeLibrary(int count) {
    WriteConfig(2, 1, true);
    for (int i = 0; i < count; ++i) MakeScanFile(QStringLiteral("song%1").arg(i, 3, 10, QChar(u'0')));
    StartAndStop();
    QStringList songs = LibraryKeys();
    std::sort(songs.begin(), songs.end());
    return songs;
  }
  // The user's play list beside the default one, and songs in both, in an order of the user's
  // that no key of theirs gives: the orders, for `OwnList()` and `DefaultList()`.
  void MakeUserLists(const QStringList& songs) {
    QString statements = QStringLiteral("insert into TreeNode (Key, Id, Name, Condition, Edit, Type, IconId) values "
                                         "(%1, '', %2, '', 1, -1, 4);")
                             .arg(AnsiLiteral(QStringLiteral("我的列表+根结点")), AnsiLiteral(kOwnList));
    m_ownOrder.clear();
    m_defaultOrder.clear();
    for (int i = 0; i < 10; ++i) m_ownOrder << songs[(37 * i + 11) % songs.size()];
    for (int i = 0; i < 20; ++i) m_defaultOrder << songs[(53 * i + 29) % songs.size()];
    for (const QString& gid : m_ownOrder)
      statements += QStringLiteral("insert into TreeList (Key, Gid) values (%1, '%2');").arg(AnsiLiteral(kOwnListKey), gid);
    for (const QString& gid : m_defaultOrder)
      statements += QStringLiteral("insert into TreeList (Key, Gid) values (%1, '%2');").arg(AnsiLiteral(kDefaultListKey), gid);
    ASSERT_EQ(ExecOn(Tree(), statements), 0);
    ASSERT_EQ(ListSongs(kOwnListKey), m_ownOrder);
  }
  // A library of kSongs songs with the user's lists, the tree's journal folded into its file: the
  // tree file's bytes.
  QByteArray MakeLibraryWithUserLists() {
    m_songs = MakeLibrary(kSongs);
    EXPECT_EQ(m_songs.size(), kSongs);
    MakeUserLists(m_songs);
    EXPECT_TRUE(FoldJournal(Tree()));
    return ReadFileBytes(Tree());
  }
  // The songs of a list in the order its rows give them back.
  QStringList ListSongs(const QString& key) const {
    return QueryColumn(Tree(), QStringLiteral("select Gid from TreeList where Key = %1 order by rowid").arg(AnsiLiteral(key)));
  }
  // The user's lists hold their songs in the user's order.
  void ExpectTheUsersLists() const {
    EXPECT_EQ(ListSongs(kOwnListKey), m_ownOrder);
    EXPECT_EQ(ListSongs(kDefaultListKey), m_defaultOrder);
  }
  static void ExpectSound(const LibraryState& state) {
    EXPECT_EQ(Listed(state.unsound), "") << "databases that do not check out";
    EXPECT_EQ(Listed(state.orphans), "") << "list rows without their songs";
    EXPECT_EQ(Listed(state.SongsOutsideTheAddedList()), "") << "songs without their list rows";
  }
  // The one box of `boxes` that begins with `told`, and the name of the copy it says was kept.
  static QString KeptNameIn(const QStringList& boxes, const QString& told) {
    const QStringList found = boxes.filter(QStringLiteral("MessageBox ") + told);
    EXPECT_EQ(found.size(), 1) << Listed(boxes);
    static const QRegularExpression kept(QStringLiteral("已另存为“([^”]+)”"));
    return found.isEmpty() ? QString() : kept.match(found[0]).captured(1);
  }
  // Rows a page of a table or index holds (of the file as it is).
  static int CellsOn(const QString& path, qint64 page) {
    return QueryColumn(path, QStringLiteral("select ncell from dbstat where pageno = %1").arg(page)).value(0).toInt();
  }
  QString Tree() const { return Data() + schema::kTreeFile; }
  void RemoveKeptCopies() {
    for (const QString& name : KeptAside()) QFile::remove(Data() + name);
  }

  std::unique_ptr<FullDisk> m_disk;
  QStringList m_songs;
  QStringList m_ownOrder, m_defaultOrder;
};

// One zeroed leaf of the library, of the play statistics, of the lyrics: the start tells of the
// damage, keeps the file as it was, and its new file holds every row of the other pages; the
// songs of the zeroed page come back through the scan, the others keep their own time of adding.
TEST_F(DataFileRepairProcessTest, AZeroedPageInAFileThatOpensIsFoundAndTheRowsThatStillReadStay) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  if (!OnASmallDisk()) GTEST_SKIP() << qPrintable(m_disk->Unavailable());
  const QStringList songs = MakeLibrary(kSongs);
  ASSERT_EQ(songs.size(), kSongs);
  // Marks of what each file held before: a time of adding no song added now has, plays, lyrics.
  ASSERT_EQ(ExecOn(Data() + schema::kAllMusicFile, QStringLiteral("update AllMusic set AddTime = '2001-02-03 04:05:06'")), 0);
  QString plays, lyrics;
  for (const QString& gid : songs) {
    plays += QStringLiteral("insert into MusicOpt values ('%1', 1, 7, 2024, 5, 6, 7, 8);").arg(gid);
    lyrics += QStringLiteral("insert into Lyrics values ('%1', '[00:01.00]%2');").arg(gid, QString(300, u'x'));
  }
  // Plays of songs played from elsewhere too, so that the plays take some pages.
  for (int i = 0; i < 2 * kSongs; ++i)
    plays += QStringLiteral("insert into MusicOpt values ('played%1', 1, 7, 2024, 5, 6, 7, 8);").arg(i);
  ASSERT_EQ(ExecOn(Data() + schema::kMusicOptFile, plays), 0);
  ASSERT_EQ(ExecOn(Data() + schema::kLyricFile, lyrics), 0);

  const struct {
    QString file;
    const char* table;
    QString told;
    const char* held;  // what of the file a row of the test's own is
  } files[] = {{schema::kAllMusicFile, "AllMusic", QStringLiteral("音乐库文件已损坏"),
                "select Gid from AllMusic where AddTime = '2001-02-03 04:05:06'"},
               {schema::kMusicOptFile, "MusicOpt", QStringLiteral("播放统计文件已损坏"), "select Gid from MusicOpt where Totle = 7"},
               {schema::kLyricFile, "Lyrics", QStringLiteral("歌词文件已损坏"), "select Gid from Lyrics where length(Lrc) = 310"}};
  for (const auto& f : files) {
    SCOPED_TRACE(qPrintable(f.file));
    const QString path = Data() + f.file;
    const QStringList before = QueryColumn(path, QLatin1String(f.held));
    ASSERT_GE(before.size(), kSongs);
    const QList<qint64> leaves = LeafPagesOf(path, QLatin1String(f.table));
    ASSERT_GE(leaves.size(), 3);
    const qint64 page = leaves[leaves.size() / 2];
    const int lost = CellsOn(path, page);
    ASSERT_GT(lost, 0);
    const QByteArray damaged = ZeroPage(path, page);
    ASSERT_FALSE(damaged.isEmpty());

    const QString kept = KeptNameIn(StartAndStop(), f.told);
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(ReadFileBytes(Data() + kept), damaged);
    const LibraryState state = ReadLibraryState(Data());
    ExpectSound(state);
    EXPECT_EQ(state.songs, songs);
    const QStringList after = QueryColumn(path, QLatin1String(f.held));
    EXPECT_EQ(after.size(), before.size() - lost);
    for (const QString& gid : after) EXPECT_TRUE(before.contains(gid)) << qPrintable(gid);

    EXPECT_EQ(Listed(StartAndStop()), "");
    EXPECT_EQ(QueryColumn(path, QLatin1String(f.held)), after);
    EXPECT_EQ(Listed(KeptAside()), Listed({kept}));
    RemoveKeptCopies();
  }
}

// A zeroed page of the list rows (one that holds none of the user's own), or of their index: the
// tree is built anew with the user's lists, each with its songs in the user's order, and the
// songs scanned in the same start get their rows.
TEST_F(DataFileRepairProcessTest, AZeroedPageOfTheListsGivesTheUsersListsBackInTheirOrder) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  if (!OnASmallDisk()) GTEST_SKIP() << qPrintable(m_disk->Unavailable());
  const QByteArray good = MakeLibraryWithUserLists();
  ASSERT_FALSE(HasFailure());
  const QList<qint64> rowPages = LeafPagesOf(Tree(), QStringLiteral("TreeList"));
  const QList<qint64> indexPages = LeafPagesOf(Tree(), QStringLiteral("TreeListEntry"));
  ASSERT_GE(rowPages.size(), 2);
  ASSERT_GE(indexPages.size(), 2);

  int scanned = 0;
  const struct {
    const char* name;
    qint64 page;
  } damages[] = {{"rows", rowPages.first()}, {"index", indexPages[indexPages.size() / 2]}};
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    ASSERT_TRUE(ReplaceDatabaseFile(Tree(), good));
    const QByteArray damaged = ZeroPage(Tree(), damage.page);
    ASSERT_FALSE(damaged.isEmpty());
    for (int i = 0; i < 20; ++i) MakeScanFile(QStringLiteral("%1-%2").arg(QLatin1String(damage.name)).arg(i));
    scanned += 20;

    const QString kept = KeptNameIn(StartAndStop(), QStringLiteral("导航树文件已损坏"));
    EXPECT_EQ(ReadFileBytes(Data() + kept), damaged);
    const LibraryState state = ReadLibraryState(Data());
    ExpectSound(state);
    EXPECT_EQ(state.songs.size(), kSongs + scanned);
    EXPECT_TRUE(state.nodes.contains(QStringLiteral("我的列表+根结点|") + kOwnList));
    ExpectTheUsersLists();
    EXPECT_EQ(QueryColumn(Data() + schema::kAllMusicFile, QStringLiteral("select count(*) from PendingListRows")),
              QStringList{QStringLiteral("0")});

    EXPECT_EQ(Listed(StartAndStop()), "");
    ExpectTheUsersLists();
    RemoveKeptCopies();
  }
}

// A start killed after it kept a damaged file aside and before the new one took its place: the
// file is still the damaged one beside its one copy, and the next start repairs it from that
// copy, not from what the killed start had begun.
TEST_F(DataFileRepairProcessTest, AStartKilledDuringARepairLeavesItToTheNextStart) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  if (!OnASmallDisk()) GTEST_SKIP() << qPrintable(m_disk->Unavailable());
  MakeLibraryWithUserLists();
  ASSERT_FALSE(HasFailure());
  const struct {
    QString file;
    QString table;
    QString told;
  } files[] = {{schema::kTreeFile, QStringLiteral("TreeListEntry"), QStringLiteral("导航树文件已损坏")},
               {schema::kAllMusicFile, QStringLiteral("AllMusic"), QStringLiteral("音乐库文件已损坏")}};
  for (const auto& f : files) {
    SCOPED_TRACE(qPrintable(f.file));
    const QString path = Data() + f.file;
    const QList<qint64> leaves = LeafPagesOf(path, f.table);
    ASSERT_GE(leaves.size(), 2);
    const QByteArray damaged = ZeroPage(path, leaves[leaves.size() / 2]);
    ASSERT_FALSE(damaged.isEmpty());

    KillWhileMaking(f.file);
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".new")));
    EXPECT_EQ(ReadFileBytes(path), damaged);
    const QStringList keptByTheKilledStart = KeptAside();
    ASSERT_EQ(keptByTheKilledStart.size(), 1);
    EXPECT_EQ(ReadFileBytes(Data() + keptByTheKilledStart[0]), damaged);

    const QString kept = KeptNameIn(StartAndStop(), f.told);
    EXPECT_EQ(kept, keptByTheKilledStart[0]);
    EXPECT_EQ(Listed(KeptAside()), Listed(keptByTheKilledStart));
    EXPECT_EQ(ReadFileBytes(Data() + kept), damaged);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".new")));
    const LibraryState state = ReadLibraryState(Data());
    ExpectSound(state);
    EXPECT_EQ(state.songs, m_songs);
    ExpectTheUsersLists();
    RemoveKeptCopies();
  }
}

// A damaged tree file on a disk with 160 or 220 KB free: the box says the lists are back only
// where the new tree was saved; where it could not be, it says so, and the next start with room
// saves them from the copy kept aside.
TEST_F(DataFileRepairProcessTest, ARepairOnANearlyFullDiskSaysTheListsAreBackOnlyOnceSaved) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  if (!OnASmallDisk()) GTEST_SKIP() << qPrintable(m_disk->Unavailable());
  const QByteArray good = MakeLibraryWithUserLists();
  ASSERT_FALSE(HasFailure());
  for (const qint64 room : {qint64(160 * 1024), qint64(220 * 1024)}) {
    SCOPED_TRACE(room);
    ASSERT_TRUE(ReplaceDatabaseFile(Tree(), good));
    const QList<qint64> leaves = LeafPagesOf(Tree(), QStringLiteral("TreeListEntry"));
    ASSERT_GE(leaves.size(), 2);
    const QByteArray damaged = ZeroPage(Tree(), leaves[leaves.size() / 2]);
    ASSERT_FALSE(damaged.isEmpty());
    ASSERT_TRUE(m_disk->FillLeaving(room));

    const QStringList boxes = StartAndStop();
    const QString kept = KeptNameIn(boxes, QStringLiteral("导航树文件已损坏"));
    EXPECT_EQ(ReadFileBytes(Data() + kept), damaged);
    const QString told = boxes.filter(QStringLiteral("导航树文件已损坏")).value(0);
    if (told.contains(QStringLiteral("已经放回"))) {
      ExpectTheUsersLists();
    } else {
      EXPECT_TRUE(told.contains(QStringLiteral("未能保存（磁盘已满）"))) << qPrintable(told);
      EXPECT_EQ(ReadFileBytes(Tree()), damaged);
    }

    m_disk->Free();
    const QStringList later = StartAndStop();
    EXPECT_EQ(later.filter(QStringLiteral("已经放回")).size(), told.contains(QStringLiteral("已经放回")) ? 0 : 1)
        << Listed(later);
    const LibraryState state = ReadLibraryState(Data());
    ExpectSound(state);
    EXPECT_EQ(state.songs, m_songs);
    ExpectTheUsersLists();
    EXPECT_EQ(Listed(KeptAside()), Listed({kept}));
    RemoveKeptCopies();
  }
}

// A first start killed while it makes one of its files: the next start makes it anew without a
// box and keeps no copy, and the library it scans is whole.
TEST_F(DataFileRepairProcessTest, AFirstStartKilledWhileItMakesItsFilesLeavesNothingForABox) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  int files = 0;
  for (const schema::DataFile& file : schema::DataFiles()) {
    SCOPED_TRACE(qPrintable(file.name));
    if (!OnASmallDisk(QStringLiteral("program-%1/").arg(file.name))) GTEST_SKIP() << qPrintable(m_disk->Unavailable());
    WriteConfig(2, 1, true);
    for (int i = 0; i < 3; ++i) MakeScanFile(QStringLiteral("first%1").arg(files++));
    KillWhileMaking(file.name);
    // What the killed start was making stands beside the place it was making it for.
    EXPECT_TRUE(QFile::exists(Data() + file.name + QStringLiteral(".new")));
    EXPECT_FALSE(QFile::exists(Data() + file.name));

    EXPECT_EQ(Listed(StartAndStop()), "");
    EXPECT_EQ(Listed(KeptAside()), "");
    EXPECT_FALSE(QFile::exists(Data() + file.name + QStringLiteral(".new")));
    const LibraryState state = ReadLibraryState(Data());
    ExpectSound(state);
    EXPECT_EQ(state.songs.size(), files);
    for (const schema::DataFile& made : schema::DataFiles()) EXPECT_TRUE(QFile::exists(Data() + made.name)) << qPrintable(made.name);
  }
}

}  // namespace
