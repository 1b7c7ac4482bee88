#include "common/UnchangeableFile.h"

#include <QFile>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

UnchangeableFile::~UnchangeableFile() {
  if (m_set) Change(false);
}

bool UnchangeableFile::Set() {
  m_set = m_set || Change(true);
  return m_set;
}

bool UnchangeableFile::Change(bool unchangeable) {
  const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool changed = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (changed) {
    flags = unchangeable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    changed = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return changed;
}
