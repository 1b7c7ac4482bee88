// The song tables: inserting and updating one song, the bulk save and the start-up load.

#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/LibraryMounts.h"
#include "media/LibrarySchema.h"
#include "media/MusicRecord.h"
#include "media/SongRow.h"
#include "media/UnsavedWrites.h"
#include "media/VTMediaData.h"
#include "media/VTMediaStore.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"
#include "media/VTTransaction.h"
#include "platform/os/FileProbe.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <sqlite3.h>

namespace {

using Guard = std::lock_guard<CLibraryLock>;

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

// The current row of a song table's select (SelectStatement, SelectRangeStatement).
StoredRow ReadStoredRow(const CVTStatement& select, const CVTMediaStore& store, songrow::SharedRowTexts& shared) {
  StoredRow row{std::make_unique<MusicRecord>(), 0, select.Int64(schema::kSongColumnCount), 0};
  row.timeKey = songrow::ReadRow(select, *row.record, row.state, &shared);
  const MusicRecordExtra& extra = row.record->Extra();
  if (QString display = store.ReleaseTimeDisplay(extra.ReleaseTime); display != extra.ReleaseTimeText)
    row.record->EditExtra().ReleaseTimeText = std::move(display);
  return row;
}

// The start-up load of the library rows. A local song whose file is gone leaves the library,
// and so does a temporary network song. A file is taken as gone only when the lookup says so
// and the file system that held it is mounted (LibraryMounts.h): a drive that is not mounted
// yet (a network share, a removable disk) and a folder that cannot be read keep their songs
// with their statistics for the next start.
//
// Reading the rows and looking at their files is most of a start with a large library, so a
// large table is read in ranges of rowids, each on a thread and a read-only connection of its
// own that also looks at the files of its rows. The caller holds the library lock, so no one
// writes the table meanwhile, and the newest range is read on the caller's connection.
class LibraryRows {
 public:
  LibraryRows(CVTSqlite* db, const CVTMediaStore& store) {
    qint64 lowest = 0, highest = -1;
    {
      CVTStatement bounds(db, QStringLiteral("select min(rowid), max(rowid) from AllMusic"));
      if (bounds.Step() == SQLITE_ROW && !bounds.IsNull(0)) {
        lowest = bounds.Int64(0);
        highest = bounds.Int64(1);
      }
    }
    if (highest < lowest) return;
    const qint64 span = highest - lowest + 1;
    const qint64 helpers = std::max(1u, std::thread::hardware_concurrency());
    const qint64 count = std::clamp<qint64>(span / kRowsPerRange, 1, std::min<qint64>(helpers, kMaxRanges));
    m_ranges.resize(static_cast<std::size_t>(count));
    for (qint64 i = 0; i < count; ++i) {
      m_ranges[i].last = highest - span * i / count;
      m_ranges[i].first = highest - span * (i + 1) / count + 1;
    }

    // Reserved, so that a started read is never lost to a failed push_back.
    std::vector<std::unique_ptr<CVTSqlite>> readers;
    readers.reserve(m_ranges.size());
    std::vector<std::future<void>> running;
    running.reserve(m_ranges.size());
    std::vector<Range*> here{&m_ranges[0]};
    here.reserve(m_ranges.size());
    for (std::size_t i = 1; i < m_ranges.size(); ++i) {
      try {
        auto reader = std::make_unique<CVTSqlite>(QString::fromUtf8(db->Path()));
        if (reader->OpenForReading() != SQLITE_OK) throw std::runtime_error("no reader");
        running.push_back(std::async(std::launch::async, &Read, reader.get(), std::cref(store), std::ref(m_ranges[i])));
        readers.push_back(std::move(reader));
      } catch (const std::exception&) {
        here.push_back(&m_ranges[i]);  // no connection or no thread to spare: read here
      }
    }
    for (Range* range : here) Read(db, store, *range);
    for (std::future<void>& range : running) range.wait();
  }

  bool Failed() const {
    return std::any_of(m_ranges.begin(), m_ranges.end(), [](const Range& range) { return range.failed; });
  }
  std::size_t Count() const {
    std::size_t count = 0;
    for (const Range& range : m_ranges) count += range.rows.size();
    return count;
  }

  // Hands every row, newest first, to keep or drop.
  template <typename Keep, typename Drop>
  void Sort(LibraryMounts& mounts, Keep keep, Drop drop) {
    for (Range& range : m_ranges) {
      for (std::size_t i = 0; i < range.rows.size(); ++i) {
        StoredRow& row = range.rows[i];
        if (Dropped(row, range.files[i], mounts)) drop(row);
        else keep(row);
      }
    }
  }

 private:
  static constexpr qint64 kRowsPerRange = 5000;
  static constexpr qint64 kMaxRanges = 8;
  // A range's rowids may be few rows (a table with gaps): what is made ready for them at once
  // has a bound.
  static constexpr qint64 kMostRowsReady = 16384;

  struct Range {
    qint64 first = 0, last = -1;  // rowids
    std::vector<StoredRow> rows;
    std::vector<os::FileState> files;  // what a lookup of each row's local file found
    bool failed = false;       // stopped early; the rows read so far count all the same
  };

  // The C library grows a thread's heap a few pages per mprotect, and threads that grow theirs
  // at once queue on the process's address-space lock: room for a range's songs is made first,
  // in blocks small enough to come from the heap (a freed heap keeps its protection).
  static void MakeRoomForSongs(qint64 rowids) {
    constexpr qint64 kBytesPerSong = 1024;  // a loaded song takes about 1 KB
    constexpr std::size_t kBlock = 64 * 1024;
    const qint64 bytes = std::min(rowids, kMostRowsReady) * kBytesPerSong;
    std::vector<void*> blocks;
    for (qint64 room = 0; room < bytes; room += kBlock) blocks.push_back(std::malloc(kBlock));
    for (void* block : blocks) std::free(block);
  }

  static void Read(CVTSqlite* db, const CVTMediaStore& store, Range& range) {
    const qint64 rowids = range.last - range.first + 1;
    MakeRoomForSongs(rowids);
    try {
      // Room for the range's rows at once: grown step by step, the lists would leave the freed
      // steps between the songs.
      const auto expected = static_cast<std::size_t>(std::min(rowids, kMostRowsReady));
      range.rows.reserve(expected);
      range.files.reserve(expected);
      CVTStatement select(db, songrow::SelectRangeStatement(kAllMusic));
      select.BindInt64(1, range.first).BindInt64(2, range.last);
      songrow::SharedRowTexts shared;
      os::FileProbe files;
      int rc;
      while ((rc = select.Step()) == SQLITE_ROW) {
        StoredRow row = ReadStoredRow(select, store, shared);
        const MusicRecord& r = *row.record;
        range.files.push_back(r.NSrc.isEmpty() && !r.LSrc.isEmpty() ? files.Look(r.LSrc) : os::FileState::Gone);
        range.rows.push_back(std::move(row));
      }
      range.failed = rc != SQLITE_DONE;
    } catch (const std::exception&) {
      range.files.resize(range.rows.size(), os::FileState::Gone);
      range.failed = true;
    }
  }

  static bool Dropped(const StoredRow& row, os::FileState file, LibraryMounts& mounts) {
    const MusicRecord& r = *row.record;
    if (!r.NSrc.isEmpty()) return (row.state & MEDIA_TEMPORARY) != 0;
    if (r.LSrc.isEmpty()) return true;
    return file == os::FileState::Gone && !mounts.IsAway(QFileInfo(r.LSrc).absolutePath());
  }

  std::vector<Range> m_ranges;  // newest first
};

// The songs a load dropped leave their play statistics and their list rows with them, but for
// those the cache of played songs keeps (its songs count plays and stand in lists too). A cache
// that cannot be read this run (kept closed, locked, failing) tells nothing: all rows stay.
void ForgetDroppedSongs(const QStringList& dropped) {
  CVTConf* conf = CVTConf::GetInstance();
  CVTSqlite* cache = conf->GetTempMusicDb();
  if (!cache || !cache->IsOpen()) return;
  QStringList gone;
  {
    CVTStatement cached(cache, QStringLiteral("select 1 from TempMusic where Gid = ?"));
    for (const QString& gid : dropped) {
      cached.Reset();
      const int step = cached.Bind(1, gid).Step();
      if (step == SQLITE_DONE) gone << gid;
      else if (step != SQLITE_ROW) return;
    }
  }
  CVTMediaData::DeleteRowsByGid(conf->GetMusicOptDb(), QStringLiteral("MusicOpt"), gone);
  CVTMediaData::DeleteRowsByGid(conf->GetTreeDb(), QStringLiteral("TreeList"), gone);
}

}  // namespace

void CVTMediaData::DeleteRowsByGid(CVTSqlite* db, const QString& table, const QStringList& gids) {
  if (!db || !db->IsOpen() || gids.isEmpty()) return;
  CVTTransaction transaction(db);
  CVTStatement remove(db, QStringLiteral("delete from %1 where Gid = ?").arg(table));
  for (const QString& gid : gids) {
    remove.Reset();
    remove.Bind(1, gid).Run();
  }
  transaction.Commit();
}

int CVTMediaData::InsertSongRow(IMedia* song, CVTSqlite* db, bool cache) {
  if (!song || !song->GetRecord() || !db) return -1;
  // Committed alone, the row would stand without the mark of the rows it takes (CLibraryBatch).
  if (db->GroupLost()) {
    NoteUnsavedSongRow(song, SQLITE_ABORT, db, cache);
    return SQLITE_ABORT;
  }
  try {
    CVTStatement insert(db, InsertText(cache), CVTStatement::Reuse::Kept);
    songrow::BindInsert(insert, song);
    const int rc = insert.Run();
    if (rc != SQLITE_OK && !CVTSqlite::IsConstraintFailure(rc)) NoteUnsavedSongRow(song, rc, db, cache);
    else if (!cache) m_unsavedGids.remove(song->GetRecord()->Gid);
    return rc;
  } catch (const std::exception&) {
    NoteUnsavedSongRow(song, -100, db, cache);
    return -100;
  }
}

void CVTMediaData::NoteUnsavedSongRow(IMedia* song, int rc, const CVTSqlite* db, bool cache) {
  m_latestSongWriteFailure = rc;
  ++m_failedSongWrites;
  if (!cache) m_unsavedGids.insert(song->GetRecord()->Gid);
  if (rc == -100) CUnsavedChanges::Instance().Failed(UnsavedKind::Library, SaveFailure::WriteError);
  else NoteFailedWrite(UnsavedKind::Library, rc, db);
}

int CVTMediaData::MarkPendingListRows(CVTSqlite* db, qint64 first, qint64 last, qint64* mark) {
  CVTStatement insert(db, QStringLiteral("insert into %1 (First, Last) values (?, ?)").arg(schema::kPendingListRows));
  const int rc = insert.BindInt64(1, first).BindInt64(2, last).Run();
  *mark = rc == SQLITE_OK ? sqlite3_last_insert_rowid(db->Handle()) : 0;
  return rc;
}

bool CVTMediaData::SaveSongAlone(IMedia* song, qint64 markFrom, qint64* mark) {
  *mark = 0;
  if (!song || !song->GetRecord()) return false;
  Guard guard(m_lock);
  CVTSqlite* db = CVTConf::GetInstance()->GetAllMusicDb();
  if (!db) return false;
  CVTTransaction alone(db);
  if (alone.Began() != SQLITE_OK) {
    NoteUnsavedSongRow(song, alone.Began(), db, false);
    return false;
  }
  const int inserted = InsertSongRow(song, db, false);
  if (inserted != SQLITE_OK && !CVTSqlite::IsConstraintFailure(inserted)) return false;  // noted
  qint64 rowid = 0;
  {
    CVTStatement row(db, QStringLiteral("select rowid from AllMusic where Gid = ?"));
    if (row.Bind(1, song->GetRecord()->Gid).Step() == SQLITE_ROW) rowid = row.Int64(0);
  }
  if (markFrom > 0 && rowid >= markFrom) {
    if (const int rc = MarkPendingListRows(db, rowid, rowid, mark); rc != SQLITE_OK) {
      NoteUnsavedSongRow(song, rc, db, false);
      return false;
    }
  }
  if (const int rc = alone.Commit(); rc != SQLITE_OK) {
    *mark = 0;
    NoteUnsavedSongRow(song, rc, db, false);
    return false;
  }
  return true;
}

void CVTMediaData::SaveUnsavedSongs() {
  Guard guard(m_lock);
  CVTSqlite* db = CVTConf::GetInstance()->GetAllMusicDb();
  if (!db) return;
  std::vector<IMedia*> songs;
  for (const QString& gid : std::as_const(m_unsavedGids)) {
    IMedia* song = Store()->FindMedia(gid, 0);
    // A song the user dropped from the library meanwhile stays out.
    if (song && !(song->GetFlags() & MEDIA_TEMPORARY)) songs.push_back(song);
  }
  if (songs.empty()) return;
  // One commit for them all: each song with its mark, or none.
  CVTTransaction all(db);
  if (all.Began() != SQLITE_OK) return;
  int rc = SQLITE_OK;
  for (IMedia* song : songs) {
    qint64 mark = 0;
    if (!SaveSongAlone(song, 1, &mark)) {
      rc = m_latestSongWriteFailure;
      break;
    }
  }
  if (rc == SQLITE_OK) rc = all.Commit();
  if (rc != SQLITE_OK)
    for (IMedia* song : songs) m_unsavedGids.insert(song->GetRecord()->Gid);
}

bool CVTMediaData::IsUnsaved(IMedia* song) {
  Guard guard(m_lock);
  return song && song->GetRecord() && m_unsavedGids.contains(song->GetRecord()->Gid);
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
    const int rc = update.Run();
    NoteFailedWrite(UnsavedKind::Library, rc, db);
    return rc;
  } catch (const std::exception&) {
    CUnsavedChanges::Instance().Failed(UnsavedKind::Library, SaveFailure::WriteError);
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
    // Oldest first, as songs are stored when they are added: rows of one second then read
    // back newest first by their row order, the order of the list.
    const MediaList& songs = *Store()->GetLocalMediaList();
    for (auto it = songs.rbegin(); it != songs.rend(); ++it) {
      IMedia* song = *it;
      insert.Reset();
      songrow::BindInsert(insert, song);
      const int rc = insert.Run();
      // A song stored already keeps its row; any other failure undoes the whole save.
      if (NoteFailedWrite(UnsavedKind::Library, rc, db)) return rc;
    }
    const int rc = transaction.Commit();
    NoteFailedWrite(UnsavedKind::Library, rc, db);
    return rc;
  } catch (const std::exception&) {
    return -100;
  }
}

int CVTMediaData::LoadLibrary() {
  if (OpenLibraryDatabases()) LoadLibraryTables();
  return 0;
}

bool CVTMediaData::OpenLibraryDatabases() {
  CheckDataFiles();
  if (FoundState(schema::kAllMusicFile) == DataFileState::Missing) return false;
  CVTConf* conf = CVTConf::GetInstance();
  conf->OpenMusicOptDb();
  conf->OpenMusicDbs();
  conf->OpenLyricDb();
  // The tree's file only when it holds a tree (the load deletes the list rows of the songs it
  // drops): one to be made anew is made once its tree is built (LoadTreeAtStart).
  if (FoundState(schema::kTreeFile) == DataFileState::Usable) conf->OpenTreeDb();
  return true;
}

void CVTMediaData::LoadLibraryTables() {
  LoadLibraryTable();
  LoadCachedMedia();
}

int CVTMediaData::LoadLibraryTable() {
  CVTSqlite* db = CVTConf::GetInstance()->GetAllMusicDb();
  if (!db) return -1;
  std::vector<LoadedSong> songs;
  QStringList droppedGids;
  bool regularTimes = true;
  int result = -1;
  try {
    // Rows come newest row first, which is newest AddTime first unless clocks or other writers
    // disagree (FileNewestFirst sorts them then).
    const CVTSqlite::Hold hold(db);
    LibraryRows rows(db, *Store());
    if (rows.Failed()) result = 2;  // the songs read so far are filed all the same
    songs.reserve(rows.Count());
    LibraryMounts mounts = LibraryMounts::Current(CVTConf::GetInstance()->m_strDataPath);
    QStringList files;
    rows.Sort(
        mounts,
        [&](StoredRow& row) {
          if (row.record->NSrc.isEmpty()) files << row.record->LSrc;
          IMedia* song = CreateMedia(0);
          song->SetFlags(row.state);
          song->Attach(row.record.release(), nullptr);
          regularTimes = regularTimes && row.timeKey >= 0;
          songs.push_back(LoadedSong{row.rowid, row.timeKey, song});
        },
        [&](StoredRow& row) { droppedGids << row.record->Gid; });
    mounts.Remember(files);
  } catch (const std::exception&) {
    result = 2;  // the songs filed so far stay
  }
  FileNewestFirst(db, songs, regularTimes);
  if (!droppedGids.isEmpty()) {
    DeleteRowsByGid(db, QStringLiteral("AllMusic"), droppedGids);
    ForgetDroppedSongs(droppedGids);
  }
  return result;
}

void CVTMediaData::RememberSongDrives() {
  QStringList files;
  {
    Guard guard(m_lock);
    for (IMedia* song : *Store()->GetLocalMediaList())
      if (song->GetRecord()->NSrc.isEmpty() && !song->GetRecord()->LSrc.isEmpty()) files << song->GetRecord()->LSrc;
  }
  LibraryMounts::Current(CVTConf::GetInstance()->m_strDataPath).Remember(files);
}

void CVTMediaData::RememberSongDrive(IMedia* song) {
  const MusicRecord* record = song->GetRecord();
  if (!record || !record->NSrc.isEmpty() || record->LSrc.isEmpty()) return;
  const QString file = record->LSrc;
  const QString folder = file.left(file.lastIndexOf(u'/'));
  if (m_songFoldersRecorded.contains(folder)) return;
  if (LibraryMounts::Current(CVTConf::GetInstance()->m_strDataPath).Add(file)) m_songFoldersRecorded.insert(folder);
}

int CVTMediaData::LoadCachedMedia() {
  CVTSqlite* db = CVTConf::GetInstance()->GetTempMusicDb();
  if (!db) return -1;
  CVTMediaStore* store = Store();
  try {
    const CVTSqlite::Hold hold(db);
    CVTStatement select(db, songrow::SelectStatement(kTempMusic));
    songrow::SharedRowTexts shared;
    while (select.Step() == SQLITE_ROW) {
      StoredRow row = ReadStoredRow(select, *store, shared);
      IMedia* song = CreateMedia(0);
      song->SetFlags(row.state);
      song->Attach(row.record.release(), nullptr);
      if (!store->AddCachedMedia(song)) song->Release();
    }
  } catch (const std::exception&) {
    return 2;  // the songs read so far are filed all the same
  }
  return -1;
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
  // The local list runs newest first, as the songs added later in the run go in front.
  for (IMedia* refused : Store()->AddMediaBatch(list)) refused->Release();
}
