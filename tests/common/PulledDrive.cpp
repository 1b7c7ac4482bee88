#include "common/PulledDrive.h"

#include "common/NotRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr qint64 kBlockBytes = 4096;

QString Reason(const char* what) {
  return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// The size of a file system that holds `contents` with room for its own records.
qint64 ImageBytes(const QString& contents) {
  qint64 bytes = 0;
  for (QDirIterator it(contents, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
    it.next();
    bytes += (it.fileInfo().size() + kBlockBytes - 1) / kBlockBytes * kBlockBytes + kBlockBytes;
  }
  return std::max<qint64>(bytes * 5 / 4 + 2 * 1024 * 1024, 4 * 1024 * 1024);
}

}  // namespace

PulledDrive::PulledDrive(const QString& contents, Access access) {
  const bool writable = access == Access::ReadWrite;
  if (::geteuid() != 0) {
    m_unavailable = QStringLiteral("a loop device needs root");
    ADD_FAILURE() << "a pulled-drive test starts with RUN_TEST_AS(TestPrivilege::OwnMounts)";
    return;
  }
  const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.ext2"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
  if (mkfs.isEmpty() || !m_dir.isValid()) {
    m_unavailable = QStringLiteral("no mkfs.ext2 (Debian e2fsprogs) or no temporary folder");
    return;
  }
  m_image = m_dir.filePath(QStringLiteral("disk.ext2"));
  QProcess make;
  make.start(mkfs, {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-b"), QString::number(kBlockBytes),
                    QStringLiteral("-d"), contents, m_image, QString::number(ImageBytes(contents) / 1024) + u'k'});
  if (!make.waitForFinished(60000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
    m_unavailable = QStringLiteral("mkfs.ext2 failed: %1").arg(QString::fromLocal8Bit(make.readAllStandardError()));
    return;
  }
  const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0 && errno == ENOENT) {
    m_unavailable = QLatin1String(kMachineLacks) + QStringLiteral("loop devices (no /dev/loop-control)");
    return;
  }
  if (control < 0) {
    // Root of a user namespace (a normal user's run) may not take the machine's loop devices.
    m_unavailable = Reason("loop devices need root of the machine (/dev/loop-control)");
    return;
  }
  const int image = ::open(QFile::encodeName(m_image).constData(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  int device = -1;
  // Another program may take the free device first: try again with the next.
  for (int attempt = 0; attempt < 8 && device < 0; ++attempt) {
    const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
    if (number < 0) break;
    m_device = QStringLiteral("/dev/loop%1").arg(number);
    const int fd = ::open(QFile::encodeName(m_device).constData(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) continue;
    loop_config config{};
    config.fd = static_cast<__u32>(image);
    // Gone once nothing holds it any more (the mount, or this test's end).
    config.info.lo_flags = (writable ? 0 : LO_FLAGS_READ_ONLY) | LO_FLAGS_AUTOCLEAR;
    if (::ioctl(fd, LOOP_CONFIGURE, &config) == 0) device = fd;
    else ::close(fd);
  }
  ::close(control);
  if (image >= 0) ::close(image);
  if (device < 0) {
    m_unavailable = Reason("no loop device could be set up");
    return;
  }
  QDir().mkpath(m_dir.filePath(QStringLiteral("mount")));
  const bool mounted = ::mount(QFile::encodeName(m_device).constData(), QFile::encodeName(Path()).constData(), "ext2",
                               (writable ? 0 : MS_RDONLY) | MS_NOSUID | MS_NODEV, nullptr) == 0;
  if (!mounted) m_unavailable = Reason("cannot mount the loop device");
  ::close(device);  // the mount holds it now
  m_mounted = mounted;
}

PulledDrive::~PulledDrive() {
  if (m_mounted) ::umount2(QFile::encodeName(Path()).constData(), MNT_DETACH);
}

bool PulledDrive::Pull() {
  if (!m_mounted) return false;
  const int fd = ::open(QFile::encodeName(m_device).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || !QFile::resize(m_image, kBlockBytes) || ::ioctl(fd, LOOP_SET_CAPACITY, 0) != 0) {
    ADD_FAILURE() << "cannot pull " << qPrintable(m_device) << ": " << std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  // What was read before stays in memory; the next read has to ask the device.
  for (QDirIterator it(Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
    const int file = ::open(QFile::encodeName(it.next()).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0) continue;
    ::posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
    ::close(file);
  }
  return true;
}
