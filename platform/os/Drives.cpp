/*
 * Turns the kernel's mount table into a list of drives and answers questions about one of them.
 * ParseMountInfo splits the text into entries; DrivesOf filters them, drops repeats and works out
 * each type with the help of sysfs. The lookups by root build that list anew on each call and
 * search it, so nothing is cached, and a drive may be gone between two calls. The bus type comes
 * from the names along the disk's resolved sysfs path.
 */
#include "platform/os/Drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

namespace os {
namespace {

const QSet<QString>& PseudoFileSystems() {
  static const QSet<QString> names{
      QStringLiteral("proc"),       QStringLiteral("sysfs"),       QStringLiteral("devtmpfs"),
      QStringLiteral("devpts"),     QStringLiteral("tmpfs"),       QStringLiteral("ramfs"),
      QStringLiteral("cgroup"),     QStringLiteral("cgroup2"),     QStringLiteral("securityfs"),
      QStringLiteral("debugfs"),    QStringLiteral("tracefs"),     QStringLiteral("pstore"),
      QStringLiteral("bpf"),        QStringLiteral("configfs"),    QStringLiteral("fusectl"),
      QStringLiteral("mqueue"),     QStringLiteral("hugetlbfs"),   QStringLiteral("autofs"),
      QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),   QStringLiteral("rpc_pipefs"),
      QStringLiteral("nsfs"),       QStringLiteral("selinuxfs"),   QStringLiteral("squashfs"),
      QStringLiteral("nfsd"),       QStringLiteral("fuse.portal"), QStringLiteral("fuse.gvfsd-fuse"),
      QStringLiteral("fuse.lxcfs"), QStringLiteral("fuse.snapfuse")};
  return names;
}

const QSet<QString>& RemoteFileSystems() {
  static const QSet<QString> names{
      QStringLiteral("nfs"),  QStringLiteral("nfs4"),      QStringLiteral("cifs"),      QStringLiteral("smb3"),
      QStringLiteral("smbfs"), QStringLiteral("ncpfs"),    QStringLiteral("afs"),       QStringLiteral("ceph"),
      QStringLiteral("9p"),   QStringLiteral("glusterfs"), QStringLiteral("davfs"),     QStringLiteral("fuse.sshfs"),
      QStringLiteral("fuse.rclone"), QStringLiteral("fuse.s3fs")};
  return names;
}

// The added '/' keeps the match to whole folder names: "/dev/shm" is under "/dev", "/devices" is
// not.
bool IsUnder(const QString& path, const QString& folder) {
  return path == folder || path.startsWith(folder + u'/');
}

// Undoes the table's octal escapes ("\040" for a blank).
QString Unescape(const QByteArray& field) {
  auto octal = [](char c) { return c >= '0' && c <= '7'; };
  QByteArray out;
  for (qsizetype i = 0; i < field.size(); ++i) {
    // Needs a backslash and three octal digits; anything shorter is copied as it stands. For
    // "\040" the sum is 0 * 64 + 4 * 8 + 0 = 32, a blank. The bytes are decoded as a file name
    // only at the end, since one character may take several bytes.
    if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) && octal(field[i + 3])) {
      out += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return QFile::decodeName(out);
}

// A file that cannot be opened reads as empty, so an unreadable mount table gives no drives rather
// than an error.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sysfs folder of the whole disk that holds a block device, or empty.
QString DiskFolder(const QString& sysRoot, const QString& blockDevice) {
  if (blockDevice.isEmpty()) return QString();
  // The entry is a symbolic link into the device tree: "8:17" may resolve to ".../block/sdb/sdb1".
  // A partition's folder holds a file named "partition", and its parent, here ".../block/sdb", is
  // the disk.
  const QString device = QFileInfo(sysRoot + QStringLiteral("/dev/block/") + blockDevice).canonicalFilePath();
  if (device.isEmpty()) return QString();
  return QFileInfo::exists(device + QStringLiteral("/partition")) ? QFileInfo(device).path() : device;
}

QString BlockDeviceOf(const detail::MountEntry& mount) {
  // Major number 0 means no real block device. If the source is not a block device under /dev
  // either, as with a network share, the result is empty.
  if (!mount.blockDevice.startsWith(QStringLiteral("0:"))) return mount.blockDevice;
  // File systems such as btrfs report an anonymous device; the source names the real one.
  struct stat st {};
  if (mount.source.startsWith(QStringLiteral("/dev/")) && ::stat(QFile::encodeName(mount.source).constData(), &st) == 0 &&
      S_ISBLK(st.st_mode))
    return QStringLiteral("%1:%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev));
  return QString();
}

QString WithSlash(const QString& path) { return path.endsWith(u'/') ? path : path + u'/'; }

}  // namespace

namespace detail {

std::vector<MountEntry> ParseMountInfo(const QByteArray& mountInfo) {
  std::vector<MountEntry> mounts;
  for (const QByteArray& line : mountInfo.split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    // A variable number of optional fields stands between the sixth field and a lone "-", so the
    // file system and the source are found by counting from the dash. In "36 35 8:1 / /mnt rw
    // shared:1 - ext4 /dev/sda1 rw" the dash is field 7, which puts them at 8 and 9. Lines without
    // both, such as the empty last one, are skipped.
    const qsizetype dash = fields.indexOf("-");
    if (fields.size() < 6 || dash < 6 || dash + 2 >= fields.size()) continue;
    mounts.push_back({QString::fromLatin1(fields[2]), Unescape(fields[3]), Unescape(fields[4]),
                      QString::fromUtf8(fields[dash + 1]), Unescape(fields[dash + 2])});
  }
  return mounts;
}

std::vector<DriveInfo> DrivesOf(const std::vector<MountEntry>& mounts, const QString& sysRoot) {
  std::vector<DriveInfo> drives;
  QSet<QString> seen;
  for (const MountEntry& mount : mounts) {
    if (PseudoFileSystems().contains(mount.fileSystem) || !QDir::isAbsolutePath(mount.mountPoint)) continue;
    if (IsUnder(mount.mountPoint, QStringLiteral("/proc")) || IsUnder(mount.mountPoint, QStringLiteral("/sys")) ||
        IsUnder(mount.mountPoint, QStringLiteral("/dev")))
      continue;
    if (QFileInfo(mount.mountPoint).isFile()) continue;  // a single file mounted over another
    // The first mount of a device and root folder wins. A bind mount of a subfolder has another
    // fsRoot and counts as a drive of its own. Mounts filtered out above are not recorded, so they
    // cannot hide a later usable one.
    const QString identity = mount.blockDevice + u' ' + mount.fsRoot;
    if (seen.contains(identity)) continue;
    seen.insert(identity);

    DriveInfo drive{WithSlash(mount.mountPoint), mount.fileSystem, mount.source, DRIVE_FIXED, BlockDeviceOf(mount)};
    const QString disk = DiskFolder(sysRoot, drive.blockDevice);
    // The order decides: a remote file system stays remote whatever else holds, and an optical
    // disc is not reported as merely removable. What matches nothing keeps DRIVE_FIXED.
    if (RemoteFileSystems().contains(mount.fileSystem)) drive.type = DRIVE_REMOTE;
    else if (mount.fileSystem == QStringLiteral("iso9660") || mount.fileSystem == QStringLiteral("udf") ||
             QFileInfo(disk).fileName().startsWith(QStringLiteral("sr")))
      drive.type = DRIVE_CDROM;
    else if (!disk.isEmpty() && ReadAll(disk + QStringLiteral("/removable")).trimmed() == "1")
      drive.type = DRIVE_REMOVABLE;
    drives.push_back(drive);
  }
  return drives;
}

int BusTypeOfDevicePath(const QString& sysfsDevicePath) {
  // Most specific first: a USB enclosure's path also passes a SCSI host.
  static const std::pair<const char*, int> kinds[] = {
      {"usb", BusTypeUsb},    {"fw", BusType1394},      {"firewire", BusType1394}, {"nvme", BusTypeNvme},
      {"mmc", BusTypeSd},     {"ata", BusTypeSata},     {"virtio", BusTypeVirtual}, {"host", BusTypeScsi},
  };
  const QStringList parts = sysfsDevicePath.split(u'/', Qt::SkipEmptyParts);
  // The kinds form the outer loop, so their order counts and not the position in the path:
  // ".../usb1/1-1/host6/.../sdb" gives BusTypeUsb, while ".../ata1/host0/.../sda" gives
  // BusTypeSata before "host" is tried.
  for (const auto& [prefix, bus] : kinds) {
    for (const QString& part : parts) {
      if (part.startsWith(QLatin1String(prefix))) return bus;
    }
  }
  return BusTypeUnknown;
}

}  // namespace detail

std::vector<DriveInfo> GetDrives() {
  return detail::DrivesOf(detail::ParseMountInfo(ReadAll(QStringLiteral("/proc/self/mountinfo"))), QStringLiteral("/sys"));
}

QStringList MountedFolders() {
  QStringList folders;
  for (const detail::MountEntry& mount : detail::ParseMountInfo(ReadAll(QStringLiteral("/proc/self/mountinfo"))))
    if (!folders.contains(mount.mountPoint)) folders << mount.mountPoint;
  return folders;
}

QStringList ConfiguredMountFolders() {
  QStringList folders;
  for (const QByteArray& line : ReadAll(QStringLiteral("/etc/fstab")).split('\n')) {
    // simplified() turns runs of blanks and tabs into one blank, so the folder is field 1. It is
    // unescaped only after the split, or a folder name with a blank would break in two. Swap lines
    // drop out because their second field is no path.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 2 || fields[0].startsWith('#') || !fields[1].startsWith('/')) continue;
    const QString folder = QDir::cleanPath(Unescape(fields[1]));
    if (!folders.contains(folder)) folders << folder;
  }
  return folders;
}

namespace {
bool FindDrive(const QString& root, DriveInfo* found) {
  // Brings "/media/usb" and "/media/usb/" to the form that DrivesOf stores. Only a mount point
  // itself matches, not a folder inside the drive.
  const QString wanted = WithSlash(QDir::cleanPath(root));
  for (const DriveInfo& drive : GetDrives()) {
    if (drive.root == wanted) {
      *found = drive;
      return true;
    }
  }
  return false;
}
}  // namespace

unsigned GetDriveType(const QString& root) {
  DriveInfo drive;
  return FindDrive(root, &drive) ? drive.type : DRIVE_NO_ROOT_DIR;
}

int QueryStorageBusType(const QString& root) {
  DriveInfo drive;
  if (!FindDrive(root, &drive)) return -1;
  const QString disk = DiskFolder(QStringLiteral("/sys"), drive.blockDevice);
  return disk.isEmpty() ? -1 : detail::BusTypeOfDevicePath(disk);
}

bool GetDiskFreeSpaceEx(const QString& path, std::uint64_t* freeBytesAvailableToCaller, std::uint64_t* totalBytes,
                        std::uint64_t* totalFreeBytes) {
  struct statvfs fs {};
  if (::statvfs(QFile::encodeName(path).constData(), &fs) != 0) return false;
  // Unprivileged users get f_bavail, which leaves out the blocks reserved for root that f_bfree
  // includes. The counts are in units of f_frsize and widened first: 2000000 blocks of 4096 bytes
  // make 8192000000, more than 32 bits hold.
  if (freeBytesAvailableToCaller) *freeBytesAvailableToCaller = std::uint64_t(fs.f_bavail) * fs.f_frsize;
  if (totalBytes) *totalBytes = std::uint64_t(fs.f_blocks) * fs.f_frsize;
  if (totalFreeBytes) *totalFreeBytes = std::uint64_t(fs.f_bfree) * fs.f_frsize;
  return true;
}

}  // namespace os
