#include "common/FullDisk.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

// In a folder of its own, so that a listing of files in the top folder never shows it.
constexpr char kFillerName[] = ".full/filler";

}  // namespace

FullDisk::FullDisk(int megabytes) {
  if (::geteuid() != 0) {
    // Mounting needs root: without RUN_TEST_AS the test would run only where root runs it.
    m_unavailable = QStringLiteral("mounting a small tmpfs to fill needs root");
    ADD_FAILURE() << "a full-disk test starts with RUN_TEST_AS(TestPrivilege::Root), which runs it as root for any user";
    return;
  }
  if (!m_dir.isValid()) {
    m_unavailable = QStringLiteral("no temporary folder to mount on");
    return;
  }
  const QByteArray options = "size=" + QByteArray::number(megabytes) + "m,mode=0700";
  if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
              options.constData()) != 0) {
    m_unavailable = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
  m_mounted = true;
}

FullDisk::~FullDisk() {
  if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QString FullDisk::Path() const { return m_dir.path() + u'/'; }

bool FullDisk::Fill() {
  if (!m_mounted) return false;
  QDir().mkpath(Path() + QStringLiteral(".full"));
  const QByteArray filler = QFile::encodeName(Path() + QLatin1String(kFillerName));
  const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::vector<char> zeros(64 * 1024, '\0');
  // Ever smaller pieces, down to one byte, until not even that fits.
  for (size_t piece = zeros.size(); piece > 0; piece /= 2) {
    while (::write(fd, zeros.data(), piece) > 0) {
    }
  }
  ::close(fd);
  return FreeBytes() == 0;
}

bool FullDisk::FillLeaving(qint64 bytes) {
  if (!Fill()) return false;
  if (bytes == 0) return true;
  QFile filler(Path() + QLatin1String(kFillerName));
  return filler.size() >= bytes && filler.resize(filler.size() - bytes) && FreeBytes() >= bytes;
}

qint64 FullDisk::FreeBytes() const {
  struct statvfs facts {};
  if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &facts) != 0) return -1;
  return static_cast<qint64>(facts.f_bavail) * static_cast<qint64>(facts.f_frsize);
}

void FullDisk::Free() {
  if (m_mounted) QFile::remove(Path() + QLatin1String(kFillerName));
}
