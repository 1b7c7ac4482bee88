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
  if (m_mounted) ::umount2(QFile::encodeName(m_mountFolder).constData(), MNT_DETACH);
}

bool TestDrive::Mount() {
  if (m_mounted) return true;
  if (::mount(QFile::encodeName(m_contents).constData(), QFile::encodeName(m_mountFolder).constData(), nullptr, MS_BIND,
              nullptr) != 0) {
    ADD_FAILURE() << "cannot mount " << qPrintable(m_contents) << " on " << qPrintable(m_mountFolder) << ": "
                  << std::strerror(errno);
    return false;
  }
  m_mounted = true;
  return true;
}

bool TestDrive::Unmount() {
  if (!m_mounted) return true;
  if (::umount2(QFile::encodeName(m_mountFolder).constData(), 0) != 0) {
    ADD_FAILURE() << "cannot unmount " << qPrintable(m_mountFolder) << ": " << std::strerror(errno);
    return false;
  }
  m_mounted = false;
  return true;
}
