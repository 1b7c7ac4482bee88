#pragma once
// Whether files exist, asked many at a time (the library's songs at a start): each file is
// looked up from its open folder rather than from the root, and the files of one folder
// usually come one after the other. One thread at a time.

#include <QString>

namespace os {

class FileProbe {
 public:
  FileProbe() = default;
  ~FileProbe();
  FileProbe(const FileProbe&) = delete;
  FileProbe& operator=(const FileProbe&) = delete;

  // As QFileInfo::exists for an absolute path (links followed); other paths are asked plainly.
  bool Exists(const QString& path);

 private:
  void OpenFolder(QStringView folder);

  QString m_folder;
  int m_folderFd = -1;  // -1 when the folder cannot be opened (then none of its files exists)
};

}  // namespace os
