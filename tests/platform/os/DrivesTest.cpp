/*
 * Checks how mounted file systems become a list of drives with a kind and a bus. Most of it runs
 * on made-up data: a mount table in text form is parsed, the result is matched against a small
 * imitation of sysfs, and device paths are sorted by bus. The remaining tests ask the machine they
 * run on, so they assert only what holds on an ordinary Linux system.
 */
#include "platform/os/Drives.h"

#include "common/TestEnv.h"
#include "platform/os/Folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace os;

QString Str(const char* utf8) { return QString::fromUtf8(utf8); }

// In the kernel's mountinfo layout: the third field is the device number, the fourth the folder of
// the file system that is mounted, the fifth the mount point; after the lone dash come the file
// system and its source. A space inside a field is written \040, in octal.
const QByteArray kMountInfo =
    "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "22 21 0:5 / /proc rw - proc proc rw\n"
    "23 21 0:21 / /run rw shared:5 - tmpfs tmpfs rw,mode=755\n"
    "24 21 0:6 / /dev rw - devtmpfs udev rw\n"
    "25 21 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
    "26 21 8:17 / /media/u/USB\\040STICK rw,nosuid shared:9 - vfat /dev/sdb1 rw\n"
    "27 21 0:55 / /mnt/nas rw - nfs4 nas:/music rw\n"
    "28 21 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n"
    "29 21 8:1 / /mnt/again rw - ext4 /dev/sda1 rw\n"
    "30 21 8:1 /home/u/Music /data rw - ext4 /dev/sda1 rw\n"
    "31 21 259:2 / /home rw master:3 - ext4 /dev/nvme0n1p2 rw\n"
    "malformed line\n";

TEST(Drives, MountTableIsReadWithItsEscapes) {
  // Twelve lines go in and eleven mounts come out, since the malformed one is skipped. Index 5 is
  // the line numbered 26, with the escaped space.
  const auto mounts = detail::ParseMountInfo(kMountInfo);
  ASSERT_EQ(mounts.size(), 11u);
  EXPECT_EQ(mounts[5].mountPoint, Str("/media/u/USB STICK"));
  EXPECT_EQ(mounts[5].blockDevice, Str("8:17"));
  EXPECT_EQ(mounts[5].fileSystem, Str("vfat"));
  EXPECT_EQ(mounts[5].source, Str("/dev/sdb1"));
  EXPECT_EQ(mounts[9].fsRoot, Str("/home/u/Music"));
}

TEST(Drives, KindsComeFromTheFileSystemAndTheDisk) {
  QTemporaryDir sys;
  const QString root = sys.path();
  // Lays out one partition as sysfs does: the partition file lies in the partition's own folder,
  // the removable flag one folder up with the whole disk, and dev/block/<number> links to the
  // partition. The flag can therefore only be found by following the link and going to the parent.
  auto disk = [&](const char* device, const char* path, const char* removable) {
    ASSERT_TRUE(WriteFileBytes(root + Str("/devices/") + Str(path) + Str("/partition"), "1\n"));
    ASSERT_TRUE(WriteFileBytes(QFileInfo(root + Str("/devices/") + Str(path)).path() + Str("/removable"), removable));
    QDir().mkpath(root + Str("/dev/block"));
    ASSERT_TRUE(QFile::link(root + Str("/devices/") + Str(path), root + Str("/dev/block/") + Str(device)));
  };
  disk("8:1", "pci0/ata1/host0/block/sda/sda1", "0\n");
  disk("8:17", "pci0/usb1/1-1/host6/block/sdb/sdb1", "1\n");
  disk("259:2", "pci0/nvme/nvme0/block/nvme0n1/nvme0n1p2", "0\n");

  // Of the eleven mounts six remain. The proc, tmpfs, devtmpfs and squashfs ones go, and so does
  // /mnt/again, which shows the same device and folder as the root. /data stays although it is on
  // 8:1 too, because it shows another folder of it. The network and CD mounts have no device in
  // the imitation tree: their file system gives their kind.
  const auto drives = detail::DrivesOf(detail::ParseMountInfo(kMountInfo), root);
  std::vector<std::pair<QString, unsigned>> seen;
  for (const DriveInfo& d : drives) seen.emplace_back(d.root, d.type);
  const std::vector<std::pair<QString, unsigned>> expected = {
      {Str("/"), DRIVE_FIXED},          {Str("/media/u/USB STICK/"), DRIVE_REMOVABLE},
      {Str("/mnt/nas/"), DRIVE_REMOTE}, {Str("/media/cd/"), DRIVE_CDROM},
      {Str("/data/"), DRIVE_FIXED},     {Str("/home/"), DRIVE_FIXED},
  };
  EXPECT_EQ(seen, expected);
}

TEST(Drives, BusTypeFromTheDevicesPlaceInSysfs) {
  // The more telling part of a path has to win: the USB and SATA paths also contain the host and
  // target folders that by themselves mean SCSI.
  const std::pair<const char*, int> cases[] = {
      {"/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb", BusTypeUsb},
      {"/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", BusTypeSata},
      {"/sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1", BusTypeNvme},
      {"/sys/devices/pci0000:00/0000:00:04.0/virtio1/block/vda", BusTypeVirtual},
      {"/sys/devices/platform/soc/mmc0/mmc0:0001/block/mmcblk0", BusTypeSd},
      {"/sys/devices/pci0000:00/0000:00:10.0/host2/target2:0:0/2:0:0:0/block/sdc", BusTypeScsi},
      {"/sys/devices/virtual/block/loop0", BusTypeUnknown},
  };
  for (const auto& [path, bus] : cases) EXPECT_EQ(detail::BusTypeOfDevicePath(Str(path)), bus) << path;
}

TEST(Drives, ThisMachinesRootIsAFixedDriveWithSpace) {
  const auto drives = GetDrives();
  ASSERT_FALSE(drives.empty());
  bool root = false;
  for (const DriveInfo& d : drives) {
    root = root || d.root == Str("/");
    EXPECT_FALSE(d.root.startsWith(Str("/proc")));
    EXPECT_NE(d.fileSystem, Str("tmpfs"));
  }
  EXPECT_TRUE(root);
  EXPECT_EQ(GetDriveType(Str("/")), DRIVE_FIXED);
  EXPECT_EQ(GetDriveType(Str("/no/such/drive")), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(QueryStorageBusType(Str("/no/such/drive")), -1);

  // Available can be less than free, as a file system may keep blocks back for the superuser;
  // hence no check for equality.
  std::uint64_t available = 0, total = 0, free = 0;
  ASSERT_TRUE(GetDiskFreeSpaceEx(Str("/"), &available, &total, &free));
  EXPECT_GT(total, 0u);
  EXPECT_LE(available, free);
  EXPECT_LE(free, total);
  EXPECT_FALSE(GetDiskFreeSpaceEx(Str("/no/such/folder"), &available, nullptr, nullptr));
}

}  // namespace

namespace {

// A missing folder gives false just as another file system does, so false alone does not prove
// that a folder lies elsewhere.
TEST(Drives, SameFileSystemTellsWhereAFolderLies) {
  ScopedTestHome home;
  const QString mine = QDir::cleanPath(QDir::homePath());
  EXPECT_TRUE(os::SameFileSystem(mine, home.Path()));
  EXPECT_FALSE(os::SameFileSystem(mine, QStringLiteral("/proc")));
  EXPECT_FALSE(os::SameFileSystem(mine, home.Path() + QStringLiteral("missing")));
}

}  // namespace
