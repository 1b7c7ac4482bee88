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
// files are looked at by a few threads at once: a library's worth of file checks is a good
// part of a start.
class MissingFiles {
 public:
  std::vector<char> DroppedRows(const std::vector<StoredRow>& rows) {
    std::vector<char> exists(rows.size(), 0);
    const std::size_t threads = std::clamp<std::size_t>(rows.size() / kRowsPerThread, 1, kMaxThreads);
    auto check = [&rows, &exists, threads](std::size_t part) {
      for (std::size_t i = part; i < rows.size(); i += threads) {
        const MusicRecord& r = *rows[i].record;
        exists[i] = r.NSrc.isEmpty() && !r.LSrc.isEmpty() && QFileInfo::exists(r.LSrc);
      }
    };
    std::vector<std::future<void>> helpers;
    for (std::size_t part = 1; part < threads; ++part) helpers.push_back(std::async(std::launch::async, check, part));
    check(0);
    for (std::future<void>& helper : helpers) helper.get();

    std::vector<char> dropped(rows.size(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const MusicRecord& r = *rows[i].record;
      if (!r.NSrc.isEmpty()) dropped[i] = (rows[i].state & MEDIA_TEMPORARY) != 0;
      else if (r.LSrc.isEmpty()) dropped[i] = true;
      else if (!exists[i]) dropped[i] = FolderExists(QFileInfo(r.LSrc).absolutePath());
    }
    return dropped;
  }

 private:
  static constexpr std::size_t kRowsPerThread = 5000;
  static constexpr std::size_t kMaxThreads = 4;

  bool FolderExists(const QString& folder) {
    const auto known = m_folders.constFind(folder);
    if (known != m_folders.cend()) return known.value();
    const bool exists = QFileInfo(folder).isDir();
    m_folders.insert(folder, exists);
    return exists;
  }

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
  CVTConf* conf = CVTConf::GetInstance();
  if (!QFileInfo::exists(conf->m_strDataPath + schema::kAllMusicFile)) return 0;
  conf->OpenDatabases();
  LoadLibraryTable();
  LoadCachedMedia();
  return 0;
}

int CVTMediaData::LoadLibraryTable() { return LoadSongTable(CVTConf::GetInstance()->GetAllMusicDb(), true); }

int CVTMediaData::LoadCachedMedia() { return LoadSongTable(CVTConf::GetInstance()->GetTempMusicDb(), false); }

int CVTMediaData::LoadSongTable(CVTSqlite* db, bool library) {
  if (!db) return -1;
  CVTMediaStore* store = Store();
  std::vector<StoredRow> rows;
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
        rows.push_back(StoredRow{std::move(record), state, select.Int64(schema::kSongColumnCount), timeKey});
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

  const std::vector<char> dropped = MissingFiles().DroppedRows(rows);
  std::vector<LoadedSong> songs;
  songs.reserve(rows.size());
  QStringList droppedGids;
  bool regularTimes = true;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    StoredRow& row = rows[i];
    if (dropped[i]) {
      droppedGids << row.record->Gid;
      continue;
    }
    IMedia* song = CreateMedia(0);
    song->SetFlags(row.state);
    song->Attach(row.record.release(), nullptr);
    regularTimes = regularTimes && row.timeKey >= 0;
    songs.push_back(LoadedSong{row.rowid, row.timeKey, song});
  }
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
    if (!std::is_sorted(songs.begin(), songs.end(), newerFirst)) std::stable_sort(songs.begin(), songs.end(), newerFirst);
  } else {
    // Stored times of another form: the table orders them as it compares them.
    std::unordered_map<qint64, std::size_t> position;
    CVTStatement order(db, songrow::NewestFirstStatement(kAllMusic));
    while (order.Step() == SQLITE_ROW) position.emplace(order.Int64(0), position.size());
    auto rank = [&position](qint64 rowid) {
      const auto found = position.find(rowid);
      return found != position.end() ? found->second : position.size();
    };
    std::stable_sort(songs.begin(), songs.end(), [&rank](const LoadedSong& a, const LoadedSong& b) { return rank(a.rowid) < rank(b.rowid); });
  }
  MediaList list;
  list.reserve(songs.size());
  for (const LoadedSong& entry : songs) list.push_back(entry.song);
  // Each goes to the front, so the local list runs from the oldest row to the newest.
  for (IMedia* refused : Store()->AddMediaBatch(list)) refused->Release();
}
