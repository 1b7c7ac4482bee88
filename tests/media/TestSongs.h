#pragma once
// Song items for the library tests.

#include "media/IMedia.h"
#include "media/MusicRecord.h"

#include <QString>
#include <vector>

// A new song item (one reference, the caller's) with a record of these fields.
inline IMedia* NewSong(const QString& gid, const QString& sysid = {}, const QString& cmsid = {},
                       const QString& lsrc = QStringLiteral("/music/a.mp3"), const QString& nsrc = {}) {
  IMedia* song = CreateMedia(0);
  auto* record = new MusicRecord;
  record->Gid = gid;
  record->Sysid = sysid;
  record->CmsID = cmsid;
  record->LSrc = lsrc;
  record->NSrc = nsrc;
  song->Attach(record, nullptr);
  return song;
}

// Holds one reference to each song it made and releases them at the end of the test.
class SongPool {
 public:
  ~SongPool() {
    for (IMedia* song : m_songs) song->Release();
  }
  IMedia* Make(const QString& gid, const QString& sysid = {}, const QString& cmsid = {},
               const QString& lsrc = QStringLiteral("/music/a.mp3"), const QString& nsrc = {}) {
    m_songs.push_back(NewSong(gid, sysid, cmsid, lsrc, nsrc));
    return m_songs.back();
  }

 private:
  std::vector<IMedia*> m_songs;
};
