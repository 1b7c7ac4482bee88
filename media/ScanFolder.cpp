#include "media/ScanFolder.h"

#include "media/ScanController.h"
#include "platform/os/Drives.h"
#include "platform/os/Folders.h"

#include <QDir>
#include <atomic>

int ScanFolder(CFileFinder& finder, const QString& folder, const QString& masks, int recursive, int depth) {
  ScanOptions options;
  options.baseFolder = folder;
  options.maskList = masks;
  options.recursive = recursive;
  options.depth = depth;
  options.optionBits |= ScanOptions::kSizeFilter;
  options.minSize = kScanMinFileSize;
  options.maxSize = kScanMaxFileSize;
  return finder.FindFiles(options);
}

QStringList FindFolderSongs(const QString& folder, const ScanFlags& flags, const std::atomic<bool>* exiting) {
  CFileFinder finder;
  finder.SetAbortFlags(exiting, &flags.m_bCancelScan);
  ScanOptions options;
  options.baseFolder = folder;
  options.maskList = QString::fromUtf16(kScanMasks);
  options.recursive = 1;
  options.depth = 5;
  options.FindArchiveFiles();
  finder.FindFiles(options);
  return finder.GetFilePaths();
}

namespace {

class SystemDrives final : public IDriveInfo {
 public:
  QStringList DriveRoots() override {
    QStringList roots;
    for (const os::DriveInfo& drive : os::GetDrives()) roots << drive.root;
    return roots;
  }
  unsigned DriveType(const QString& root) override { return os::GetDriveType(root); }
  int BusType(const QString& root) override { return os::QueryStorageBusType(root); }
  QStringList SearchFolders(const QString& root) override {
    if (QDir::cleanPath(root) != u"/") return {root};
    // Of the root file system only this user's home: what other accounts keep is theirs.
    const QString home = QDir::cleanPath(QDir::homePath());
    if (home == u"/" || !os::SameFileSystem(home, root)) return {};
    return {home};
  }
};

std::atomic<IDriveInfo*> g_driveOverride{nullptr};

}  // namespace

IDriveInfo& SystemDriveInfo() {
  static SystemDrives drives;
  IDriveInfo* override = g_driveOverride.load();
  return override ? *override : drives;
}

void SetSystemDriveInfoOverride(IDriveInfo* drives) { g_driveOverride.store(drives); }

int IsRemovableDrive(const QString& root, IDriveInfo& drives) {
  const unsigned type = drives.DriveType(root);
  if (type == os::DRIVE_REMOVABLE) return 1;
  if (type != os::DRIVE_FIXED) return 0;
  return drives.BusType(root) == os::BusTypeUsb ? 1 : 0;
}

bool ScanDrives(CFileFinder& finder, IDriveInfo& drives, const std::function<bool()>& afterDrive) {
  for (const QString& root : drives.DriveRoots()) {
    if (!IsRemovableDrive(root, drives)) {
      for (const QString& folder : drives.SearchFolders(root))
        ScanFolder(finder, folder, QString::fromUtf16(kScanMasks), 1, kScanDepth);
    }
    if (!afterDrive()) return false;
  }
  return true;
}
