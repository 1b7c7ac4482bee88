// Groups of song additions: one transaction under the library lock, free again afterwards.

#include "LibraryTestEnv.h"
#include "ScanFixtures.h"
#include "ScanTestController.h"

#include "core/VTConf.h"
#include "media/LibraryBatch.h"
#include "media/LibraryLock.h"
#include "media/LocalFileAdder.h"
#include "media/VTSqlite.h"

#include <QFileInfo>
#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class LibraryBatchTest : public LibraryTest {
 protected:
  LibraryBatchTest() {
    InstallDefaultTree();
    StartUp();
  }
  // Whether another thread could take the library lock now.
  bool LockFreeForOthers() {
    return std::async(std::launch::async, [this] {
             if (!Data().try_lock()) return false;
             Data().unlock();
             return true;
           }).get();
  }
  // From now on each commit on `db` fails, and so does every write after it (false: as before).
  static void FailWrites(sqlite3* db, bool fail) {
    sqlite3_commit_hook(db, fail ? +[](void*) { return 1; } : nullptr, nullptr);
    ASSERT_EQ(sqlite3_exec(db, fail ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  // From now on only the commits on `db` that `allowed` picks (counted from 1) go through, the
  // others are rolled back, as on a disk whose room comes and goes; nullptr: all go through.
  static void AllowCommits(sqlite3* db, std::function<bool(int commit)>* allowed) {
    static int commits = 0;
    commits = 0;
    sqlite3_commit_hook(db, allowed ? +[](void* pick) {
      return (*static_cast<std::function<bool(int)>*>(pick))(++commits) ? 0 : 1;
    } : nullptr, allowed);
  }
  // Every saved song has a row in a list, once the next start has given the marked ones theirs.
  void ExpectEverySavedSongInAListAfterARestart(const QStringList& saved) {
    Restart();
    const QStringList rows = ListRowGids();
    for (const QString& gid : saved) EXPECT_TRUE(rows.contains(gid)) << "a song saved without its list rows or their mark: " << qPrintable(gid);
  }
  int Rows() { return static_cast<int>(SongGids().size()); }
  QStringList SongGids() { return RawColumn(QStringLiteral("AllMusic2.db"), QStringLiteral("SELECT Gid FROM AllMusic")); }
  QStringList ListRowGids() { return RawColumn(QStringLiteral("Tree2.db"), QStringLiteral("SELECT Gid FROM TreeList")); }
  // A new song file, added with today's date and offered to the lists (as a later start's
  // scan adds it), inside the batch's group.
  IMedia* AddNew(CLibraryBatch& batch, const QString& name) {
    const QString path = MusicPath() + name + QStringLiteral(".mp3");
    if (!MakeSizedFile(path, kMusicSize)) return nullptr;
    batch.Open();
    IMedia* song = AddLocalFileToLibrary(Data(), path, 0, 1, nullptr);
    batch.Note(song);
    return song;
  }
};

TEST_F(LibraryBatchTest, AdditionsOfAGroupAreCommittedTogether) {
  CLibraryBatch batch(Data(), std::chrono::hours(1));
  for (int i = 0; i < 3; ++i) {
    const QString path = MusicPath() + QStringLiteral("song%1.mp3").arg(i);
    ASSERT_TRUE(MakeSizedFile(path, kMusicSize));
    batch.Open();
    batch.Note(AddLocalFileToLibrary(Data(), path, 0, 0, nullptr));
    batch.CommitIfDue();
  }
  EXPECT_TRUE(batch.IsOpen());
  EXPECT_FALSE(LockFreeForOthers());
  EXPECT_EQ(Rows(), 0);  // not committed yet

  batch.Commit();
  EXPECT_FALSE(batch.IsOpen());
  EXPECT_TRUE(LockFreeForOthers());
  EXPECT_EQ(Rows(), 3);
}

TEST_F(LibraryBatchTest, GroupEndsWhenItsWindowHasPassed) {
  CLibraryBatch batch(Data(), std::chrono::milliseconds(0));
  batch.Open();
  EXPECT_TRUE(batch.IsOpen());
  batch.CommitIfDue();
  EXPECT_FALSE(batch.IsOpen());
  EXPECT_TRUE(LockFreeForOthers());
}

// A slow disk must not hold up the user-interface thread: a group's commit only hands its
// pages to the system, and the journals are written through to the disk with the lock free.
TEST_F(LibraryBatchTest, AGroupReachesTheDiskWithTheLibraryLockFree) {
  QStringList synced;  // on the batch's sync thread, read after WaitForDisk
  bool lockFree = true;
  {
    CLibraryBatch batch(Data(), std::chrono::hours(1), [&](const QByteArray& path) {
      synced << QFileInfo(QString::fromUtf8(path)).fileName();
      lockFree = lockFree && LockFreeForOthers();
      CVTSqlite::SyncJournal(path);
    });
    ASSERT_NE(AddNew(batch, QStringLiteral("a")), nullptr);
    batch.WaitForDisk();
    EXPECT_TRUE(synced.isEmpty());
    batch.Commit();
    batch.WaitForDisk();
    EXPECT_EQ(synced, (QStringList{QStringLiteral("AllMusic2.db"), QStringLiteral("Tree2.db")}));
    EXPECT_TRUE(lockFree);
  }
  // Every other writer still syncs at each commit.
  for (CVTSqlite* db : {CVTConf::GetInstance()->GetAllMusicDb(), CVTConf::GetInstance()->GetTreeDb()}) {
    QString mode;
    db->Exec(QStringLiteral("PRAGMA synchronous"), [](void* out, int, char** values, char**) {
      *static_cast<QString*>(out) = QString::fromLatin1(values[0]);
      return 0;
    }, &mode);
    EXPECT_EQ(mode, QStringLiteral("2"));  // FULL
  }
  EXPECT_EQ(Rows(), 1);
}

// Nor may it hold up the scan: the next groups go on while a sync is under way, and the batch's
// end waits until every group is on the disk.
TEST_F(LibraryBatchTest, GroupsGoOnWhileTheDiskIsBusyAndTheEndWaitsForIt) {
  std::promise<void> diskReady;
  const std::shared_future<void> ready = diskReady.get_future().share();
  std::mutex lock;
  QStringList synced, syncedWhenEnded;
  std::future<void> end;
  {
    auto batch = std::make_unique<CLibraryBatch>(Data(), std::chrono::hours(1), [&](const QByteArray& path) {
      ready.wait();
      CVTSqlite::SyncJournal(path);
      std::lock_guard<std::mutex> guard(lock);
      synced << QFileInfo(QString::fromUtf8(path)).fileName();
    });
    ASSERT_NE(AddNew(*batch, QStringLiteral("a")), nullptr);
    batch->Commit();  // its sync waits for the disk
    ASSERT_NE(AddNew(*batch, QStringLiteral("b")), nullptr);
    batch->Commit();
    EXPECT_EQ(Rows(), 2);  // both groups committed meanwhile
    {
      std::lock_guard<std::mutex> guard(lock);
      EXPECT_TRUE(synced.isEmpty());
    }
    end = std::async(std::launch::async, [&] {
      batch.reset();
      std::lock_guard<std::mutex> guard(lock);
      syncedWhenEnded = synced;
    });
    diskReady.set_value();
    end.get();
  }
  // One sync may cover both groups of a database.
  EXPECT_TRUE(syncedWhenEnded.contains(QStringLiteral("AllMusic2.db")));
  EXPECT_TRUE(syncedWhenEnded.contains(QStringLiteral("Tree2.db")));
}

// The user-interface thread waits for one song's filing, not for a whole group.
TEST_F(LibraryBatchTest, AGroupEndsAsSoonAsTheUserInterfaceThreadWaitsForTheLibrary) {
  EnsureCoreApplication();
  std::promise<void> opened;
  std::thread scan([&] {
    CLibraryBatch batch(Data(), std::chrono::hours(1));
    AddNew(batch, QStringLiteral("a"));
    opened.set_value();
    while (!batch.CommitIfDue()) std::this_thread::yield();
  });
  opened.get_future().wait();
  {
    std::lock_guard<CVTMediaData> hold(Data());
    EXPECT_EQ(Rows(), 1);  // committed before the lock was left
  }
  scan.join();
}

TEST(LibraryLock, TheUserInterfaceThreadHasItBeforeAWorkerThatWaitsToo) {
  EnsureCoreApplication();
  CLibraryLock lock;
  std::mutex orderLock;
  QStringList order;
  std::promise<void> held;
  std::atomic<bool> letGo{false};
  std::thread holder([&] {
    lock.lock();
    held.set_value();
    while (!letGo) std::this_thread::yield();
    lock.lock();  // again, while the user-interface thread waits: at once
    lock.unlock();
    lock.unlock();
  });
  held.get_future().wait();
  std::thread worker([&] {
    while (!lock.UserInterfaceWaits()) std::this_thread::yield();
    letGo = true;
    std::lock_guard<CLibraryLock> hold(lock);
    std::lock_guard<std::mutex> guard(orderLock);
    order << QStringLiteral("worker");
  });
  {
    std::lock_guard<CLibraryLock> hold(lock);
    std::lock_guard<std::mutex> guard(orderLock);
    order << QStringLiteral("user interface");
  }
  worker.join();
  holder.join();
  EXPECT_EQ(order, (QStringList{QStringLiteral("user interface"), QStringLiteral("worker")}));
}

TEST_F(LibraryBatchTest, AKillInTheMiddleOfAGroupLeavesNoListRowWithoutItsSong) {
  {
    CLibraryBatch batch(Data(), std::chrono::hours(1));
    ASSERT_NE(AddNew(batch, QStringLiteral("kept")), nullptr);
  }
  const QStringList before = SongGids();
  ASSERT_EQ(before.size(), 1);
  ASSERT_TRUE(ListRowGids().contains(before.first())) << "a dated new song has list rows";

  CVTConf::GetInstance()->CloseDatabases();  // no connection may cross the fork
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The scanning process dies (kill -9) with its group open.
    CVTConf::GetInstance()->OpenDatabases();
    CLibraryBatch batch(Data(), std::chrono::hours(1));
    for (int i = 0; i < 3; ++i) AddNew(batch, QStringLiteral("lost%1").arg(i));
    raise(SIGKILL);
    _exit(2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  Restart();
  EXPECT_EQ(SongGids(), before);
  const QStringList songs = SongGids();
  for (const QString& gid : ListRowGids()) EXPECT_TRUE(songs.contains(gid)) << "a list row of a song never saved: " << qPrintable(gid);
}

// The songs' commit fails after the list rows' (a full disk that still had room for the tree's
// journal): the songs that cannot be saved on their own either take their list rows with them.
TEST_F(LibraryBatchTest, AFailedCommitOfTheSongsLeavesNoListRowWithoutItsSong) {
  sqlite3* songs = CVTConf::GetInstance()->GetAllMusicDb()->Handle();
  {
    CLibraryBatch batch(Data(), std::chrono::hours(1));
    for (int i = 0; i < 3; ++i) ASSERT_NE(AddNew(batch, QStringLiteral("refused%1").arg(i)), nullptr);
    FailWrites(songs, true);
    batch.Commit();
    EXPECT_EQ(batch.UnsavedSongs(), 3);
  }
  FailWrites(songs, false);
  EXPECT_TRUE(SongGids().isEmpty());
  EXPECT_TRUE(ListRowGids().isEmpty());
}

// The list rows' commit fails after the songs' (the tree's file could not be written): the songs
// are saved, and the next start gives them their rows.
TEST_F(LibraryBatchTest, SongsWhoseListRowsCouldNotBeCommittedGetThemAtTheNextStart) {
  sqlite3* tree = CVTConf::GetInstance()->GetTreeDb()->Handle();
  {
    CLibraryBatch batch(Data(), std::chrono::hours(1));
    for (int i = 0; i < 3; ++i) ASSERT_NE(AddNew(batch, QStringLiteral("rowless%1").arg(i)), nullptr);
    FailWrites(tree, true);
    batch.Commit();
    EXPECT_EQ(batch.UnsavedSongs(), 0);
  }
  FailWrites(tree, false);
  const QStringList songs = SongGids();
  ASSERT_EQ(songs.size(), 3);
  EXPECT_TRUE(ListRowGids().isEmpty());

  Restart();
  const QStringList rows = ListRowGids();
  for (const QString& gid : songs) EXPECT_EQ(rows.count(gid), 1) << qPrintable(gid);
  EXPECT_EQ(rows.size(), songs.size());
}

// The songs' commit fails and each song is written again on its own while room comes and goes
// (a journal whose room is taken again): a song saved so is saved with the mark that gives it
// the list rows the tree could not take.
TEST_F(LibraryBatchTest, ASongSavedOnItsOwnAfterAFailedCommitIsSavedWithTheMarkOfItsListRows) {
  sqlite3* songs = CVTConf::GetInstance()->GetAllMusicDb()->Handle();
  sqlite3* tree = CVTConf::GetInstance()->GetTreeDb()->Handle();
  std::function<bool(int)> second = [](int commit) { return commit == 2; };
  {
    CLibraryBatch batch(Data(), std::chrono::hours(1));
    for (int i = 0; i < 3; ++i) ASSERT_NE(AddNew(batch, QStringLiteral("alone%1").arg(i)), nullptr);
    AllowCommits(songs, &second);
    FailWrites(tree, true);
    batch.Commit();
    EXPECT_EQ(batch.UnsavedSongs(), 2);
  }
  AllowCommits(songs, nullptr);
  FailWrites(tree, false);
  const QStringList saved = SongGids();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_TRUE(ListRowGids().isEmpty());
  ExpectEverySavedSongInAListAfterARestart(saved);
}

// SQLite rolls the group's transaction back on its own at a failure inside it (a full disk): the
// songs filed after it are not committed one by one outside the group, without their mark; the
// group's commit saves what it can, each song with its mark.
TEST_F(LibraryBatchTest, AGroupThatSqliteRolledBackSavesNoSongWithoutItsMark) {
  sqlite3* songs = CVTConf::GetInstance()->GetAllMusicDb()->Handle();
  sqlite3* tree = CVTConf::GetInstance()->GetTreeDb()->Handle();
  std::function<bool(int)> firstTwo = [](int commit) { return commit <= 2; };
  {
    CLibraryBatch batch(Data(), std::chrono::hours(1));
    ASSERT_NE(AddNew(batch, QStringLiteral("before")), nullptr);
    ASSERT_EQ(sqlite3_exec(songs, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    AllowCommits(songs, &firstTwo);
    for (int i = 0; i < 2; ++i) ASSERT_NE(AddNew(batch, QStringLiteral("after%1").arg(i)), nullptr);
    FailWrites(tree, true);
    batch.Commit();
  }
  AllowCommits(songs, nullptr);
  FailWrites(tree, false);
  const QStringList saved = SongGids();
  ASSERT_EQ(saved.size(), 2);
  ExpectEverySavedSongInAListAfterARestart(saved);
}

}  // namespace
