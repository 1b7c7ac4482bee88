#pragma once
// What happens to the names of one folder while a test installs into it (inotify), as lines
// "created <name>", "moved in <name>", "moved away <name>", "deleted <name>" and "changed mode
// of <name>" in the order it happened.

#include <QString>
#include <QStringList>

class FolderWatch {
 public:
  explicit FolderWatch(const QString& folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // False when the folder cannot be watched.
  bool Watching() const { return m_watch >= 0; }
  // The events since the last call.
  QStringList Take();

 private:
  int m_fd = -1;
  int m_watch = -1;
};
