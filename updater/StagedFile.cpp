#include "updater/StagedFile.h"

#include "updater/FolderTree.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kNameTries = 100;

QString FolderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash < 0 ? QStringLiteral(".") : path.left(slash);
}

}  // namespace

CStagedFile::CStagedFile(QString target) : m_target(std::move(target)) {}

CStagedFile::CStagedFile(CStagedFile&& other) noexcept
    : m_target(std::move(other.m_target)),
      m_temporary(std::exchange(other.m_temporary, QString())),
      m_fd(std::exchange(other.m_fd, -1)),
      m_failed(other.m_failed) {}

CStagedFile::~CStagedFile() { Discard(); }

bool CStagedFile::Open(const QString& modeOf) {
  const QString folder = FolderOf(m_target);
  for (int attempt = 0; attempt < kNameTries && m_fd < 0; ++attempt) {
    // A short name of its own: the target's name may be as long as a name can be.
    const QString candidate =
        folder + QStringLiteral("/.update-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    // 0666 as any new file, less what the user's mask takes away.
    m_fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd >= 0) m_temporary = candidate;
    else if (errno != EEXIST) break;
  }
  if (m_fd < 0) return false;
  struct stat model {};
  if (!modeOf.isEmpty() && ::stat(QFile::encodeName(modeOf).constData(), &model) == 0 &&
      ::fchmod(m_fd, model.st_mode & 07777) != 0) {
    m_failed = true;
  }
  return !m_failed;
}

bool CStagedFile::Write(const char* data, qint64 size) {
  while (!m_failed && size > 0) {
    const ssize_t written = ::write(m_fd, data, static_cast<size_t>(size));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      m_failed = true;
      break;
    }
    data += written;
    size -= written;
  }
  return !m_failed && m_fd >= 0;
}

bool CStagedFile::Finish() {
  if (m_fd < 0) return false;
  // Some file systems report a lack of space only once the data is synced; one that cannot
  // sync at all (EINVAL) has nothing more to report.
  if (::fsync(m_fd) != 0 && errno != EINVAL) m_failed = true;
  if (::close(m_fd) != 0) m_failed = true;
  m_fd = -1;
  if (m_failed || !KeepProgramImageRunnable(m_temporary)) m_failed = true;
  return !m_failed;
}

bool CStagedFile::Place() {
  if (m_failed || m_fd >= 0 || m_temporary.isEmpty()) return false;
  if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
    return false;
  }
  m_temporary.clear();
  return true;
}

void CStagedFile::Discard() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temporary.isEmpty()) QFile::remove(m_temporary);
  m_temporary.clear();
}
