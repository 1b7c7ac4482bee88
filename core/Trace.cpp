#include "core/Trace.h"

#include "platform/os/Folders.h"

#include <QFile>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How often a writer looks for a file that is not full before it drops its line.
constexpr int kOpenAttempts = 3;

// `text`, cut to kTraceLineMaxBytes with a mark saying how long it was; UTF-8 text is cut
// between two characters.
QByteArray BoundedText(const QByteArray& text) {
  if (text.size() <= kTraceLineMaxBytes) return text;
  char mark[48];
  std::snprintf(mark, sizeof mark, " [... cut, %lld bytes in all]", static_cast<long long>(text.size()));
  qsizetype keep = kTraceLineMaxBytes - static_cast<qsizetype>(std::char_traits<char>::length(mark));
  // UTF-8 continuation bytes (10xxxxxx, at most three of them) stay with their character.
  for (int back = 0; back < 3 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80; ++back) --keep;
  return text.left(keep) + mark;
}

int OpenForAppending(const QByteArray& path) {
  // No link may redirect the line into another file.
  return ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The file at `path`, open and locked against other writers (of any process) so that its size
// stays what this writer sees until it has written; a full one is first moved aside as the
// previous file, replacing the one before. -1 when none can be had.
int OpenNotFull(const QByteArray& path) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    const int fd = OpenForAppending(path);
    if (fd < 0) return -1;
    // Without the lock (a file system that has none) the line is still written.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_size < kTraceFileMaxBytes) return fd;
    struct stat named {};
    // Another writer may have moved it while this one waited; then the name holds a new file.
    if (::lstat(path.constData(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
      ::rename(path.constData(), (path + ".1").constData());
    }
    ::close(fd);
  }
  return -1;
}

void AppendLine(const QString& path, const QByteArray& text) {
  if (path.isEmpty()) return;
  const int fd = OpenNotFull(QFile::encodeName(path));
  if (fd < 0) return;
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d  ", local.tm_hour, local.tm_min, local.tm_sec);
  const QByteArray line = QByteArray(stamp) + BoundedText(text) + '\n';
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
