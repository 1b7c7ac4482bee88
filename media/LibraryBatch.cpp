#include "media/LibraryBatch.h"

#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/LibrarySchema.h"
#include "media/MusicRecord.h"
#include "media/UnsavedWrites.h"
#include "media/VTMediaData.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"
#include "media/VTTransaction.h"

#include "core/Trace.h"

#include <QList>
#include <QStringList>
#include <atomic>
#include <cstdlib>
#include <sqlite3.h>
#include <thread>

namespace {

// The longest a group waits after its commit for the user-interface thread to take the lock:
// less than a frame, on a busy machine too.
constexpr auto kMostHandOver = std::chrono::milliseconds(10);

// A group commits without syncing (the pages reach the system, which a killed process does not
// lose) and without checkpointing (which syncs twice); the journal is synced, and checkpointed
// when it has grown long, on the batch's sync thread. Every other writer keeps the full mode
// and the automatic checkpoint.
std::unique_ptr<CVTTransaction> Begin(CVTSqlite* db) {
  if (!db) return nullptr;
  db->Exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
  db->SetAutoCheckpoint(false);
  return std::make_unique<CVTTransaction>(db);
}

void RestoreFullSync(CVTSqlite* db) {
  if (!db) return;
  db->Exec(QStringLiteral("PRAGMA synchronous=FULL"));
  db->SetAutoCheckpoint(true);
}

// The largest rowid of a table, 0 for an empty one or one that cannot be read.
qint64 LastRowid(CVTSqlite* db, const QString& table) {
  if (!db || !db->IsOpen()) return 0;
  CVTStatement last(db, QStringLiteral("select ifnull(max(rowid), 0) from %1").arg(table));
  return last.Step() == SQLITE_ROW ? last.Int64(0) : 0;
}

// SQLITE_OK for a transaction that was never begun (no database): nothing to lose.
int CommitOf(CVTTransaction* transaction) {
  if (!transaction) return SQLITE_OK;
  return transaction->Began() == SQLITE_OK ? transaction->Commit() : transaction->Began();
}

bool Began(const std::unique_ptr<CVTTransaction>& transaction) {
  return transaction && transaction->Began() == SQLITE_OK;
}

void SetGroupOpen(CVTSqlite* db, bool open) {
  if (db) db->SetGroupOpen(open);
}

// Tests that end the process between the two commits of a group name the group (counted from 1
// over the whole process) in SONVIA_TEST_HOLD_BETWEEN_COMMITS: its thread traces that it holds
// there and goes no further.
void HoldBetweenCommitsIfAsked() {
  static const int held = [] {
    const char* value = std::getenv("SONVIA_TEST_HOLD_BETWEEN_COMMITS");
    return value ? std::atoi(value) : 0;
  }();
  if (held <= 0) return;
  static std::atomic<int> groups{0};
  if (++groups != held) return;
  TraceA("library batch: held between the commits of group %d", held);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

CLibraryBatch::CLibraryBatch(CVTMediaData& data, std::chrono::milliseconds window, SyncJournal sync)
    : m_data(data),
      m_window(window),
      m_sync(sync ? std::move(sync) : SyncJournal(&CVTSqlite::SyncJournal), &CVTSqlite::CheckpointJournal) {}

CLibraryBatch::~CLibraryBatch() { Commit(); }

void CLibraryBatch::WaitForDisk() { m_sync.Wait(); }

void CLibraryBatch::Open() {
  if (m_open) return;
  m_data.lock();
  m_open = true;
  m_openedAt = std::chrono::steady_clock::now();
  m_failedWritesAtOpen = m_data.FailedSongWrites();
  CVTConf* conf = CVTConf::GetInstance();
  m_songs = Begin(conf->GetAllMusicDb());
  m_listRows = Begin(conf->GetTreeDb());
  SetGroupOpen(conf->GetAllMusicDb(), Began(m_songs));
  SetGroupOpen(conf->GetTreeDb(), Began(m_listRows));
  m_firstSongRowid = Began(m_songs) ? LastRowid(conf->GetAllMusicDb(), QStringLiteral("AllMusic")) + 1 : 0;
  m_lastListRowid = LastRowid(conf->GetTreeDb(), QStringLiteral("TreeList"));
}

void CLibraryBatch::Note(IMedia* song) {
  if (m_open && song) m_noted.push_back(song);
}

bool CLibraryBatch::CommitIfDue() {
  if (!m_open) return false;
  if (!m_data.UserInterfaceWaits() && std::chrono::steady_clock::now() - m_openedAt < m_window) return false;
  Commit();
  return true;
}

bool CLibraryBatch::CommitSongs(std::vector<qint64>& marks) {
  const std::unique_ptr<CVTTransaction> group = std::move(m_songs);  // rolled back unless committed
  // No database (a first start saves its library at its end): nothing is lost.
  if (!group) return true;
  CVTSqlite* songs = CVTConf::GetInstance()->GetAllMusicDb();
  // Not begun, or rolled back by SQLite on its own at a failure (a full disk).
  if (group->Began() != SQLITE_OK || !songs->InTransaction()) return false;
  // The songs go with the mark of the rows they take, or not at all.
  const qint64 last = LastRowid(songs, QStringLiteral("AllMusic"));
  if (last >= m_firstSongRowid) {
    qint64 mark = 0;
    if (CVTMediaData::MarkPendingListRows(songs, m_firstSongRowid, last, &mark) != SQLITE_OK) return false;
    marks.push_back(mark);
  }
  if (group->Commit() == SQLITE_OK) return true;
  marks.clear();
  return false;
}

bool CLibraryBatch::SaveAlone(IMedia* song, std::vector<qint64>& marks) {
  qint64 mark = 0;
  // A row new since the group began takes its list rows from its mark; an older one has them.
  if (!m_data.SaveSongAlone(song, m_firstSongRowid, &mark)) return false;
  if (mark > 0) marks.push_back(mark);
  return true;
}

void CLibraryBatch::Commit() {
  if (!m_open) return;
  CVTConf* conf = CVTConf::GetInstance();
  CVTSqlite* songs = conf->GetAllMusicDb();
  CVTSqlite* tree = conf->GetTreeDb();
  SetGroupOpen(songs, false);
  SetGroupOpen(tree, false);
  // Inserts that failed inside the group (its transaction went on without them).
  const int failedInGroup = m_data.FailedSongWrites() - m_failedWritesAtOpen;
  QStringList unsaved;
  std::vector<qint64> marks;
  if (CommitSongs(marks)) {
    if (failedInGroup > 0)
      for (IMedia* song : m_noted)
        if (m_data.IsUnsaved(song)) unsaved << song->GetRecord()->Gid;
  } else {
    // The group's song rows are gone: each song is written again on its own, with its mark, as
    // an addition outside a group would have been. Rows that exist already stay.
    for (IMedia* song : m_noted)
      if (!SaveAlone(song, marks)) unsaved << song->GetRecord()->Gid;
  }
  m_unsaved += static_cast<int>(unsaved.size());
  // The group's list rows of songs that are not saved would stand without their song; rows
  // that stood before the group stay.
  if (!unsaved.isEmpty() && Began(m_listRows)) {
    CVTStatement remove(tree, QStringLiteral("delete from TreeList where rowid > ? and Gid = ?"));
    for (const QString& gid : unsaved) {
      remove.Reset();
      remove.BindInt64(1, m_lastListRowid).Bind(2, gid).Run();
    }
  }
  HoldBetweenCommitsIfAsked();
  // A transaction SQLite rolled back on its own no longer holds the group's list rows.
  const int listRows = Began(m_listRows) && !tree->InTransaction() ? SQLITE_ABORT : CommitOf(m_listRows.get());
  m_listRows.reset();
  if (listRows == SQLITE_OK) {
    CVTStatement clear(songs, QStringLiteral("delete from %1 where rowid = ?").arg(schema::kPendingListRows));
    for (const qint64 mark : marks) {
      clear.Reset();
      clear.BindInt64(1, mark).Run();
    }
  } else {
    // The songs keep their marks: the next start gives them their rows.
    NoteFailedWrite(UnsavedKind::Library, listRows, tree);
  }
  m_noted.clear();
  m_open = false;
  ++m_commits;
  QList<QByteArray> journals, longJournals;
  for (CVTSqlite* db : {conf->GetAllMusicDb(), conf->GetTreeDb()}) {
    if (!db || !db->IsOpen()) continue;
    if (db->JournalIsLong()) longJournals << db->Path();
    RestoreFullSync(db);
    journals << db->Path();
  }
  m_data.unlock();
  m_sync.Hand(journals, longJournals);
  // The lock is not fair: the user-interface thread, when it waits for it, may not get it before
  // the next group takes it again, unless the group waits until it has.
  m_data.LetUserInterfaceIn(kMostHandOver);
}
