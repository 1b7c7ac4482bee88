#include "MpdRun.h"

#include "BenchKit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr int kReplyTimeoutMs = 10000;
constexpr int kUpdateTimeoutMs = 600000;
constexpr int kPollMs = 5;
// While mpd starts: short, since the time to its first answer is the figure.
constexpr int kConnectPollMs = 1;

// One connection speaking mpd's line protocol.
class MpdClient {
 public:
  bool Connect(const QString& socketPath) {
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
      m_socket.connectToServer(socketPath);
      if (m_socket.waitForConnected(1000)) return ReadLine().startsWith("OK MPD");
      QThread::msleep(kConnectPollMs);
    }
    return false;
  }
  // The reply's "key: value" lines up to "OK"; empty with `ok` false on "ACK" or a timeout.
  QList<QByteArray> Command(const QByteArray& command, bool* ok) {
    m_socket.write(command + '\n');
    m_socket.flush();
    QList<QByteArray> lines;
    for (;;) {
      const QByteArray line = ReadLine();
      if (line == "OK") {
        *ok = true;
        return lines;
      }
      if (line.isEmpty() || line.startsWith("ACK")) {
        *ok = false;
        return {};
      }
      lines << line;
    }
  }
  static QByteArray Value(const QList<QByteArray>& lines, const QByteArray& key) {
    for (const QByteArray& line : lines)
      if (line.startsWith(key + ": ")) return line.mid(key.size() + 2);
    return {};
  }

 private:
  QByteArray ReadLine() {
    while (!m_socket.canReadLine())
      if (!m_socket.waitForReadyRead(kReplyTimeoutMs)) return {};
    return m_socket.readLine().trimmed();
  }
  QLocalSocket m_socket;
};

// Waits until no database update runs; false on a protocol failure or the timeout.
bool WaitIdle(MpdClient& client, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    bool ok = false;
    const QList<QByteArray> status = client.Command("status", &ok);
    if (!ok) return false;
    if (MpdClient::Value(status, "updating_db").isEmpty()) return true;
    QThread::msleep(kPollMs);
  }
  return false;
}

QString Quoted(const QString& path) { return u'"' + path + u'"'; }

}  // namespace

QString FindMpd() { return QStandardPaths::findExecutable(QStringLiteral("mpd")); }

namespace {

QString SocketOf(const QString& workFolder) { return workFolder + QStringLiteral("/socket"); }

// Writes the configuration (once) and returns its path; empty when it cannot be written. Its
// output is the null one, or the PulseAudio server at `pulseServer`.
QString WriteConf(const QString& workFolder, const QString& pulseServer = QString()) {
  const QString root = workFolder + QStringLiteral("/music");
  QDir().mkpath(root);
  QFile conf(workFolder + QStringLiteral("/mpd.conf"));
  if (conf.exists()) return conf.fileName();
  if (!conf.open(QIODevice::WriteOnly)) return QString();
  const QString output = pulseServer.isEmpty()
      ? QStringLiteral("audio_output {\n  type \"null\"\n  name \"null\"\n}\n")
      : QStringLiteral("audio_output {\n  type \"pulse\"\n  name \"pulse\"\n  server %1\n}\n").arg(Quoted(pulseServer));
  conf.write(QStringLiteral("music_directory %1\n"
                            "db_file %2\n"
                            "log_file %3\n"
                            "bind_to_address %4\n"
                            "auto_update \"no\"\n"
                            "zeroconf_enabled \"no\"\n"
                            "filesystem_charset \"UTF-8\"\n")
                 .arg(Quoted(root), Quoted(workFolder + QStringLiteral("/database")),
                      Quoted(workFolder + QStringLiteral("/log")), Quoted(SocketOf(workFolder)))
                 .toUtf8() +
             output.toUtf8());
  return conf.fileName();
}

// Starts mpd on the configuration of `workFolder`, connects `client` and queues `song`.
bool StartWithSong(const QString& mpd, const QString& workFolder, const QString& song, QProcess& daemon,
                   MpdClient& client) {
  const QString conf = WriteConf(workFolder);
  if (conf.isEmpty()) return false;
  daemon.setProcessChannelMode(QProcess::MergedChannels);
  daemon.start(mpd, {QStringLiteral("--no-daemon"), conf});
  if (!daemon.waitForStarted(kStartTimeoutMs) || !client.Connect(SocketOf(workFolder))) return false;
  bool ok = false;
  client.Command("add \"" + song.toUtf8() + '"', &ok);
  return ok;
}

void StopDaemon(QProcess& daemon) {
  daemon.terminate();
  if (!daemon.waitForFinished(10000)) {
    daemon.kill();
    daemon.waitForFinished(5000);
  }
}

}  // namespace

MpdFigures RunMpd(const QString& mpd, const QStringList& musicFolders, const QString& workFolder) {
  MpdFigures figures;
  const QString conf = WriteConf(workFolder);
  if (conf.isEmpty()) {
    figures.message = QStringLiteral("cannot write mpd.conf");
    return figures;
  }
  QProcess daemon;
  daemon.setProcessChannelMode(QProcess::MergedChannels);
  daemon.start(mpd, {QStringLiteral("--no-daemon"), conf});
  if (!daemon.waitForStarted(kStartTimeoutMs)) {
    figures.message = QStringLiteral("mpd did not start");
    return figures;
  }
  MpdClient client;
  bool ok = client.Connect(SocketOf(workFolder)) && WaitIdle(client, kStartTimeoutMs);
  if (ok) {
    // The music appears only now, so that the timed update is the whole of mpd's work on it.
    for (int i = 0; ok && i < musicFolders.size(); ++i)
      ok = QFile::link(musicFolders[i], workFolder + QStringLiteral("/music/songs%1").arg(i));
    QElapsedTimer clock;
    clock.start();
    if (ok) client.Command("update", &ok);
    if (ok) ok = WaitIdle(client, kUpdateTimeoutMs);
    figures.seconds = clock.nsecsElapsed() / 1e9;
    if (ok) {
      const QList<QByteArray> stats = client.Command("stats", &ok);
      figures.songs = MpdClient::Value(stats, "songs").toInt();
    }
  }
  figures.ran = ok;
  if (!ok) figures.message = QStringLiteral("mpd failed: ") + QString::fromUtf8(daemon.readAll().right(2000));
  StopDaemon(daemon);
  return figures;
}

MpdStart StartMpd(const QString& mpd, const QString& workFolder) {
  MpdStart start;
  const QString conf = WriteConf(workFolder);
  if (conf.isEmpty()) return start;
  QProcess daemon;
  daemon.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer clock;
  clock.start();
  daemon.start(mpd, {QStringLiteral("--no-daemon"), conf});
  if (!daemon.waitForStarted(kStartTimeoutMs)) return start;
  MpdClient client;
  bool ok = false;
  if (client.Connect(SocketOf(workFolder))) client.Command("status", &ok);
  start.seconds = clock.nsecsElapsed() / 1e9;
  start.cpuSeconds = ProcessCpuSeconds(daemon.processId());
  start.residentBytes = ResidentBytes(daemon.processId());
  start.ran = ok;
  StopDaemon(daemon);
  return start;
}

bool UsePulseOutput(const QString& workFolder, const QString& pulseServer) {
  return !WriteConf(workFolder, pulseServer).isEmpty();
}

double MpdFirstPlayMs(const QString& mpd, const QString& workFolder, const QString& song) {
  QProcess daemon;
  MpdClient client;
  bool ok = StartWithSong(mpd, workFolder, song, daemon, client);
  double ms = -1;
  if (ok) {
    QElapsedTimer clock;
    clock.start();
    client.Command("play", &ok);
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (ok && !deadline.hasExpired()) {
      const QList<QByteArray> status = client.Command("status", &ok);
      if (!MpdClient::Value(status, "audio").isEmpty()) {
        ms = clock.nsecsElapsed() / 1e6;
        break;
      }
      QThread::msleep(1);
    }
  }
  StopDaemon(daemon);
  return ms;
}

struct MpdPlaying::Daemon {
  QProcess process;
  MpdClient client;
};

MpdPlaying::MpdPlaying(const QString& mpd, const QString& workFolder, const QString& song)
    : m_daemon(std::make_unique<Daemon>()) {
  if (!StartWithSong(mpd, workFolder, song, m_daemon->process, m_daemon->client)) return;
  bool ok = false;
  m_daemon->client.Command("play", &ok);
  // Playing once it reports the song's audio format.
  const QDeadlineTimer deadline(kStartTimeoutMs);
  while (ok && !deadline.hasExpired()) {
    const QList<QByteArray> status = m_daemon->client.Command("status", &ok);
    if (!MpdClient::Value(status, "audio").isEmpty()) {
      m_playing = true;
      return;
    }
    QThread::msleep(kPollMs);
  }
}

MpdPlaying::~MpdPlaying() { StopDaemon(m_daemon->process); }

qint64 MpdPlaying::Pid() const { return m_daemon->process.processId(); }

bool MpdPlaying::Command(const QByteArray& command) {
  bool ok = false;
  m_daemon->client.Command(command, &ok);
  return ok;
}
