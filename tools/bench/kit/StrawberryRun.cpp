#include "StrawberryRun.h"

#include "BenchKit.h"

#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace {

// Guards against a peer that never comes up, not measures of its speed.
constexpr int kStartTimeoutMs = 60000;
constexpr int kPollMs = 100;
const QString kService = QStringLiteral("org.mpris.MediaPlayer2.strawberry");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

}  // namespace

QString StrawberryPlaying::Find() { return QStandardPaths::findExecutable(QStringLiteral("strawberry")); }

StrawberryPlaying::StrawberryPlaying(const QString& program, const QString& folder, const QString& display,
                                     const QProcessEnvironment& sound, const QString& song)
    : m_display(display) {
  // Its own session bus: MPRIS, and nothing of the user's desktop.
  m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                               QStringLiteral("--print-address=1")});
  if (!m_bus.waitForStarted(kStartTimeoutMs) || !m_bus.waitForReadyRead(kStartTimeoutMs)) {
    m_failure = QStringLiteral("no session bus (Debian: dbus-daemon)");
    return;
  }
  const QString address = QString::fromUtf8(m_bus.readLine()).trimmed();
  m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("bench-strawberry")));

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* place : {"config", "data", "cache", "runtime"}) QDir().mkpath(folder + u'/' + QLatin1String(place));
  QFile::setPermissions(folder + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  environment.insert(QStringLiteral("HOME"), folder);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/cache"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/runtime"));
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
  environment.insert(QStringLiteral("DISPLAY"), display);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(sound);
  m_process.setProcessEnvironment(environment);
  m_process.setStandardOutputFile(QProcess::nullDevice());
  m_process.setStandardErrorFile(folder + QStringLiteral("/strawberry.log"));
  m_process.start(program, {QStringLiteral("--load"), song, QStringLiteral("--play")});
  if (!m_process.waitForStarted(kStartTimeoutMs)) {
    m_failure = QStringLiteral("strawberry did not start");
    return;
  }
  const QDeadlineTimer guard(kStartTimeoutMs);
  while (!guard.hasExpired() && m_process.state() == QProcess::Running) {
    QDBusInterface player(kService, kPath, kPlayer, *m_connection);
    if (player.isValid() && player.property("PlaybackStatus").toString() == QLatin1String("Playing")) return;
    QThread::msleep(kPollMs);
  }
  m_failure = QStringLiteral("strawberry did not play the song (its log: %1/strawberry.log)").arg(folder);
}

StrawberryPlaying::~StrawberryPlaying() {
  StopProcess(m_process);
  m_connection.reset();
  QDBusConnection::disconnectFromBus(QStringLiteral("bench-strawberry"));
  StopProcess(m_bus);
}

bool StrawberryPlaying::Call(const QString& method, const QList<QVariant>& arguments) {
  if (!m_connection) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kPlayer, method);
  call.setArguments(arguments);
  return m_connection->call(call).type() == QDBusMessage::ReplyMessage;
}

bool StrawberryPlaying::Pause(bool paused) { return Call(paused ? QStringLiteral("Pause") : QStringLiteral("Play")); }

bool StrawberryPlaying::SetVolume(double linear) {
  if (!m_connection) return false;
  QDBusMessage set = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Set"));
  set.setArguments({kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(linear))});
  return m_connection->call(set).type() == QDBusMessage::ReplyMessage;
}

bool StrawberryPlaying::SeekTo(double seconds) {
  if (!m_connection) return false;
  QDBusInterface player(kService, kPath, kPlayer, *m_connection);
  const QVariant position = player.property("Position");
  if (!position.isValid()) return false;
  return Call(QStringLiteral("Seek"), {QVariant::fromValue(qlonglong(seconds * 1e6) - position.toLongLong())});
}

bool StrawberryPlaying::Hide() {
  QProcess xdotool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), m_display);
  xdotool.setProcessEnvironment(environment);
  // Unmapped, as a window manager leaves a minimised window (openbox does not minimise one at
  // xdotool's request).
  xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                            QString::number(Pid()), QStringLiteral("windowunmap")});
  return xdotool.waitForFinished(kStartTimeoutMs) && xdotool.exitCode() == 0;
}
