#include "PulseServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

// Guards against a server that never comes up, not measures of its speed.
constexpr int kStartTimeoutMs = 20000;
constexpr int kPollMs = 20;

}  // namespace

PulseServer::PulseServer(const QString& folder) : m_folder(folder) {
  const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
  if (pulseaudio.isEmpty()) {
    m_failure = QStringLiteral("pulseaudio is not installed (Debian: pulseaudio)");
    return;
  }
  const QString runtime = folder + QStringLiteral("/runtime");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString socket = runtime + QStringLiteral("/native");
  m_process = std::make_unique<QProcess>();
  // Nothing of the user's own server: its home, runtime and state are the folder's.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), folder);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
  environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime);
  environment.insert(QStringLiteral("PULSE_STATE_PATH"), folder + QStringLiteral("/state"));
  environment.remove(QStringLiteral("PULSE_SERVER"));
  environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  m_process->setProcessEnvironment(environment);
  m_process->setStandardOutputFile(QProcess::nullDevice());
  m_process->setStandardErrorFile(folder + QStringLiteral("/pulseaudio.log"));
  // No configuration file (-n): the one sink, and the socket the players are pointed at.
  m_process->start(pulseaudio, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"),
                                QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=%1 rate=44100 channels=2").arg(Sink()),
                                QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
  if (!m_process->waitForStarted(kStartTimeoutMs)) {
    m_failure = QStringLiteral("pulseaudio did not start");
    return;
  }
  const QDeadlineTimer guard(kStartTimeoutMs);
  while (!guard.hasExpired() && m_process->state() == QProcess::Running) {
    QLocalSocket probe;
    probe.connectToServer(socket);
    if (probe.waitForConnected(1000)) {
      m_address = QStringLiteral("unix:") + socket;
      return;
    }
    QThread::msleep(kPollMs);
  }
  m_failure = QStringLiteral("pulseaudio did not answer on its socket (its log: %1/pulseaudio.log)").arg(folder);
}

PulseServer::~PulseServer() {
  if (!m_process || m_process->state() == QProcess::NotRunning) return;
  m_process->terminate();
  if (!m_process->waitForFinished(10000)) {
    m_process->kill();
    m_process->waitForFinished(5000);
  }
}

bool PulseServer::Installed() { return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty(); }

QProcessEnvironment PulseServer::Environment(Output output) const {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("SDL_AUDIODRIVER"), output == Output::Sdl ? QStringLiteral("pulseaudio") : QString());
  environment.insert(QStringLiteral("PULSE_SERVER"), m_address);
  return environment;
}

double PulseServer::StreamBufferMs(qint64 pid) const {
  const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
  if (pactl.isEmpty() || !Ready()) return -1;
  QProcess list;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), m_address);
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  list.setProcessEnvironment(environment);
  list.start(pactl, {QStringLiteral("list"), QStringLiteral("sink-inputs")});
  if (!list.waitForFinished(kStartTimeoutMs) || list.exitCode() != 0) return -1;
  // One block per stream: "Sink Input #N", then "Buffer Latency: U usec", later the stream's
  // properties with 'application.process.id = "PID"'.
  const QByteArray owner = "application.process.id = \"" + QByteArray::number(pid) + '"';
  const QByteArray text = list.readAllStandardOutput();
  const QByteArray head = "Sink Input #";
  for (qsizetype from = text.indexOf(head); from >= 0;) {
    const qsizetype next = text.indexOf(head, from + head.size());
    const QByteArray block = text.mid(from, next < 0 ? -1 : next - from);
    const qsizetype at = block.indexOf("Buffer Latency: ");
    if (block.contains(owner) && at >= 0) return block.mid(at + 16).split(' ').first().toDouble() / 1000;
    from = next;
  }
  return -1;
}
