#include "media/LocalFileAdder.h"

#include "core/MD5Checksum.h"
#include "media/DayNumber.h"
#include "media/FileTagInfo.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/VTMediaData.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

constexpr int kFilterConditionLists = 4;
constexpr int kFilterAnyList = -1;

bool IsExistingFile(const QString& path) {
  struct stat st {};
  return stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

IMedia* AddLocalFileToLibrary(CVTMediaData& data, const QString& path, int noListUpdate, int stampDate, void* owner) {
  if (path.isEmpty() || !IsExistingFile(path)) return nullptr;
  const QString key = SongKey(path);
  if (IMedia* known = data.FindMedia(key, 0)) return known;

  IMedia* song = CreateMedia(0);
  if (!song) return nullptr;
  auto* record = new MusicRecord;
  record->Gid = key;
  record->LSrc = path;
  song->Attach(record, owner);
  FileTagInfo tags;
  song->ReadFileTags(tags);
  if (record->Song.isEmpty()) record->Song = QFileInfo(path).completeBaseName();
  if (stampDate) record->AddTime = AddDateStamp(QDate::currentDate());

  const int filed = data.AddMedia(song);
  if (!filed) {
    song->Release();
    return nullptr;
  }
  if (filed == 1 && !noListUpdate) {
    if (stampDate) data.UpdateMediaInAllNodes(song, kFilterConditionLists);
    data.UpdateMediaInAllNodes(song, kFilterAnyList);
  }
  return song;
}
