#include "media/MusicRecord.h"

void DeleteMusicRecord(MusicRecord* record) { delete record; }

const QString& ServiceKeyOf(const MusicRecord& record) {
  return record.Sysid.isEmpty() ? record.CmsID : record.Sysid;
}
