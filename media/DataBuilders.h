#pragma once
// The list builders (see IVTDataBuilder.h for the contract and the threading rule).
//
// CNormalDataBuilder: ordinary lists; takes every song it does not hold yet (one per Gid
//   and per service key). In a list of all local songs (type 21) only songs with a local path.
// CLocalDataBuilder: condition lists (type 4); takes a song while the owner's Condition
//   holds for it and drops a listed song that no longer meets it.
// CNetDataBuilder: lists the service fills directly; takes nothing.
// CRuleDataBuilder, CAdjDataBuilder: rule lists that no tree source creates.

#include "media/DayNumber.h"
#include "media/IVTDataBuilder.h"

#include <QDate>
#include <QString>

// Owner and service-key map shared by the builders that deduplicate by service key.
class CKeyedDataBuilder : public IVTDataBuilder {
 public:
  void UpdateMedia(IMedia* song, MediaList* list, MediaMap* gidMap) override;
  // Forgets the song's service key.
  void RemoveMedia(IMedia* song, MediaList* list, MediaMap* gidMap) override;
  int QueryMedia(unsigned int index, MediaList* list) override;
  void SetOwner(IVTNode* owner) override;

 protected:
  // The service keys of the songs taken (never an empty key).
  MediaMap m_keyMap;
  IVTNode* m_owner = nullptr;

  bool HasKey(const QString& key) const { return !key.isEmpty() && m_keyMap.contains(key); }
  void RecordKey(const QString& key, IMedia* song);
  void ForgetKey(IMedia* song);
  // Records the key, appends the song (or puts it first) and maps it by Gid.
  void Take(IMedia* song, MediaList* list, MediaMap* gidMap, bool atFront = false);
  // Drops the song from the Gid map and every occurrence from the list.
  static void Drop(IMedia* song, MediaList* list, MediaMap* gidMap);
};

class CNormalDataBuilder : public CKeyedDataBuilder {
 public:
  int AddMedia(IMedia* song, MediaList* list, MediaMap* gidMap, int flag) override;
};

class CLocalDataBuilder : public CKeyedDataBuilder {
 public:
  using TodayFunction = QDate (*)();
  // `today` gives the local date of an offer (tests fix it).
  explicit CLocalDataBuilder(TodayFunction today = &CurrentDate);
  int AddMedia(IMedia* song, MediaList* list, MediaMap* gidMap, int flag) override;

 private:
  TodayFunction m_today;
};

class CNetDataBuilder : public IVTDataBuilder {
 public:
  int AddMedia(IMedia*, MediaList*, MediaMap*, int) override { return 0; }
  void UpdateMedia(IMedia*, MediaList*, MediaMap*) override {}
  void RemoveMedia(IMedia*, MediaList*, MediaMap*) override {}
  int QueryMedia(unsigned int, MediaList*) override { return 0; }
  void SetOwner(IVTNode*) override {}
};

// Conditions "artist", "artistzone", "songtype" and "releasetime"; takes nothing.
class CRuleDataBuilder : public CKeyedDataBuilder {
 public:
  int AddMedia(IMedia* song, MediaList* list, MediaMap* gidMap, int flag) override;
};

// "noadj": puts first every song without the service bit and drops listed ones that have
// it; "adj": puts first every song with a service key not taken yet.
class CAdjDataBuilder : public CKeyedDataBuilder {
 public:
  int AddMedia(IMedia* song, MediaList* list, MediaMap* gidMap, int flag) override;
};
