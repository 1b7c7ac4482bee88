#include "media/JournalSync.h"

#include <pthread.h>
#include <utility>

CJournalSync::CJournalSync(Sync sync, Sync checkpoint) : m_sync(std::move(sync)), m_checkpoint(std::move(checkpoint)) {}

namespace {

void AddOnce(QList<QByteArray>& to, const QList<QByteArray>& paths) {
  for (const QByteArray& path : paths)
    if (!to.contains(path)) to << path;
}

}  // namespace

CJournalSync::~CJournalSync() {
  Wait();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stop = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void CJournalSync::Hand(const QList<QByteArray>& databasePaths, const QList<QByteArray>& checkpoints) {
  if (databasePaths.isEmpty() && checkpoints.isEmpty()) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    AddOnce(m_pending, databasePaths);
    AddOnce(m_pendingCheckpoints, checkpoints);
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
  }
  m_changed.notify_all();
}

void CJournalSync::Wait() {
  std::unique_lock<std::mutex> guard(m_lock);
  m_changed.wait(guard, [this] { return m_pending.isEmpty() && m_pendingCheckpoints.isEmpty() && !m_syncing; });
}

void CJournalSync::Run() {
  pthread_setname_np(pthread_self(), "journal sync");
  std::unique_lock<std::mutex> guard(m_lock);
  for (;;) {
    m_changed.wait(guard, [this] { return m_stop || !m_pending.isEmpty() || !m_pendingCheckpoints.isEmpty(); });
    if (m_pending.isEmpty() && m_pendingCheckpoints.isEmpty()) return;  // stopped with nothing left
    const QList<QByteArray> journals = std::exchange(m_pending, {});
    const QList<QByteArray> checkpoints = std::exchange(m_pendingCheckpoints, {});
    m_syncing = true;
    guard.unlock();
    for (const QByteArray& journal : journals) m_sync(journal);
    for (const QByteArray& journal : checkpoints) m_checkpoint(journal);
    guard.lock();
    m_syncing = false;
    m_changed.notify_all();
  }
}
