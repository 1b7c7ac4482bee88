#pragma once
// The machine's drives: the mounted file systems that can hold the user's files, from the
// mount table, with their drive type, their storage bus and their free space. A drive is
// known by its root, the mount point (where Windows has "X:\"); the drives come in mount
// order, the root file system first. Any thread; every call reads the system afresh.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace os {

constexpr unsigned DRIVE_UNKNOWN = 0;
constexpr unsigned DRIVE_NO_ROOT_DIR = 1;
constexpr unsigned DRIVE_REMOVABLE = 2;
constexpr unsigned DRIVE_FIXED = 3;
constexpr unsigned DRIVE_REMOTE = 4;
constexpr unsigned DRIVE_CDROM = 5;

// STORAGE_BUS_TYPE numbers of QueryStorageBusType.
constexpr int BusTypeUnknown = 0;
constexpr int BusTypeScsi = 1;
constexpr int BusType1394 = 4;
constexpr int BusTypeUsb = 7;
constexpr int BusTypeSata = 11;
constexpr int BusTypeSd = 12;
constexpr int BusTypeVirtual = 14;
constexpr int BusTypeNvme = 17;

struct DriveInfo {
  QString root;        // the mount point, ending in '/'
  QString fileSystem;  // e.g. "ext4", "vfat", "nfs4"
  QString source;      // what is mounted, e.g. "/dev/sdb1"
  unsigned type = DRIVE_UNKNOWN;
  QString blockDevice;  // "major:minor" of its block device, empty when it has none
};

// Every drive. Left out: pseudo and memory file systems (proc, sysfs, tmpfs, cgroup...),
// read-only package images (squashfs), mounts of single files, and further mounts of a
// file system already listed.
std::vector<DriveInfo> GetDrives();

// The folders that file systems are mounted on now, every kind of file system ("/" among them,
// no trailing '/'), each once.
QStringList MountedFolders();
// The folders that /etc/fstab mounts file systems on, mounted now or not.
QStringList ConfiguredMountFolders();

// DRIVE_* of the drive whose root is `root` ("/media/usb" or "/media/usb/");
// DRIVE_NO_ROOT_DIR when no drive has that root.
unsigned GetDriveType(const QString& root);

// The bus of the disk under the drive at `root` (BusTypeUsb for a USB disk, ...);
// BusTypeUnknown when the disk does not tell; -1 when there is no such drive or it has no disk.
int QueryStorageBusType(const QString& root);

// Space on the file system that holds `path`, in bytes; any pointer may be null. False when
// the path does not exist.
bool GetDiskFreeSpaceEx(const QString& path, std::uint64_t* freeBytesAvailableToCaller, std::uint64_t* totalBytes,
                        std::uint64_t* totalFreeBytes);

namespace detail {
// The steps that read system texts, open for tests.
struct MountEntry {
  QString blockDevice;  // "major:minor" as the table gives it
  QString fsRoot;       // the folder of the file system that is mounted
  QString mountPoint;
  QString fileSystem;
  QString source;
};
std::vector<MountEntry> ParseMountInfo(const QByteArray& mountInfo);
// Drives of a mount table, with the sysfs tree at `sysRoot` ("/sys" on the machine).
std::vector<DriveInfo> DrivesOf(const std::vector<MountEntry>& mounts, const QString& sysRoot);
// The bus of a block device from its resolved sysfs path (.../usb1/1-1/.../block/sdb).
int BusTypeOfDevicePath(const QString& sysfsDevicePath);
}  // namespace detail

}  // namespace os
