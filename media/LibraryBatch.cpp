#include "media/LibraryBatch.h"

#include "core/VTConf.h"
#include "media/VTMediaData.h"
#include "media/VTTransaction.h"

#include <sqlite3.h>
#include <thread>

namespace {

constexpr auto kHandOver = std::chrono::microseconds(500);

}  // namespace

CLibraryBatch::CLibraryBatch(CVTMediaData& data, std::chrono::milliseconds window) : m_data(data), m_window(window) {}

CLibraryBatch::~CLibraryBatch() { Commit(); }

void CLibraryBatch::Open() {
  if (m_open) return;
  m_data.lock();
  m_open = true;
  m_openedAt = std::chrono::steady_clock::now();
  if (CVTSqlite* db = CVTConf::GetInstance()->GetAllMusicDb()) m_transaction = std::make_unique<CVTTransaction>(db);
}

void CLibraryBatch::Note(IMedia* song) {
  if (m_open && song) m_songs.push_back(song);
}

void CLibraryBatch::CommitIfDue() {
  if (m_open && std::chrono::steady_clock::now() - m_openedAt >= m_window) Commit();
}

void CLibraryBatch::Commit() {
  if (!m_open) return;
  if (m_transaction && m_transaction->Began() == SQLITE_OK && m_transaction->Commit() != SQLITE_OK) {
    // The group's rows are gone with the rollback: write each again on its own, as an
    // addition outside a group would have. Rows that exist already stay as they are.
    for (IMedia* song : m_songs) m_data.InsertMedia(song);
  }
  m_transaction.reset();
  m_songs.clear();
  m_open = false;
  m_data.unlock();
  // The lock is not fair: leave it free for a moment, or a thread waiting for it (the
  // user-interface thread) may not get it before the next group takes it again.
  std::this_thread::sleep_for(kHandOver);
}
