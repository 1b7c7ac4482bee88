/*
 * Looks files up by name relative to a folder kept open between calls, so neighbours in one folder
 * share a single walk down its path. Look opens a folder when the folder part changes and keeps
 * the errno of a failed open, which then answers for the other files there.
 */
#include "platform/os/FileProbe.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace os {
namespace {

FileState StateOfError(int error) { return error == ENOENT || error == ENOTDIR ? FileState::Gone : FileState::Unreadable; }

}  // namespace

FileProbe::~FileProbe() {
  if (m_folderFd >= 0) ::close(m_folderFd);
}

void FileProbe::OpenFolder(QStringView folder) {
  if (m_folderFd >= 0) ::close(m_folderFd);
  m_folder = folder.toString();
  m_folderFd = ::open(QFile::encodeName(m_folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  m_folderError = m_folderFd < 0 ? errno : 0;
}

FileState FileProbe::Look(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  if (!path.startsWith(u'/') || slash == path.size() - 1) return QFileInfo::exists(path) ? FileState::Present : FileState::Gone;
  // For "/a.mp3" the slash is at 0, so the folder is "/" and not an empty string.
  const QStringView folder = QStringView(path).left(slash > 0 ? slash : 1);
  if (folder != m_folder) OpenFolder(folder);
  if (m_folderFd < 0) return StateOfError(m_folderError);
  // Flags of 0 follow links, so a dangling link gives ENOENT and counts as Gone.
  if (::faccessat(m_folderFd, QFile::encodeName(path.mid(slash + 1)).constData(), F_OK, 0) == 0) return FileState::Present;
  return StateOfError(errno);
}

}  // namespace os
