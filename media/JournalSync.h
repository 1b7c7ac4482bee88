#pragma once
// Writes database journals through to the disk, and copies long ones into their databases
// (checkpoints), on a thread of its own, so that a thread that commits group after group (a
// scan) never waits for the disk: each journal handed over is synced soon after, and one sync
// covers every commit handed over before it began.
//
// Threading: Hand and Wait from the owner's thread; the sync runs on the object's thread, which
// starts at the first Hand and is stopped by the destructor once everything handed over is synced.

#include <QByteArray>
#include <QList>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CJournalSync {
 public:
  // Writes one database's journal (its file path, UTF-8) through to the disk, or checkpoints it.
  using Sync = std::function<void(const QByteArray& databasePath)>;
  CJournalSync(Sync sync, Sync checkpoint);
  // Waits for what was handed over.
  ~CJournalSync();
  CJournalSync(const CJournalSync&) = delete;
  CJournalSync& operator=(const CJournalSync&) = delete;

  // Queues the journals of these databases for a sync, and those of `checkpoints` for a
  // checkpoint after it, and returns at once.
  void Hand(const QList<QByteArray>& databasePaths, const QList<QByteArray>& checkpoints = {});
  // Returns once every journal handed over so far is synced.
  void Wait();

 private:
  void Run();

  const Sync m_sync;
  const Sync m_checkpoint;
  std::mutex m_lock;
  std::condition_variable m_changed;
  QList<QByteArray> m_pending;
  QList<QByteArray> m_pendingCheckpoints;
  bool m_syncing = false;
  bool m_stop = false;
  std::thread m_thread;
};
