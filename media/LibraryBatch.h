#pragma once
// Groups the song-table writes of a run of additions into transactions of a few milliseconds,
// so that a scan pays one durable commit per group instead of one per song. While a group is
// open its thread holds the library lock, so the user-interface thread waits at most one
// group's time for the library, and the thread must not wait for the user-interface thread
// (a sent call) until it has committed.
//
// Threading: one batch belongs to one thread.

#include <chrono>
#include <memory>
#include <vector>

class CVTMediaData;
class CVTTransaction;
class IMedia;

class CLibraryBatch {
 public:
  explicit CLibraryBatch(CVTMediaData& data, std::chrono::milliseconds window = std::chrono::milliseconds(5));
  // Commits what is open.
  ~CLibraryBatch();
  CLibraryBatch(const CLibraryBatch&) = delete;
  CLibraryBatch& operator=(const CLibraryBatch&) = delete;

  // Opens a group unless one is open: takes the library lock and begins a transaction on the
  // song table (none when the table is not open; the lock is held all the same).
  void Open();
  // A song filed during the group: should the commit fail, its row is written again alone.
  void Note(IMedia* song);
  // Commits once the group has been open for the window.
  void CommitIfDue();
  // Commits the open group (a failed commit is rolled back and the noted songs' rows are
  // written one by one) and releases the lock, leaving it free for half a millisecond.
  void Commit();
  bool IsOpen() const { return m_open; }

 private:
  CVTMediaData& m_data;
  const std::chrono::milliseconds m_window;
  bool m_open = false;
  std::chrono::steady_clock::time_point m_openedAt;
  std::unique_ptr<CVTTransaction> m_transaction;
  std::vector<IMedia*> m_songs;
};
