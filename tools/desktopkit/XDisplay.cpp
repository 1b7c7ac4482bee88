#include "XDisplay.h"

#include "XWindows.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <unistd.h>

namespace {

// Guards against a server or manager that never comes up, not measures of their speed.
constexpr int kStartTimeoutMs = 20000;
constexpr int kManagerGuardMs = 60000;

void Stop(QProcess* process) {
  if (!process || process->state() == QProcess::NotRunning) return;
  process->terminate();
  if (!process->waitForFinished(30000)) {
    process->kill();
    process->waitForFinished(5000);
  }
}

}  // namespace

XDisplay::XDisplay(const QString& windowManager) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString manager = QStandardPaths::findExecutable(windowManager);
  if (xvfb.isEmpty() || manager.isEmpty()) {
    m_failure = QStringLiteral("Xvfb or %1 is not installed (Debian: xvfb %1)").arg(windowManager);
    return;
  }
  // Xvfb picks a free display and writes its number to the pipe.
  int fds[2];
  if (::pipe(fds) != 0) {
    m_failure = QStringLiteral("no pipe");
    return;
  }
  m_server = std::make_unique<QProcess>();
  m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_server->setStandardOutputFile(QProcess::nullDevice());
  const int writeEnd = fds[1];
  m_server->setChildProcessModifier([writeEnd] {
    if (writeEnd != 3) ::dup2(writeEnd, 3);
  });
  m_server->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  ::close(fds[1]);
  QByteArray number;
  if (m_server->waitForStarted(kStartTimeoutMs)) {
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  }
  ::close(fds[0]);
  if (number.isEmpty()) {
    m_failure = QStringLiteral("Xvfb did not start");
    Stop(m_server.get());
    return;
  }
  const QString display = u':' + QString::fromLatin1(number);
  m_manager = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display);
  m_manager->setProcessEnvironment(environment);
  m_manager->setStandardOutputFile(QProcess::nullDevice());
  m_manager->setStandardErrorFile(QProcess::nullDevice());
  m_manager->start(manager, {});
  if (!m_manager->waitForStarted(kStartTimeoutMs)) {
    m_failure = windowManager + QStringLiteral(" did not start");
    Stop(m_server.get());
    return;
  }
  // Windows mapped before the manager has taken the screen would go unmanaged.
  XWindows desktop(display);
  QDeadlineTimer guard(kManagerGuardMs);
  while (!desktop.WindowManagerRuns()) {
    if (guard.hasExpired() || m_manager->state() == QProcess::NotRunning) {
      m_failure = windowManager + QStringLiteral(" did not take the screen");
      Stop(m_manager.get());
      Stop(m_server.get());
      return;
    }
    m_manager->waitForFinished(20);
  }
  m_display = display;
}

XDisplay::~XDisplay() {
  Stop(m_manager.get());
  Stop(m_server.get());
}
