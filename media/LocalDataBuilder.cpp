#include "media/DataBuilders.h"

#include "media/DayNumber.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/VTMediaStore.h"

#include <QDateTime>
#include <optional>

namespace {

// Days since the song's last play, or since its add date when it has statistics without
// plays; none when it was never played.
std::optional<int> DaysSincePlayed(const MusicRecord& record, const QDate& today) {
  PlayStat stat;
  if (CVTMediaStore::GetInstance()->GetPlayStat(record.Gid, &stat) != 1) return std::nullopt;
  const double now = DayNumber(today);
  if (stat.Totle > 0) {
    const QDate played = QDateTime::fromSecsSinceEpoch(stat.LastPlay).date();
    return static_cast<int>(now - DayNumber(played));
  }
  return static_cast<int>(now - record.AddTime);
}

int DaysSinceAdded(const MusicRecord& record, const QDate& today) {
  return static_cast<int>(DayNumber(today)) - record.AddTime;
}

bool Qualifies(const QString& condition, const MusicRecord& record, const QDate& today) {
  if (condition == u"recentplay") {
    const std::optional<int> days = DaysSincePlayed(record, today);
    return days && *days < 15;
  }
  if (condition == u"hotplay") return record.PlayCount > 9;
  if (condition == u"recentdownload") return record.AddTime > 0 && DaysSinceAdded(record, today) < 15;
  if (condition == u"favorite") return record.Default1 != 0;
  if (condition == u"urllist") return !record.NSrc.isEmpty();
  return false;
}

bool NoLongerQualifies(const QString& condition, const MusicRecord& record, const QDate& today) {
  if (condition == u"recentplay") {
    const std::optional<int> days = DaysSincePlayed(record, today);
    return days && *days > 14;
  }
  if (condition == u"recentdownload") return record.AddTime > 0 && DaysSinceAdded(record, today) > 14;
  if (condition == u"favorite") return record.Default1 == 0;
  return false;  // "hotplay" and "urllist" keep their songs; other words take nothing
}

}  // namespace

CLocalDataBuilder::CLocalDataBuilder(TodayFunction today) : m_today(today) {}

int CLocalDataBuilder::AddMedia(IMedia* song, MediaList* list, MediaMap* gidMap, int) {
  const MusicRecord* record = song ? song->GetRecord(0) : nullptr;
  if (!record || !list || !gidMap || !m_owner) return 0;
  const QString& condition = m_owner->GetCondition();
  const QDate today = m_today();
  const bool listed = gidMap->contains(record->Gid);
  // A song whose service key another entry took is not taken, unless it has both a
  // network address and a content id.
  const bool keyTaken = HasKey(ServiceKeyOf(*record)) && (record->NSrc.isEmpty() || record->CmsID.isEmpty());

  if (!listed && !keyTaken) {
    if (!Qualifies(condition, *record, today)) return 0;
    Take(song, list, gidMap);
    return 1;
  }
  if (listed && NoLongerQualifies(condition, *record, today)) {
    // The dropped song leaves the key map too, so it can return when it qualifies again.
    ForgetKey(song);
    Drop(song, list, gidMap);
  }
  return 0;
}
