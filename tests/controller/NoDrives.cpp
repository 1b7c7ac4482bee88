/*
 * Installs a process-wide drive stub that lists no roots and reports any path as having no root
 * directory.
 */
#include "NoDrives.h"

#include "media/ScanFolder.h"
#include "platform/os/Drives.h"

namespace {

class NoDrives final : public IDriveInfo {
 public:
  QStringList DriveRoots() override { return {}; }
  unsigned DriveType(const QString&) override { return os::DRIVE_NO_ROOT_DIR; }
  int BusType(const QString&) override { return -1; }
  QStringList SearchFolders(const QString&) override { return {}; }
};

}  // namespace

void UseNoDrives() {
  // Static, so the address handed over stays valid after this function returns.
  static NoDrives none;
  SetSystemDriveInfoOverride(&none);
}
