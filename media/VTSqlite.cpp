#include "media/VTSqlite.h"

#include "core/Trace.h"
#include "platform/text/AnsiText.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {
// A writer that finds the file locked (another connection checkpointing) waits this long.
constexpr int kBusyTimeoutMs = 5000;
constexpr int kBusyStepMs = 10;

// The wait of a look at a file (a connection of one thread) for a lock another program holds:
// as long as the busy timeout, traced once, so that a wait that ends can be told from one that
// gives up.
int WaitForLock(void* self, int attempts) {
  if (attempts == 0) TraceA("library: %s is locked; waiting for it", static_cast<CVTSqlite*>(self)->Path().constData());
  if (attempts * kBusyStepMs >= kBusyTimeoutMs) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(kBusyStepMs));
  return 1;
}
}

void CVTSqlite::SyncJournal(const QByteArray& path) {
  const int fd = ::open((path + "-wal").constData(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fdatasync(fd);
  ::close(fd);
}

void CVTSqlite::CheckpointJournal(const QByteArray& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  sqlite3_close(db);
}

void CVTSqlite::SetAutoCheckpoint(bool on) {
  if (!m_pDb) return;
  m_journalPages = 0;
  // The automatic checkpoint is SQLite's own journal hook; without it the pages are counted.
  if (on) sqlite3_wal_autocheckpoint(m_pDb, kAutoCheckpointPages);
  else sqlite3_wal_hook(m_pDb, &CountJournalPages, this);
}

int CVTSqlite::CountJournalPages(void* self, sqlite3*, const char*, int pages) {
  static_cast<CVTSqlite*>(self)->m_journalPages = pages;
  return SQLITE_OK;
}

CVTSqlite::CVTSqlite(const QString& path) : m_szPath(text::ToUtf8(path)), m_openResult(SQLITE_MISUSE) {}

CVTSqlite::~CVTSqlite() { Close(); }

int CVTSqlite::Open() {
  Close();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(m_szPath.constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  m_openResult = rc;
  if (rc != SQLITE_OK) {
    sqlite3_close(db);  // a handle comes back even when the open fails
    return rc;
  }
  m_pDb = db;
  sqlite3_busy_timeout(m_pDb, kBusyTimeoutMs);
  // Every commit must survive a crash or a power cut: with a write-ahead journal that costs one
  // sync per commit instead of several, which keeps adding files one by one fast.
  sqlite3_exec(m_pDb, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(m_pDb, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  // The connection lives as long as the program: its page cache is bounded below SQLite's 2 MB,
  // which the start-up's read of a large library would fill and keep for good.
  sqlite3_exec(m_pDb, "PRAGMA cache_size=-1024", nullptr, nullptr, nullptr);
  return SQLITE_OK;
}

int CVTSqlite::OpenForReading() { return OpenForOneThread(SQLITE_OPEN_READONLY); }

int CVTSqlite::OpenExisting() { return OpenForOneThread(SQLITE_OPEN_READWRITE); }

int CVTSqlite::OpenToMake() {
  const int rc = OpenForOneThread(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (rc == SQLITE_OK) sqlite3_exec(m_pDb, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  return rc;
}

int CVTSqlite::OpenForOneThread(int flags) {
  Close();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(m_szPath.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  m_openResult = rc;
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    return rc;
  }
  m_pDb = db;
  sqlite3_busy_handler(m_pDb, &WaitForLock, this);
  return SQLITE_OK;
}

void CVTSqlite::LeaveClosed(int reason) {
  Close();
  m_openResult = reason;
}

void CVTSqlite::Close() {
  if (!m_pDb) return;
  FinalizeKept();
  sqlite3_close_v2(m_pDb);
  m_pDb = nullptr;
}

int CVTSqlite::Unavailable() const { return m_openResult != SQLITE_OK ? m_openResult : SQLITE_MISUSE; }

int CVTSqlite::Exec(const QString& statement, int (*callback)(void*, int, char**, char**), void* argument) {
  if (!m_pDb) return Unavailable();
  const QByteArray ansi = text::ToAnsi(statement);
  return sqlite3_exec(m_pDb, ansi.constData(), callback, argument, nullptr);
}

int CVTSqlite::Prepare(const char* statement, int length, sqlite3_stmt** out) {
  if (out) *out = nullptr;
  if (!m_pDb) return Unavailable();
  return sqlite3_prepare_v2(m_pDb, statement, length, out, nullptr);
}

int CVTSqlite::Prepare(const QString& statement, sqlite3_stmt** out) {
  const QByteArray ansi = text::ToAnsi(statement);
  return Prepare(ansi.constData(), static_cast<int>(ansi.size()), out);
}

int CVTSqlite::Step(sqlite3_stmt* statement) {
  return statement ? sqlite3_step(statement) : SQLITE_MISUSE;
}

void CVTSqlite::Finalize(sqlite3_stmt* statement) {
  if (statement) sqlite3_finalize(statement);
}

int CVTSqlite::Borrow(const QString& statement, sqlite3_stmt** out) {
  {
    std::lock_guard<std::mutex> guard(m_keptLock);
    const auto kept = m_kept.find(statement);
    if (kept != m_kept.end()) {
      *out = kept.value();
      m_kept.erase(kept);
      return SQLITE_OK;
    }
  }
  return Prepare(statement, out);
}

void CVTSqlite::GiveBack(const QString& statement, sqlite3_stmt* kept) {
  if (!kept) return;
  sqlite3_reset(kept);
  sqlite3_clear_bindings(kept);
  std::lock_guard<std::mutex> guard(m_keptLock);
  // A statement of a connection closed meanwhile is not kept for the next one.
  if (m_pDb && sqlite3_db_handle(kept) == m_pDb) m_kept.insert(statement, kept);
  else sqlite3_finalize(kept);
}

void CVTSqlite::FinalizeKept() {
  std::lock_guard<std::mutex> guard(m_keptLock);
  for (sqlite3_stmt* kept : std::as_const(m_kept)) sqlite3_finalize(kept);
  m_kept.clear();
}

int CVTSqlite::BeginTransaction() { return Exec(QStringLiteral("begin transaction")); }
int CVTSqlite::CommitTransaction() { return Exec(QStringLiteral("commit transaction")); }
int CVTSqlite::RollbackTransaction() { return Exec(QStringLiteral("rollback transaction")); }

bool CVTSqlite::InTransaction() const { return m_pDb && sqlite3_get_autocommit(m_pDb) == 0; }

CVTSqlite::Hold::Hold(const CVTSqlite* db) : m_mutex(db && db->m_pDb ? sqlite3_db_mutex(db->m_pDb) : nullptr) {
  if (m_mutex) sqlite3_mutex_enter(m_mutex);
}

CVTSqlite::Hold::~Hold() {
  if (m_mutex) sqlite3_mutex_leave(m_mutex);
}

bool CVTSqlite::IsConstraintFailure(int rc) { return (rc & 0xff) == SQLITE_CONSTRAINT; }

int CVTSqlite::Changes() const { return m_pDb ? sqlite3_changes(m_pDb) : 0; }
