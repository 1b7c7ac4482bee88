#include "media/MusicRecord.h"

const MusicRecordExtra& MusicRecord::Extra() const {
  static const MusicRecordExtra defaults;
  return m_extra.block ? *m_extra.block : defaults;
}

MusicRecordExtra& MusicRecord::EditExtra() {
  if (!m_extra.block) m_extra.block = std::make_unique<MusicRecordExtra>();
  return *m_extra.block;
}

void DeleteMusicRecord(MusicRecord* record) { delete record; }

const QString& ServiceKeyOf(const MusicRecord& record) {
  return record.Sysid.isEmpty() ? record.CmsID : record.Sysid;
}
