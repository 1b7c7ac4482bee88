#pragma once
// A recursive file search by masks, sizes and folder rules; every search of one finder adds
// to the same list of full paths, in the order found.
//
// Folders it does not enter: any whose name contains a pattern of g_scanExclusions, any named
// "windows" in any letter case, any whose name begins with "$", hidden ones (a name beginning
// with ".") unless asked to, symbolic links to folders (they lead out of the tree or around
// in it), and folders on another file system than the folder the search started in (another
// drive mounted inside the tree, or /proc and /sys below "/"). Entries are taken in name
// order, letter case ignored. Masks match without regard to letter case.
//
// Threading: one finder belongs to one thread.

#include "media/ScanOptions.h"

#include <QString>
#include <QStringList>
#include <atomic>

class CFileFinder {
 public:
  CFileFinder() = default;
  virtual ~CFileFinder();
  CFileFinder(const CFileFinder&) = delete;
  CFileFinder& operator=(const CFileFinder&) = delete;

  // Runs one search and returns the number of paths the finder holds in all. Appends a "/"
  // to the options' base folder when it lacks one and decrements their depth when it enters
  // sub-folders. A folder that cannot be read yields nothing.
  int FindFiles(ScanOptions& options);

  int GetFileCount() const;
  // Empty for an index outside 0 to count - 1.
  QString GetFilePath(int index) const;
  const QStringList& GetFilePaths() const { return m_paths; }
  // The base folder of the last folder level searched.
  const QString& GetLastFolder() const { return m_lastFolder; }

  // A search stops between two entries once one of the flags is set (the program is exiting,
  // the user cancelled); a null flag is never set. The flags must outlive the searches.
  void SetAbortFlags(const std::atomic<bool>* first, const std::atomic<bool>* second = nullptr) {
    m_abort[0] = first;
    m_abort[1] = second;
  }

 private:
  struct Entry;
  // One folder level (its base folder ends in "/"); `device` is the file system of the folder the search started in.
  void Search(ScanOptions& options, unsigned long long device, const QStringList& exclusions);
  bool Aborted() const {
    for (const std::atomic<bool>* flag : m_abort)
      if (flag && flag->load(std::memory_order_relaxed)) return true;
    return false;
  }

  QStringList m_paths;
  QString m_lastFolder;
  const std::atomic<bool>* m_abort[2] = {nullptr, nullptr};
};
