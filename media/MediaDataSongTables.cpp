// The song tables: inserting and updating one song, the bulk save and the start-up load.

#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/LibrarySchema.h"
#include "media/MusicRecord.h"
#include "media/SongRow.h"
#include "media/VTMediaData.h"
#include "media/VTMediaStore.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"
#include "media/VTTransaction.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <exception>
#include <future>
#include <memory>
#include <unordered_map>
#include <sqlite3.h>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

const QString kAllMusic = QStringLiteral("AllMusic");
const QString kTempMusic = QStringLiteral("TempMusic");

// The statements that run once per song, composed once.
const QString& InsertText(bool cache) {
  static const QString library = songrow::InsertStatement(kAllMusic);
  static const QString cached = songrow::InsertStatement(kTempMusic);
  return cache ? cached : library;
}

const QString& UpdateText(bool library) {
  static const QString allMusic = songrow::UpdateStatement(kAllMusic);
  static const QString tempMusic = songrow::UpdateStatement(kTempMusic);
  return library ? allMusic : tempMusic;
}

// A library row read at start-up, before it is filed.
struct StoredRow {
  std::unique_ptr<MusicRecord> record;
  int state;
  qint64 rowid;
  qint64 timeKey;
};

// The start-up load's test of the library rows: a local song whose file is gone leaves the
// library, and so does a temporary network song. A file is taken as gone only when its folder
// is there: a drive that is not mounted yet or a folder that is away for a while (a network
// share, a removable disk) keeps its songs with their statistics for the next start. The
// files of each batch of rows are looked at on a helper thread while the next rows are read:
// a library's worth of file checks is a good part of a start.
class MissingFiles {
 public:
  void Add(StoredRow row) {
    m_open.push_back(std::move(row));
    ++m_count;
    if (m_open.size() == kBatchRows) StartBatch();
  }
  std::size_t Count() const { return m_count; }

  // Waits for the checks, then hands every row in the order added to keep or drop.
  template <typename Keep, typename Drop>
  void Sort(Keep keep, Drop drop) {
    if (!m_open.empty()) StartBatch();
    for (const std::unique_ptr<Batch>& batch : m_batches) {
      batch->done.get();
      for (std::size_t i = 0; i < batch->rows.size(); ++i) {
        StoredRow& row = batch->rows[i];
        if (Dropped(row, batch->exists[i])) drop(row);
        else keep(row);
      }
    }
  }

 private:
  static constexpr std::size_t kBatchRows = 5000;
  static constexpr std::size_t kMaxHelpers = 4;

  struct Batch {
    std::vector<StoredRow> rows;
    std::vector<char> exists;
    std::future<void> done;  // last: its destruction waits for the helper before the rows go
  };

  void StartBatch() {
    // No more helpers at once than a few, however far the reading runs ahead.
    if (m_batches.size() >= kMaxHelpers) m_batches[m_batches.size() - kMaxHelpers]->done.wait();
    auto batch = std::make_unique<Batch>();
    batch->rows.swap(m_open);
    batch->exists.assign(batch->rows.size(), 0);
    Batch* checked = batch.get();
    // Without a thread to spare, the check runs when the batch is sorted.
    batch->done = std::async(std::launch::async | std::launch::deferred, [checked] {
      for (std::size_t i = 0; i < checked->rows.size(); ++i) {
        const MusicRecord& r = *checked->rows[i].record;
        checked->exists[i] = r.NSrc.isEmpty() && !r.LSrc.isEmpty() && QFileInfo::exists(r.LSrc);
      }
    });
    m_batches.push_back(std::move(batch));
    m_open.reserve(kBatchRows);
  }

  bool Dropped(const StoredRow& row, bool exists) {
    const MusicRecord& r = *row.record;
    if (!r.NSrc.isEmpty()) return (row.state & MEDIA_TEMPORARY) != 0;
    if (r.LSrc.isEmpty()) return true;
    return !exists && FolderExists(QFileInfo(r.LSrc).absolutePath());
  }

  bool FolderExists(const QString& folder) {
    const auto known = m_folders.constFind(folder);
    if (known != m_folders.cend()) return known.value();
    const bool exists = QFileInfo(folder).isDir();
    m_folders.insert(folder, exists);
    return exists;
  }

  std::vector<StoredRow> m_open;
  std::size_t m_count = 0;
  std::vector<std::unique_ptr<Batch>> m_batches;
  QHash<QString, bool> m_folders;
};

}  // namespace

int CVTMediaData::InsertSongRow(IMedia* song, CVTSqlite* db, bool cache) {
  if (!song || !song->GetRecord() || !db) return -1;
  try {
    CVTStatement insert(db, InsertText(cache), CVTStatement::Reuse::Kept);
    songrow::BindInsert(insert, song);
    const int rc = insert.Run();
    if (rc != SQLITE_OK && !CVTSqlite::IsConstraintFailure(rc)) ++m_failedSongWrites;
    return rc;
  } catch (const std::exception&) {
    ++m_failedSongWrites;
    return -100;
  }
}

int CVTMediaData::InsertMedia(IMedia* song, CVTSqlite* db) {
  Guard guard(m_lock);
  return InsertSongRow(song, db ? db : CVTConf::GetInstance()->GetAllMusicDb(), false);
}

int CVTMediaData::InsertCachedMedia(IMedia* song) {
  Guard guard(m_lock);
  const int rc = InsertSongRow(song, CVTConf::GetInstance()->GetTempMusicDb(), true);
  if (rc == SQLITE_OK) Store()->AddCachedMedia(song);
  return rc;
}

int CVTMediaData::SaveMedia(IMedia* song, CVTSqlite* db) {
  if (!song || !song->GetRecord()) return -1;
  Guard guard(m_lock);
  CVTConf* conf = CVTConf::GetInstance();
  const bool inLibrary = db ? db != conf->GetTempMusicDb() : Store()->FindMedia(song->GetRecord()->Gid, 0) != nullptr;
  if (!db) db = inLibrary ? conf->GetAllMusicDb() : conf->GetTempMusicDb();
  if (!db) return -1;
  try {
    CVTStatement update(db, UpdateText(inLibrary), CVTStatement::Reuse::Kept);
    songrow::BindUpdate(update, song);
    return update.Run();
  } catch (const std::exception&) {
    return -100;
  }
}

int CVTMediaData::SaveLibrary() {
  Guard guard(m_lock);
  CVTConf* conf = CVTConf::GetInstance();
  if (!conf->GetAllMusicDb()) conf->OpenMusicDbs();
  CVTSqlite* db = conf->GetAllMusicDb();
  if (!db) return -1;
  try {
    CVTTransaction transaction(db);
    if (transaction.Began() != SQLITE_OK) return transaction.Began();
    CVTStatement insert(db, InsertText(false), CVTStatement::Reuse::Kept);
    for (IMedia* song : *Store()->GetLocalMediaList()) {
      insert.Reset();
      songrow::BindInsert(insert, song);
      const int rc = insert.Run();
      // A song stored already keeps its row; any other failure undoes the whole save.
      if (rc != SQLITE_OK && !CVTSqlite::IsConstraintFailure(rc)) return rc;
    }
    return transaction.Commit();
  } catch (const std::exception&) {
    return -100;
  }
}

int CVTMediaData::LoadLibrary() {
  if (OpenLibraryDatabases()) LoadLibraryTables();
  return 0;
}

bool CVTMediaData::OpenLibraryDatabases() {
  CVTConf* conf = CVTConf::GetInstance();
  if (!QFileInfo::exists(conf->m_strDataPath + schema::kAllMusicFile)) return false;
  conf->OpenDatabases();
  return true;
}

void CVTMediaData::LoadLibraryTables() {
  LoadLibraryTable();
  LoadCachedMedia();
}

int CVTMediaData::LoadLibraryTable() { return LoadSongTable(CVTConf::GetInstance()->GetAllMusicDb(), true); }

int CVTMediaData::LoadCachedMedia() { return LoadSongTable(CVTConf::GetInstance()->GetTempMusicDb(), false); }

int CVTMediaData::LoadSongTable(CVTSqlite* db, bool library) {
  if (!db) return -1;
  CVTMediaStore* store = Store();
  MissingFiles rows;
  int result = -1;
  try {
    // Library rows are read in reverse order of insertion, which is newest AddTime first
    // unless clocks or other writers disagree (FileNewestFirst sorts them then).
    const CVTSqlite::Hold hold(db);
    CVTStatement select(db, songrow::SelectStatement(library ? kAllMusic : kTempMusic, library));
    songrow::SharedRowTexts shared;
    while (select.Step() == SQLITE_ROW) {
      auto record = std::make_unique<MusicRecord>();
      int state = 0;
      const qint64 timeKey = songrow::ReadRow(select, *record, state, &shared);
      record->ReleaseTimeText = store->ReleaseTimeDisplay(record->ReleaseTime);
      if (library) {
        rows.Add(StoredRow{std::move(record), state, select.Int64(schema::kSongColumnCount), timeKey});
        continue;
      }
      IMedia* song = CreateMedia(0);
      song->SetFlags(state);
      song->Attach(record.release(), nullptr);
      if (!store->AddCachedMedia(song)) song->Release();
    }
  } catch (const std::exception&) {
    result = 2;  // the songs read so far are filed all the same
  }
  if (!library) return result;

  std::vector<LoadedSong> songs;
  songs.reserve(rows.Count());
  QStringList droppedGids;
  bool regularTimes = true;
  rows.Sort(
      [&](StoredRow& row) {
        IMedia* song = CreateMedia(0);
        song->SetFlags(row.state);
        song->Attach(row.record.release(), nullptr);
        regularTimes = regularTimes && row.timeKey >= 0;
        songs.push_back(LoadedSong{row.rowid, row.timeKey, song});
      },
      [&](StoredRow& row) { droppedGids << row.record->Gid; });
  FileNewestFirst(db, songs, regularTimes);
  if (!droppedGids.isEmpty()) {
    CVTTransaction transaction(db);
    CVTStatement remove(db, QStringLiteral("delete from AllMusic where Gid = ?"));
    for (const QString& gid : droppedGids) {
      remove.Reset();
      remove.Bind(1, gid).Run();
    }
    transaction.Commit();
  }
  return result;
}

void CVTMediaData::FileNewestFirst(CVTSqlite* db, std::vector<LoadedSong>& songs, bool regularTimes) {
  auto newerFirst = [](const LoadedSong& a, const LoadedSong& b) { return a.timeKey > b.timeKey; };
  if (regularTimes) {
    // Ties keep the order read, newest row first, as the table's order would.
    if (!std::is_sorted(songs.begin(), songs.end(), newerFirst))
      std::stable_sort(songs.begin(), songs.end(), newerFirst);
  } else {
    // Stored times of another form: the table orders them as it compares them.
    std::unordered_map<qint64, std::size_t> position;
    CVTStatement order(db, songrow::NewestFirstStatement(kAllMusic));
    while (order.Step() == SQLITE_ROW) position.emplace(order.Int64(0), position.size());
    auto rank = [&position](qint64 rowid) {
      const auto found = position.find(rowid);
      return found != position.end() ? found->second : position.size();
    };
    std::stable_sort(songs.begin(), songs.end(),
                     [&rank](const LoadedSong& a, const LoadedSong& b) { return rank(a.rowid) < rank(b.rowid); });
  }
  MediaList list;
  list.reserve(songs.size());
  for (const LoadedSong& entry : songs) list.push_back(entry.song);
  // Each goes to the front, so the local list runs from the oldest row to the newest.
  for (IMedia* refused : Store()->AddMediaBatch(list)) refused->Release();
}
