#pragma once
// Adding one local file to the library, as the controller's CMainDlg::AddLocalFile does it;
// it reads no controller state, so the scan threads and the controller share it.

#include <QString>
#include <QStringList>
#include <vector>

class CVTMediaData;
class IMedia;

// The library's song item of the file at `path`: the one the library holds under the path's
// key, unchanged, else a new item with the file's tags (title: the file name without folder
// and extension when the tags have none), today's add date when `stampDate` is set, filed in
// the library and, unless `noListUpdate` is set, offered to the condition lists (with
// `stampDate`) and to the whole tree. No reference is added for the caller: the library keeps
// the item. nullptr for an empty path, a path that names no file, or a song the library
// refused because its key was filed meanwhile. `owner` is kept in the new item's record.
// Any thread: the library operations take the library lock.
IMedia* AddLocalFileToLibrary(CVTMediaData& data, const QString& path, int noListUpdate, int stampDate, void* owner);

// The same in two halves, for a scan that reads its files without holding the library lock
// and files them in groups: what ReadLocalFile read, not filed yet. It holds the new item
// until it is filed (or drops it).
class LocalFileRead {
 public:
  LocalFileRead() = default;
  LocalFileRead(LocalFileRead&& other) noexcept;
  LocalFileRead& operator=(LocalFileRead&& other) noexcept;
  ~LocalFileRead();

  IMedia* known = nullptr;  // the library's item under the path's key
  IMedia* made = nullptr;   // else a new item with the file's tags (one reference, this one's)
};

// Reads the file at `path` (its tags, when the library does not hold it). Any thread; takes
// the library lock only to look the key up.
LocalFileRead ReadLocalFile(CVTMediaData& data, const QString& path, int stampDate, void* owner);
// The same for each of `paths`, in their order, with the library lock taken once for all the
// lookups (a scan's readers read their files a few at a time).
std::vector<LocalFileRead> ReadLocalFiles(CVTMediaData& data, const QStringList& paths, int stampDate, void* owner);
// Files what was read as AddLocalFileToLibrary would: its result.
IMedia* FileLocalFile(CVTMediaData& data, LocalFileRead& read, int noListUpdate, int stampDate);
