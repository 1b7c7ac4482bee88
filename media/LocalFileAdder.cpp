#include "media/LocalFileAdder.h"

#include "core/MD5Checksum.h"
#include "media/DayNumber.h"
#include "media/FileTagInfo.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/VTMediaData.h"

#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr int kFilterConditionLists = 4;
constexpr int kFilterAnyList = -1;
constexpr int kFilterLocalLists = -2;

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

namespace {

// The new item of a file the library does not hold, with the file's tags.
IMedia* ReadNewFile(const QString& path, const QString& key, int stampDate, void* owner) {
  IMedia* made = CreateMedia(0);
  if (!made) return nullptr;
  auto* record = new MusicRecord;
  record->Gid = key;
  record->LSrc = path;
  made->Attach(record, owner);
  FileTagInfo tags;
  made->ReadFileTags(tags);
  if (record->Song.isEmpty()) record->Song = QFileInfo(path).completeBaseName();
  if (stampDate) record->AddTime = AddDateStamp(CurrentDate());
  return made;
}

}  // namespace

LocalFileRead ReadLocalFile(CVTMediaData& data, const QString& path, int stampDate, void* owner) {
  std::vector<LocalFileRead> read = ReadLocalFiles(data, QStringList{path}, stampDate, owner);
  return std::move(read.front());
}

std::vector<LocalFileRead> ReadLocalFiles(CVTMediaData& data, const QStringList& paths, int stampDate, void* owner) {
  std::vector<LocalFileRead> read(static_cast<size_t>(paths.size()));
  std::vector<QString> keys(read.size());
  for (qsizetype i = 0; i < paths.size(); ++i)
    if (!paths[i].isEmpty() && IsExistingFile(paths[i])) keys[static_cast<size_t>(i)] = SongKey(paths[i]);
  {
    std::lock_guard<CVTMediaData> hold(data);
    for (size_t i = 0; i < keys.size(); ++i)
      if (!keys[i].isEmpty()) read[i].known = data.FindMedia(keys[i], 0);
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!keys[i].isEmpty() && !read[i].known)
      read[i].made = ReadNewFile(paths[static_cast<qsizetype>(i)], keys[i], stampDate, owner);
  }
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
    if (data.IsUnsaved(song)) {
      // A song whose row could not be written is in this run's library only: list rows would
      // stand without it. The list of all local songs, which writes none, shows it all the same.
      data.UpdateMediaInAllNodes(song, kFilterLocalLists);
    } else {
      if (stampDate) data.UpdateMediaInAllNodes(song, kFilterConditionLists);
      data.UpdateMediaInAllNodes(song, kFilterAnyList);
    }
  }
  return song;
}

IMedia* AddLocalFileToLibrary(CVTMediaData& data, const QString& path, int noListUpdate, int stampDate, void* owner) {
  LocalFileRead read = ReadLocalFile(data, path, stampDate, owner);
  return FileLocalFile(data, read, noListUpdate, stampDate);
}
