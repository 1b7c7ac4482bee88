#pragma once
// Whether files exist, asked many at a time (the library's songs at a start): each file is
// looked up from its open folder rather than from the root, and the files of one folder
// usually come one after the other. One thread at a time.

#include <QString>

namespace os {

enum class FileState {
  Present,
  Gone,        // neither it nor (maybe) its folder is there
  Unreadable,  // the lookup was refused or failed (a folder without permission, a broken disk)
};

class FileProbe {
 public:
  FileProbe() = default;
  ~FileProbe();
  FileProbe(const FileProbe&) = delete;
  FileProbe& operator=(const FileProbe&) = delete;

  // As QFileInfo::exists for an absolute path (links followed); other paths are asked plainly.
  bool Exists(const QString& path) { return Look(path) == FileState::Present; }
  // What a lookup of the path finds; only a lookup that says "no such file" makes it Gone.
  FileState Look(const QString& path);

 private:
  void OpenFolder(QStringView folder);

  QString m_folder;
  int m_folderFd = -1;     // -1 when the folder cannot be opened
  int m_folderError = 0;   // why it cannot
};

}  // namespace os
