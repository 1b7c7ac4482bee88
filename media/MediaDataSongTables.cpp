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
#include <algorithm>
#include <exception>
#include <memory>
#include <unordered_map>
#include <sqlite3.h>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

const QString kAllMusic = QStringLiteral("AllMusic");
const QString kTempMusic = QStringLiteral("TempMusic");

bool IsConstraintFailure(int rc) { return (rc & 0xff) == SQLITE_CONSTRAINT; }

// A library row whose song can no longer be played, or a temporary network song, leaves the
// library at the start.
bool IsDroppedAtLoad(const MusicRecord& record, int state) {
  if (record.NSrc.isEmpty()) return record.LSrc.isEmpty() || !QFileInfo::exists(record.LSrc);
  return (state & MEDIA_TEMPORARY) != 0;
}

}  // namespace

int CVTMediaData::InsertSongRow(IMedia* song, CVTSqlite* db, bool cache) {
  if (!song || !song->GetRecord() || !db) return -1;
  try {
    CVTStatement insert(db, songrow::InsertStatement(cache ? kTempMusic : kAllMusic));
    songrow::BindInsert(insert, song);
    return insert.Run();
  } catch (const std::exception&) {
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
    CVTStatement update(db, songrow::UpdateStatement(inLibrary ? kAllMusic : kTempMusic));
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
    CVTStatement insert(db, songrow::InsertStatement(kAllMusic));
    for (IMedia* song : *Store()->GetLocalMediaList()) {
      insert.Reset();
      songrow::BindInsert(insert, song);
      const int rc = insert.Run();
      // A song stored already keeps its row; any other failure undoes the whole save.
      if (rc != SQLITE_OK && !IsConstraintFailure(rc)) return rc;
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
  std::vector<std::pair<qint64, IMedia*>> songs;  // rowid, song
  std::vector<qint64> scanned;
  QStringList dropped;
  int result = -1;
  try {
    // Library rows are read in reverse order of insertion, which is newest AddTime first
    // unless clocks or other writers disagree; sorting only the keys for the comparison costs
    // far less than sorting whole rows.
    CVTStatement select(db, songrow::SelectStatement(library ? kAllMusic : kTempMusic, library));
    while (select.Step() == SQLITE_ROW) {
      auto record = std::make_unique<MusicRecord>();
      int state = 0;
      songrow::ReadRow(select, *record, state);
      record->ReleaseTimeText = store->ReleaseTimeDisplay(record->ReleaseTime);
      const qint64 rowid = select.Int64(schema::kSongColumnCount);
      scanned.push_back(rowid);
      if (library && IsDroppedAtLoad(*record, state)) {
        dropped << record->Gid;
        continue;
      }
      IMedia* song = CreateMedia(0);
      song->SetFlags(state);
      song->Attach(record.release(), nullptr);
      if (library) {
        songs.emplace_back(rowid, song);
      } else if (!store->AddCachedMedia(song)) {
        song->Release();
      }
    }
  } catch (const std::exception&) {
    result = 2;  // the songs read so far are filed all the same
  }
  if (library) FileNewestFirst(db, songs, scanned);
  if (!dropped.isEmpty()) {
    CVTTransaction transaction(db);
    CVTStatement remove(db, QStringLiteral("delete from AllMusic where Gid = ?"));
    for (const QString& gid : dropped) {
      remove.Reset();
      remove.Bind(1, gid).Run();
    }
    transaction.Commit();
  }
  return result;
}

void CVTMediaData::FileNewestFirst(CVTSqlite* db, std::vector<std::pair<qint64, IMedia*>>& songs,
                                   const std::vector<qint64>& scanned) {
  std::vector<qint64> newestFirst;
  CVTStatement order(db, songrow::NewestFirstStatement(kAllMusic));
  while (order.Step() == SQLITE_ROW) newestFirst.push_back(order.Int64(0));
  if (newestFirst != scanned) {
    std::unordered_map<qint64, std::size_t> position;
    for (std::size_t i = 0; i < newestFirst.size(); ++i) position.emplace(newestFirst[i], i);
    auto rank = [&position](qint64 rowid) {
      const auto found = position.find(rowid);
      return found != position.end() ? found->second : position.size();
    };
    std::stable_sort(songs.begin(), songs.end(), [&rank](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
  }
  MediaList list;
  list.reserve(songs.size());
  for (const auto& entry : songs) list.push_back(entry.second);
  // Each goes to the front, so the local list runs from the oldest row to the newest.
  for (IMedia* refused : Store()->AddMediaBatch(list)) refused->Release();
}
