#pragma once
// Groups the library writes of a run of additions into transactions of a few milliseconds,
// so that a scan pays one durable commit per group instead of one per song and per list row.
// While a group is open its thread holds the library lock, so the user-interface thread waits
// at most one group's time for the library (a few milliseconds, well within a frame; a group
// ends early when that thread waits), and the thread must not wait for the user-interface
// thread (a sent call) until it has committed.
// The group's commit only hands its pages to the system under the lock; they are written
// through to the disk (the journals synced, and checkpointed when they have grown long) on a
// thread of the batch's own while the next groups go on, so that a slow disk holds up neither
// the user-interface thread nor the scan; a batch that ends waits until every group it
// committed is on the disk.
//
// A group is one transaction on the song table and one on the tree's list rows (the databases
// are separate files: SQLite cannot commit them as one). The songs are committed first, with a
// mark of the rows they take (schema::kPendingListRows) in the same transaction, and the list
// rows after them; the mark goes once the list rows are committed. A kill between the two
// commits, or list rows that cannot be committed, leave saved songs without their list rows but
// with the mark, and the next start gives them their rows (CVTMediaData::RestorePendingListRows);
// no song is saved without its mark, and no list row stands without its song. A group whose
// transaction SQLite rolled back on its own (a failure inside it) writes nothing more until its
// commit (CVTSqlite::GroupLost), which saves its songs one by one, each with its mark.
//
// Threading: one batch belongs to one thread.

#include "media/JournalSync.h"

#include <QByteArray>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class CVTMediaData;
class CVTTransaction;
class IMedia;

class CLibraryBatch {
 public:
  // Writes a database's journal (its file path, UTF-8) through to the disk.
  using SyncJournal = std::function<void(const QByteArray& databasePath)>;
  // `sync` (tests watch it) defaults to CVTSqlite::SyncJournal; a journal that grew long is then
  // checkpointed (CVTSqlite::CheckpointJournal).
  explicit CLibraryBatch(CVTMediaData& data, std::chrono::milliseconds window = std::chrono::milliseconds(4),
                         SyncJournal sync = {});
  // Commits what is open and waits until it is on the disk.
  ~CLibraryBatch();
  CLibraryBatch(const CLibraryBatch&) = delete;
  CLibraryBatch& operator=(const CLibraryBatch&) = delete;

  // Opens a group unless one is open: takes the library lock and begins the transactions
  // (none on a database that is not open; the lock is held all the same).
  void Open();
  // A song filed during the group: should the commit fail, its row is written again alone.
  void Note(IMedia* song);
  // Commits once the group has been open for the window, or at once when the user-interface
  // thread waits for the library lock; true when it committed.
  bool CommitIfDue();
  // Commits the open group and releases the lock, leaving it free for a moment. When the songs'
  // commit fails, each noted song's row is written again on its own, with its mark; the list
  // rows of songs that are still not saved are taken out of the group before its list rows are
  // committed. The group reaches the disk afterwards (WaitForDisk).
  void Commit();
  // Returns once every group committed so far is on the disk.
  void WaitForDisk();
  bool IsOpen() const { return m_open; }
  // How many groups were committed so far.
  int Commits() const { return m_commits; }
  // The songs filed so far whose rows could not be written (a full disk, a failing drive):
  // they are in the library of this run only.
  int UnsavedSongs() const { return m_unsaved; }

 private:
  // Commits the group's songs with their mark (its rowid joins `marks`): false when they were
  // not saved, the group rolled back.
  bool CommitSongs(std::vector<qint64>& marks);
  // Writes one noted song's row with its mark, in a transaction of its own: false when it could
  // not be saved.
  bool SaveAlone(IMedia* song, std::vector<qint64>& marks);

  CVTMediaData& m_data;
  const std::chrono::milliseconds m_window;
  CJournalSync m_sync;
  bool m_open = false;
  std::chrono::steady_clock::time_point m_openedAt;
  std::unique_ptr<CVTTransaction> m_songs;
  std::unique_ptr<CVTTransaction> m_listRows;
  std::vector<IMedia*> m_noted;
  // The rowids the group's songs and list rows take from: the first of the song table's, and
  // the last of the list rows' before the group.
  qint64 m_firstSongRowid = 0;
  qint64 m_lastListRowid = 0;
  int m_failedWritesAtOpen = 0;
  int m_unsaved = 0;
  int m_commits = 0;
};
