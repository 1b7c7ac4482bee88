#include "core/Trace.h"

#include "platform/os/Folders.h"

#include <QFile>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One writer at a time decides to start a new file, so that two never both move one away.
std::mutex g_rotation;

// Starts a new file once the one at `path` (open as `fd`) has reached the limit; the full one
// becomes the previous file, replacing the one before. The caller then opens `path` afresh.
bool StartNewFileIfFull(const QByteArray& path, int fd) {
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || opened.st_size < kTraceFileMaxBytes) return false;
  std::lock_guard<std::mutex> hold(g_rotation);
  struct stat named {};
  // Another writer may have moved it already; then the name holds a new file.
  if (::lstat(path.constData(), &named) != 0 || named.st_ino != opened.st_ino || named.st_dev != opened.st_dev) {
    return true;
  }
  ::rename(path.constData(), (path + ".1").constData());
  return true;
}

int OpenForAppending(const QByteArray& path) {
  // No link may redirect the line into another file.
  return ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

void AppendLine(const QString& path, const QByteArray& text) {
  if (path.isEmpty()) return;
  const QByteArray name = QFile::encodeName(path);
  int fd = OpenForAppending(name);
  if (fd < 0) return;
  if (StartNewFileIfFull(name, fd)) {
    ::close(fd);
    fd = OpenForAppending(name);
    if (fd < 0) return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d  ", local.tm_hour, local.tm_min, local.tm_sec);
  QByteArray line = QByteArray(stamp) + text + '\n';
  // One write per line, so concurrent lines do not mix inside a line.
  [[maybe_unused]] const ssize_t written = ::write(fd, line.constData(), static_cast<size_t>(line.size()));
  ::close(fd);
}

}  // namespace

QString TraceFilePathA() {
  const QString folder = os::PrivateTempFolder();
  return folder.isEmpty() ? QString() : folder + QStringLiteral("velotuneA.log");
}

QString TraceFilePathW() {
  const QString folder = os::PrivateTempFolder();
  return folder.isEmpty() ? QString() : folder + QStringLiteral("velotuneW.log");
}

void TraceA(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int needed = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(needed > 0 ? static_cast<size_t>(needed) : 0, '\0');
  if (needed > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  AppendLine(TraceFilePathA(), QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

void TraceW(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const QString text = QString::vasprintf(format, args);
  va_end(args);
  AppendLine(TraceFilePathW(), text.toUtf8());
}
