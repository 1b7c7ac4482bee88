// Play statistics: one MusicOpt row per song, mirrored in the store's statistics map.

#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/UnsavedWrites.h"
#include "media/VTMediaData.h"
#include "media/VTMediaStore.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"

#include <QDateTime>
#include <sqlite3.h>

namespace {

using Guard = std::lock_guard<CLibraryLock>;

// The condition lists that take songs by their plays, favourite mark and dates.
constexpr int kConditionListsFilter = 4;
// Songs played more often than this join the store's frequently played list at start-up.
constexpr int kFrequentPlays = 10;

QDateTime LocalTime(std::int64_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime(); }

// The last play of a stored row; 0 when its calendar values form no valid local time (the row
// keeps its counts).
std::int64_t LastPlayOf(int year, int month, int day, int hour, int minute) {
  if (year < 1900) return 0;
  const QDate date(year, month, day);
  const QTime time(hour, minute, 0);
  if (!date.isValid() || !time.isValid()) return 0;
  return QDateTime(date, time).toSecsSinceEpoch();
}

}  // namespace

int CVTMediaData::InsertPlayStat(const QString& gid, const PlayStat& stat) {
  if (gid.isEmpty()) return -1;
  CVTConf* conf = CVTConf::GetInstance();
  if (!conf->GetMusicOptDb()) conf->OpenMusicOptDb();
  const QDateTime last = LocalTime(stat.LastPlay);
  CVTStatement insert(conf->GetMusicOptDb(),
                      QStringLiteral("insert into MusicOpt (Gid, Rank, Totle, Year, Month, Day, Hour, Minute) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?)"));
  insert.Bind(1, gid).Bind(2, stat.Rank).Bind(3, stat.Totle).Bind(4, last.date().year())
      .Bind(5, last.date().month()).Bind(6, last.date().day()).Bind(7, last.time().hour())
      .Bind(8, last.time().minute());
  return insert.Run() == SQLITE_OK ? 0 : -1;
}

int CVTMediaData::WritePlayStat(const QString& gid, const PlayStat& stat) {
  CVTConf* conf = CVTConf::GetInstance();
  if (!conf->GetMusicOptDb()) conf->OpenMusicOptDb();
  CVTSqlite* db = conf->GetMusicOptDb();
  const QDateTime last = LocalTime(stat.LastPlay);
  CVTStatement insert(db, QStringLiteral("insert into MusicOpt (Gid, Rank, Totle, Year, Month, Day, Hour, Minute) "
                                         "values (?, ?, ?, ?, ?, ?, ?, ?)"));
  insert.Bind(1, gid).Bind(2, stat.Rank).Bind(3, stat.Totle).Bind(4, last.date().year())
      .Bind(5, last.date().month()).Bind(6, last.date().day()).Bind(7, last.time().hour())
      .Bind(8, last.time().minute());
  const int inserted = insert.Run();
  if (!CVTSqlite::IsConstraintFailure(inserted)) return inserted;
  CVTStatement update(db, QStringLiteral("update MusicOpt set Rank = ?, Totle = ?, Year = ?, Month = ?, Day = ?, "
                                         "Hour = ?, Minute = ? where Gid = ?"));
  update.Bind(1, stat.Rank).Bind(2, stat.Totle).Bind(3, last.date().year()).Bind(4, last.date().month())
      .Bind(5, last.date().day()).Bind(6, last.time().hour()).Bind(7, last.time().minute()).Bind(8, gid);
  return update.Run();
}

int CVTMediaData::RecordPlay(IMedia* song) {
  if (!song || !song->GetRecord()) return -1;
  Guard guard(m_lock);
  CVTMediaStore* store = Store();
  const QString gid = song->GetRecord()->Gid;
  IMedia* known = store->FindMedia(gid, 0);
  if (!known) known = store->FindCachedMedia(gid);
  if (!known || (known->GetFlags() & MEDIA_TEMPORARY)) return -1;

  PlayStat stat;
  store->GetPlayStat(gid, &stat);
  stat.LastPlay = QDateTime::currentSecsSinceEpoch();
  stat.Rank = stat.Rank < 0 ? 1 : stat.Rank + 1;
  stat.Totle += 1;
  // The play counts in this run whatever is written; one the file refuses is written with the
  // next play that it takes, or at the exit.
  store->SetPlayStat(gid, stat);
  m_unsavedPlays.insert(gid);
  SaveUnsavedPlays();
  song->GetRecord()->PlayCount = stat.Totle;
  UpdateMediaInAllNodes(song, kConditionListsFilter);
  return 0;
}

void CVTMediaData::SaveUnsavedPlays() {
  Guard guard(m_lock);
  if (m_unsavedPlays.isEmpty()) return;
  CVTMediaStore* store = Store();
  for (auto it = m_unsavedPlays.begin(); it != m_unsavedPlays.end();) {
    PlayStat stat;
    store->GetPlayStat(*it, &stat);
    const int rc = WritePlayStat(*it, stat);
    if (rc != SQLITE_OK) {
      NoteFailedWrite(UnsavedKind::Plays, rc, CVTConf::GetInstance()->GetMusicOptDb());
      return;  // the rest would fail alike
    }
    it = m_unsavedPlays.erase(it);
  }
  CUnsavedChanges::Instance().Saved(UnsavedKind::Plays);
}

int CVTMediaData::LoadPlayStats() {
  CVTSqlite* db = CVTConf::GetInstance()->GetMusicOptDb();
  if (!db) return 0;
  CVTMediaStore* store = Store();
  CVTStatement select(db, QStringLiteral("select Gid, Rank, Totle, Year, Month, Day, Hour, Minute from MusicOpt"));
  while (select.Step() == SQLITE_ROW) {
    const QString gid = select.Text(0);
    PlayStat stat;
    stat.Rank = select.Int(1);
    stat.Totle = select.Int(2);
    stat.LastPlay = LastPlayOf(select.Int(3), select.Int(4), select.Int(5), select.Int(6), select.Int(7));
    store->SetPlayStat(gid, stat);
    IMedia* song = store->FindMedia(gid, 0);
    if (!song) song = store->FindCachedMedia(gid);
    if (!song || !song->GetRecord()) continue;
    song->GetRecord()->PlayCount = stat.Totle;
    if (stat.Totle > kFrequentPlays) store->AddFrequent(song, 0);
  }
  return 0;
}

int CVTMediaData::SetFavourite(IMedia* song, int mark) {
  if (!song || !song->GetRecord()) return -1;
  Guard guard(m_lock);
  song->GetRecord()->Default1 = mark;
  const int rc = SaveMedia(song);
  UpdateMediaInAllNodes(song, kConditionListsFilter);
  return rc;
}
