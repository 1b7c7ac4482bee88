/*
 * Turns a mutex name into a lock file and lets a kernel write lock on that file decide who owns
 * the name. CreateMutex tries to take the lock, OpenMutex only asks about it, and both return an
 * id from a process-wide table that CloseHandle looks up. Nothing here deletes the lock file, so
 * the lock, not the file's presence, tells that the mutex exists.
 */
#include "platform/os/NamedMutex.h"

#include "platform/os/Folders.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace os {
namespace {

struct MutexObject {
  // Stays -1 for a handle that holds no lock: a test, a second instance or an unnamed mutex.
  int fd = -1;  // the open lock file while this handle holds the mutex
};

std::mutex g_objectLock;
std::map<std::uintptr_t, MutexObject> g_objects;
std::uintptr_t g_nextObject = 0x2000;  // never reused: a closed handle stays invalid

HANDLE NewHandle(int fd) {
  std::lock_guard lock(g_objectLock);
  const std::uintptr_t id = g_nextObject++;
  g_objects[id].fd = fd;
  return reinterpret_cast<HANDLE>(id);
}

// The lock file of a name: a plain file name however the name is spelt.
bool LockFilePath(const QString& name, QString* path) {
  QString bare = name;
  for (const QString& prefix : {QStringLiteral("Local\\"), QStringLiteral("Global\\")}) {
    if (bare.startsWith(prefix)) bare = bare.mid(prefix.size());
  }
  if (bare.isEmpty() || bare.contains(u'\\') || bare.contains(u'/')) return false;
  const QString folder = PrivateTempFolder();
  if (folder.isEmpty()) return false;
  // Encoding keeps different names apart. One that grows past 200 bytes is replaced by its hash in
  // 64 hexadecimal digits, which keeps the file name within the usual length limits.
  QByteArray file = QUrl::toPercentEncoding(bare);
  if (file.size() > 200) file = QCryptographicHash::hash(bare.toUtf8(), QCryptographicHash::Sha256).toHex();
  *path = folder + QStringLiteral("mutex-") + QString::fromLatin1(file);
  return true;
}

int OpenLockFile(const QString& path) {
  return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// An open-file-description lock over the whole file: owned by this descriptor alone, gone
// with it, and testable without being taken.
struct flock WholeFile(short type) {
  // The zeroed fields matter: start 0 with length 0 covers the file to its end, and
  // open-file-description locks require l_pid to be 0.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

}  // namespace

HANDLE OpenMutex(std::uint32_t, bool, const QString& name) {
  QString path;
  if (!LockFilePath(name, &path)) {
    SetLastError(name.isEmpty() ? ERROR_INVALID_PARAMETER : ERROR_INVALID_NAME);
    return nullptr;
  }
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  struct flock probe = WholeFile(F_WRLCK);
  // The kernel sets F_UNLCK in the probe when the lock could be taken, so another type means that
  // someone holds it.
  const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  ::close(fd);
  if (!held) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return NewHandle(-1);
}

HANDLE CreateMutex(const void*, bool, const QString& name) {
  if (name.isEmpty()) {
    SetLastError(ERROR_SUCCESS);
    return NewHandle(-1);
  }
  QString path;
  if (!LockFilePath(name, &path)) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  const int fd = OpenLockFile(path);
  if (fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  struct flock take = WholeFile(F_WRLCK);
  if (::fcntl(fd, F_OFD_SETLK, &take) == 0) {
    SetLastError(ERROR_SUCCESS);
    return NewHandle(fd);
  }
  // Saved first, since close may overwrite errno. EAGAIN and EACCES mean that another descriptor
  // has the lock.
  const int error = errno;
  ::close(fd);
  if (error != EAGAIN && error != EACCES) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  SetLastError(ERROR_ALREADY_EXISTS);
  return NewHandle(-1);
}

bool CloseHandle(HANDLE handle) {
  std::lock_guard lock(g_objectLock);
  const auto it = g_objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == g_objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (it->second.fd >= 0) ::close(it->second.fd);
  g_objects.erase(it);
  return true;
}

}  // namespace os
