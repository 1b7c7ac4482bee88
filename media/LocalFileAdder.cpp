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
#include <utility>

namespace {

constexpr int kFilterConditionLists = 4;
constexpr int kFilterAnyList = -1;

bool IsExistingFile(const QString& path) {
  struct stat st {};
  return stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

LocalFileRead::LocalFileRead(LocalFileRead&& other) noexcept
    : known(std::exchange(other.known, nullptr)), made(std::exchange(other.made, nullptr)) {}

LocalFileRead& LocalFileRead::operator=(LocalFileRead&& other) noexcept {
  if (this != &other) {
    if (made) made->Release();
    known = std::exchange(other.known, nullptr);
    made = std::exchange(other.made, nullptr);
  }
  return *this;
}

LocalFileRead::~LocalFileRead() {
  if (made) made->Release();
}

LocalFileRead ReadLocalFile(CVTMediaData& data, const QString& path, int stampDate, void* owner) {
  LocalFileRead read;
  if (path.isEmpty() || !IsExistingFile(path)) return read;
  const QString key = SongKey(path);
  if ((read.known = data.FindMedia(key, 0))) return read;

  read.made = CreateMedia(0);
  if (!read.made) return read;
  auto* record = new MusicRecord;
  record->Gid = key;
  record->LSrc = path;
  read.made->Attach(record, owner);
  FileTagInfo tags;
  read.made->ReadFileTags(tags);
  if (record->Song.isEmpty()) record->Song = QFileInfo(path).completeBaseName();
  if (stampDate) record->AddTime = AddDateStamp(QDate::currentDate());
  return read;
}

IMedia* FileLocalFile(CVTMediaData& data, LocalFileRead& read, int noListUpdate, int stampDate) {
  if (read.known || !read.made) return read.known;
  IMedia* song = std::exchange(read.made, nullptr);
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

IMedia* AddLocalFileToLibrary(CVTMediaData& data, const QString& path, int noListUpdate, int stampDate, void* owner) {
  LocalFileRead read = ReadLocalFile(data, path, stampDate, owner);
  return FileLocalFile(data, read, noListUpdate, stampDate);
}
