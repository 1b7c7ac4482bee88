#include "media/DataBuilders.h"

#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/NodeTypes.h"

#include <algorithm>

void CKeyedDataBuilder::UpdateMedia(IMedia*, MediaList*, MediaMap*) {}

void CKeyedDataBuilder::RemoveMedia(IMedia* song, MediaList*, MediaMap*) { ForgetKey(song); }

int CKeyedDataBuilder::QueryMedia(unsigned int, MediaList*) { return 0; }

void CKeyedDataBuilder::SetOwner(IVTNode* owner) { m_owner = owner; }

void CKeyedDataBuilder::RecordKey(const QString& key, IMedia* song) {
  if (!key.isEmpty()) m_keyMap[key] = song;
}

void CKeyedDataBuilder::ForgetKey(IMedia* song) {
  const MusicRecord* record = song ? song->GetRecord(0) : nullptr;
  if (!record) return;
  // Only the song that owns the key releases it; a refused duplicate does not.
  const auto entry = m_keyMap.find(ServiceKeyOf(*record));
  if (entry != m_keyMap.end() && entry->second == song) m_keyMap.erase(entry);
}

void CKeyedDataBuilder::Take(IMedia* song, MediaList* list, MediaMap* gidMap, bool atFront) {
  const MusicRecord& record = *song->GetRecord(0);
  RecordKey(ServiceKeyOf(record), song);
  if (atFront) list->insert(list->begin(), song);
  else list->push_back(song);
  (*gidMap)[record.Gid] = song;
}

void CKeyedDataBuilder::Drop(IMedia* song, MediaList* list, MediaMap* gidMap) {
  gidMap->erase(song->GetRecord(0)->Gid);
  std::erase(*list, song);
}

int CNormalDataBuilder::AddMedia(IMedia* song, MediaList* list, MediaMap* gidMap, int flag) {
  const MusicRecord* record = song ? song->GetRecord(0) : nullptr;
  if (!record || !list || !gidMap) return 0;
  if (gidMap->contains(record->Gid) || HasKey(ServiceKeyOf(*record))) return 0;
  const bool allLocal = m_owner && m_owner->GetType() == NODE_ALL_LOCAL;
  // The list of all local songs answers 1 for a network-only song without taking it.
  if (allLocal && record->LSrc.isEmpty()) return 1;
  // It runs newest first as the library does: the loaders (flag 1) hand it the library's
  // songs in that order, a song added later goes in front.
  Take(song, list, gidMap, allLocal && flag != 1);
  return 1;
}

int CRuleDataBuilder::AddMedia(IMedia* song, MediaList* list, MediaMap* gidMap, int) {
  const MusicRecord* record = song ? song->GetRecord(0) : nullptr;
  if (!record || !list || !gidMap || !m_owner) return 0;
  if (gidMap->contains(record->Gid) || HasKey(ServiceKeyOf(*record))) return 0;
  // None of the rule words ("artist", "artistzone", "songtype", "releasetime") selects songs.
  return 0;
}

int CAdjDataBuilder::AddMedia(IMedia* song, MediaList* list, MediaMap* gidMap, int) {
  const MusicRecord* record = song ? song->GetRecord(0) : nullptr;
  if (!record || !list || !gidMap || !m_owner) return 0;
  const QString& condition = m_owner->GetCondition();
  const bool listed = gidMap->contains(record->Gid);
  const bool service = (song->GetFlags() & MEDIA_SERVICE) != 0;
  if (condition == u"noadj") {
    if (listed) {
      if (service) {
        ForgetKey(song);
        Drop(song, list, gidMap);
      }
      return 0;
    }
    if (service) return 0;
    Take(song, list, gidMap, true);
    return 1;
  }
  if (condition == u"adj") {
    const QString& key = ServiceKeyOf(*record);
    if (listed || key.isEmpty() || HasKey(key)) return 0;
    Take(song, list, gidMap, true);
    return 1;
  }
  return 0;
}
