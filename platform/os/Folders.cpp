/*
 * Works out the program's folders from the environment and the running executable, and tests
 * whether places can be written. The XDG functions fall back to the home folder, and
 * UserDataFolder builds on them. PrivateTempFolder tries three places in turn, each of which must
 * pass EnsurePrivateDir. The override and the last-resort temp folder are shared by the whole
 * process and guarded by one lock.
 */
#include "platform/os/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace os {
namespace {

std::mutex g_folderLock;
QString g_programOverride;
QString g_fallbackTemp;  // made once per process when the shared temp name is unusable

QString WithSlash(QString path) {
  if (!path.endsWith(u'/')) path += u'/';
  return path;
}

// Makes `path` a 0700 directory owned by us, or reports that it cannot be one.
bool EnsurePrivateDir(const QByteArray& path) {
  // An existing entry is accepted here because the checks below decide whether it will do. They
  // use lstat, so a link is judged as a link and fails S_ISDIR even when it points to a good
  // directory.
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) return false;
  return true;
}

}  // namespace

QString ProgramFolder() {
  {
    std::lock_guard lock(g_folderLock);
    if (!g_programOverride.isEmpty()) return g_programOverride;
  }
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink adds no terminator, so its count sets the length of the name. When it fails, the
  // current folder stands in.
  if (n <= 0) return WithSlash(QDir::currentPath());
  return WithSlash(QFileInfo(QFile::decodeName(QByteArray(buf, n))).absolutePath());
}

void SetProgramFolderOverride(const QString& folder) {
  std::lock_guard lock(g_folderLock);
  g_programOverride = folder.isEmpty() ? QString() : WithSlash(QDir(folder).absolutePath());
}

namespace {
QString XdgBase(const char* variable, const char* fallback) {
  const QString base = qEnvironmentVariable(variable);
  // A relative value is ignored like an unset one, since callers expect absolute paths.
  if (!base.isEmpty() && QDir::isAbsolutePath(base)) return QDir::cleanPath(base);
  return QDir::homePath() + QLatin1String(fallback);
}
}  // namespace

QString XdgDataHome() { return XdgBase("XDG_DATA_HOME", "/.local/share"); }
QString XdgConfigHome() { return XdgBase("XDG_CONFIG_HOME", "/.config"); }

QString UserDataFolder() {
  const QString folder = WithSlash(XdgDataHome()) + QStringLiteral("sonvia/");
  QDir().mkpath(folder);
  return folder;
}

QString PrivateTempFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && runtime.startsWith('/')) {
    const QByteArray path = runtime + "/sonvia";
    if (EnsurePrivateDir(path)) return WithSlash(QFile::decodeName(path));
  }
  QByteArray tmp = qgetenv("TMPDIR");
  if (tmp.isEmpty() || !tmp.startsWith('/')) tmp = "/tmp";
  const QByteArray shared = tmp + "/sonvia-" + QByteArray::number(::getuid());
  if (EnsurePrivateDir(shared)) return WithSlash(QFile::decodeName(shared));

  // Someone else holds the predictable name: make an unpredictable one for this run.
  std::lock_guard lock(g_folderLock);
  // The folder made earlier is checked again, as it may have been removed since. The trailing '/'
  // is chopped first because lstat on "name/" would follow a link called "name".
  if (g_fallbackTemp.isEmpty() || !EnsurePrivateDir(QFile::encodeName(g_fallbackTemp.chopped(1)))) {
    g_fallbackTemp.clear();
    QByteArray templ = shared + "-XXXXXX";
    // mkdtemp fills in the X's within templ itself, so templ then holds the real name. On failure
    // g_fallbackTemp stays empty, and the next call to get this far tries again.
    if (::mkdtemp(templ.data())) g_fallbackTemp = WithSlash(QFile::decodeName(templ));
  }
  return g_fallbackTemp;
}

QString FirstUnwritablePath(const QString& folder, const QStringList& savedFiles) {
  const QFileInfo info(folder);
  if (!info.exists()) {
    // A missing folder is judged by its nearest existing ancestor, where the first new directory
    // would have to be made. Making an entry needs both write and search permission there.
    QString parent = info.absolutePath();
    while (!QFileInfo::exists(parent) && parent != QStringLiteral("/")) parent = QFileInfo(parent).absolutePath();
    return ::access(QFile::encodeName(parent).constData(), W_OK | X_OK) == 0 ? QString() : folder;
  }
  if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) return folder;
  for (const QString& name : savedFiles) {
    const QString path = WithSlash(folder) + name;
    const QByteArray bytes = QFile::encodeName(path);
    // A missing file is no obstacle, because the folder was just found writable and the file can
    // be created.
    if (::access(bytes.constData(), F_OK) == 0 && ::access(bytes.constData(), W_OK) != 0) return path;
  }
  return QString();
}

bool SameFileSystem(const QString& a, const QString& b) {
  struct stat first {}, second {};
  return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
         first.st_dev == second.st_dev;
}

}  // namespace os
