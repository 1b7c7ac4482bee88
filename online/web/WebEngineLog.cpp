#include "online/web/WebEngineLog.h"

#include "core/Trace.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QtMessageHandler g_previousHandler = nullptr;
// The file descriptors the sorting process closes (the player has few open this early).
constexpr int kMostInheritedFds = 1024;
// What the engine says when it finds no graphics to draw with (through Qt, or straight).
constexpr char kNoGraphicsBackend[] = "No suitable graphics backend found";

bool StartsWith(const char* text, std::size_t length, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  return length >= n && std::memcmp(text, prefix, n) == 0;
}

void RouteQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg && (IsWebEngineCategory(context.category) || IsWebEngineMessage(message))) {
    TraceA("web engine: %s", qUtf8Printable(message));
    return;
  }
  g_previousHandler(type, context, message);
}

// ---- The sorting process (forked before any other thread but the signals' one runs: only
// calls that are safe after a fork, and no allocation) ----

void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

// The trace is opened for each line: the player moves a full one aside and starts a new one.
void AppendToTrace(const char* tracePath, const char* line, std::size_t length) {
  const int fd = ::open(tracePath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  WriteAll(fd, "web engine: ", 12);
  WriteAll(fd, line, length);
  WriteAll(fd, "\n", 1);
  ::close(fd);
}

// Sends each line of `input` to the terminal or the trace; ends when every writer has gone.
[[noreturn]] void SortLines(int input, int terminal, const char* tracePath) {
  static char buffer[64 * 1024];
  std::size_t held = 0;
  for (;;) {
    const ssize_t got = ::read(input, buffer + held, sizeof buffer - held);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    held += static_cast<std::size_t>(got);
    std::size_t start = 0;
    for (std::size_t i = 0; i < held; ++i) {
      if (buffer[i] != '\n') continue;
      if (IsWebEngineLine(buffer + start, i - start)) AppendToTrace(tracePath, buffer + start, i - start);
      else WriteAll(terminal, buffer + start, i - start + 1);
      start = i + 1;
    }
    if (start == 0 && held == sizeof buffer) {  // a line longer than the buffer: it is no engine's
      WriteAll(terminal, buffer, held);
      held = 0;
    } else {
      std::memmove(buffer, buffer + start, held - start);
      held -= start;
    }
  }
  WriteAll(terminal, buffer, held);
  ::_exit(0);
}

}  // namespace

bool IsWebEngineCategory(const char* category) {
  return category && (std::strncmp(category, "qt.webengine", 12) == 0 || std::strcmp(category, "js") == 0);
}

bool IsWebEngineMessage(const QString& message) {
  // The engine, and Qt Quick under its views, say these through the default category.
  const QString text = message.trimmed();
  return text == QLatin1String("Sandboxing disabled by user.") || text == QLatin1String(kNoGraphicsBackend) ||
         text.startsWith(QLatin1String("WebEngineContext used before QtWebEngineCore::initialize()"));
}

bool IsWebEngineLine(const char* line, std::size_t length) {
  if (StartsWith(line, length, "Fontconfig ") || StartsWith(line, length, kNoGraphicsBackend)) return true;
  // The engine's log line: "[pid:tid:MMDD/HHMMSS.micros:LEVEL:file.cc(line)] text"; a fatal one
  // ends the engine, and stays on the terminal.
  if (length < 2 || line[0] != '[' || line[1] < '0' || line[1] > '9') return false;
  const char* end = static_cast<const char*>(std::memchr(line, ']', length));
  if (!end) return false;
  const std::size_t head = static_cast<std::size_t>(end - line);
  for (const char* level : {":INFO:", ":WARNING:", ":ERROR:", ":VERBOSE"}) {
    const std::size_t n = std::strlen(level);
    for (std::size_t i = 1; i + n <= head; ++i)
      if (std::memcmp(line + i, level, n) == 0) return true;
  }
  return false;
}

void RouteWebEngineLogging() {
  g_previousHandler = qInstallMessageHandler(RouteQtMessage);

  const QByteArray tracePath = QFile::encodeName(TraceFilePathA());
  int sorted[2] = {-1, -1};
  if (::pipe2(sorted, O_CLOEXEC) != 0) return;
  const int terminal = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (terminal < 0) {
    ::close(sorted[0]);
    ::close(sorted[1]);
    return;
  }
  const pid_t sorter = ::fork();
  if (sorter == 0) {
    // A stop the terminal sends to the whole group is the player's to act on; this process
    // ends with the last writer.
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGTERM, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    // Nothing of the player's stays open here (its input and output, a listening socket, a
    // pipe someone reads to its end).
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    for (int fd = STDERR_FILENO + 1; fd < kMostInheritedFds; ++fd)
      if (fd != sorted[0] && fd != terminal) ::close(fd);
    SortLines(sorted[0], terminal, tracePath.constData());
  }
  ::close(sorted[0]);
  ::close(terminal);
  if (sorter < 0) {
    ::close(sorted[1]);
    return;
  }
  // The error output of this process and of every process it starts from now on.
  ::dup2(sorted[1], STDERR_FILENO);
  ::close(sorted[1]);
}
