// scanprobe drives: every drive with its type, bus and whether the drive scans search it.
// scanprobe folder PATH [FILTERMAP]: the music files a scan of PATH finds, with the exclusion
// patterns of FILTERMAP ("filtermap.xml") when given.

#include "media/ScanExclusions.h"
#include "media/ScanFolder.h"
#include "platform/os/Drives.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

const char* TypeName(unsigned type) {
  switch (type) {
    case os::DRIVE_REMOVABLE: return "removable";
    case os::DRIVE_FIXED: return "fixed";
    case os::DRIVE_REMOTE: return "network";
    case os::DRIVE_CDROM: return "cd-rom";
    case os::DRIVE_NO_ROOT_DIR: return "no root";
    default: return "unknown";
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  QTextStream out(stdout);
  if (args.size() == 2 && args[1] == QStringLiteral("drives")) {
    IDriveInfo& drives = SystemDriveInfo();
    for (const QString& root : drives.DriveRoots())
      out << (IsRemovableDrive(root, drives) ? "skipped   " : "searched  ") << TypeName(drives.DriveType(root))
          << "  bus " << drives.BusType(root) << "  " << root << '\n';
    return 0;
  }
  if ((args.size() == 3 || args.size() == 4) && args[1] == QStringLiteral("folder")) {
    if (args.size() == 4 && !g_scanExclusions.Load(args[3])) {
      QTextStream(stderr) << "cannot read " << args[3] << '\n';
      return 1;
    }
    CFileFinder finder;
    ScanFolder(finder, args[2], QString::fromUtf16(kScanMasks), 1, kScanDepth);
    for (const QString& path : finder.GetFilePaths()) out << path << '\n';
    out << finder.GetFileCount() << " files\n";
    return 0;
  }
  QTextStream(stderr) << "usage: scanprobe drives | scanprobe folder PATH [FILTERMAP]\n";
  return 2;
}
