#include "common/TestDrive.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>

TestDrive::TestDrive(QString contents, QString mountFolder)
    : m_contents(QDir::cleanPath(contents)), m_mountFolder(QDir::cleanPath(mountFolder)) {
  QDir().mkpath(m_contents);
  QDir().mkpath(m_mountFolder);
}

TestDrive::~TestDrive() {
  if (IsMounted()) ::umount2(QFile::encodeName(m_mountFolder).constData(), MNT_DETACH);
}

bool TestDrive::IsMounted() const {
  QFile mounts(QStringLiteral("/proc/self/mountinfo"));
  if (!mounts.open(QIODevice::ReadOnly)) return false;
  const QByteArray folder = QFile::encodeName(m_mountFolder);
  for (const QByteArray& line : mounts.readAll().split('\n'))
    if (line.split(' ').value(4) == folder) return true;
  return false;
}

bool TestDrive::Mount() {
  if (IsMounted()) return true;
  if (::mount(QFile::encodeName(m_contents).constData(), QFile::encodeName(m_mountFolder).constData(), nullptr, MS_BIND,
              nullptr) != 0) {
    ADD_FAILURE() << "cannot mount " << qPrintable(m_contents) << " on " << qPrintable(m_mountFolder) << ": "
                  << std::strerror(errno);
    return false;
  }
  return true;
}

bool TestDrive::Unmount(bool whileInUse) {
  if (!IsMounted()) return true;
  if (::umount2(QFile::encodeName(m_mountFolder).constData(), whileInUse ? MNT_DETACH : 0) != 0) {
    ADD_FAILURE() << "cannot unmount " << qPrintable(m_mountFolder) << ": " << std::strerror(errno);
    return false;
  }
  return true;
}
