#include "XDisplay.h"

#include "BenchKit.h"

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

namespace {

constexpr int kStartTimeoutMs = 20000;

void Stop(QProcess* process) {
  if (process) StopProcess(*process);
}

}  // namespace

XDisplay::XDisplay() {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (xvfb.isEmpty() || openbox.isEmpty()) {
    m_failure = QStringLiteral("Xvfb or openbox is not installed (Debian: xvfb openbox)");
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
  m_manager->start(openbox, {});
  if (!m_manager->waitForStarted(kStartTimeoutMs)) {
    m_failure = QStringLiteral("openbox did not start");
    Stop(m_server.get());
    return;
  }
  m_display = display;
}

XDisplay::~XDisplay() {
  Stop(m_manager.get());
  Stop(m_server.get());
}
