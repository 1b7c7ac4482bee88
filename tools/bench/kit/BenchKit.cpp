#include "BenchKit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double Seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9; }

bool CopyFile(const QString& from, const QString& to) {
  QFile::remove(to);
  return QFile::copy(from, to);
}

}  // namespace

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return Seconds(now);
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return Seconds(now);
}

double ProcessCpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = stat.readAll();
  // The fields after the command name in parentheses: utime and stime are fields 14 and 15.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return -1;
  return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long ResidentBytes(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong() * 1024;
  return 0;
}

void StopProcess(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished(5000);
  }
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Max(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

QString BuiltProgramFolder() {
  const QString chosen = qEnvironmentVariable("SONVIA_BENCH_PROGRAM");
  if (chosen.isEmpty()) return QStringLiteral(SONVIA_PROGRAM_DIR "/");
  return chosen.endsWith(u'/') ? chosen : chosen + u'/';
}

QString MakeProgramFolder(const QString& home, const QString& built) {
  const QString program = home + QStringLiteral("/program/");
  if (!QDir().mkpath(program + QStringLiteral("data")) || !QDir().mkpath(program + QStringLiteral("lyrics")) ||
      !QDir().mkpath(program + QStringLiteral("coverimage")))
    return QString();
  for (const QString& name : {QStringLiteral("tree.xml"), QStringLiteral("filtermap.xml"), QStringLiteral("server.xml")})
    if (!CopyFile(built + QStringLiteral("data/") + name, program + QStringLiteral("data/") + name)) return QString();
  CopyFile(built + QStringLiteral("Info.ini"), program + QStringLiteral("Info.ini"));
  for (const QString& folder : {QStringLiteral("skin"), QStringLiteral("resource")})
    QFile::link(built + folder, program + folder);
  QFile config(program + QStringLiteral("data/Config.xml"));
  if (!config.open(QIODevice::WriteOnly)) return QString();
  config.write("<?xml version=\"1.0\" encoding=\"GBK\" ?>\n"
               "<root><config search=\"2\" showsearch=\"0\" volume=\"50\" rolltype=\"1\" /></root>\n");
  return program;
}

QString LoadAverages() {
  QFile loads(QStringLiteral("/proc/loadavg"));
  if (!loads.open(QIODevice::ReadOnly)) return QString();
  return QString::fromLatin1(loads.readAll()).section(u' ', 0, 2);
}

void UsePrivateHome(const QString& home) {
  QDir().mkpath(home + QStringLiteral("/runtime"));
  QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("HOME", QFile::encodeName(home));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home + QStringLiteral("/runtime")));
}

QString DefaultScanCorpus() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/sonvia-bench-scan");
}

bool MakeTone(const QString& path, int seconds) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), QStringLiteral("-ac"),
                QStringLiteral("2"), QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-b:a"),
                QStringLiteral("128k"), QStringLiteral("-metadata"), QStringLiteral("title=Tone"),
                QStringLiteral("-metadata"), QStringLiteral("artist=Bench"), path});
  if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
    QTextStream(stderr) << "ffmpeg failed: " << ffmpeg.readAllStandardError() << '\n';
    return false;
  }
  return true;
}

QString ToneLyrics(int seconds) {
  QString lrc;
  for (int s = 0; s < seconds; s += 2)
    lrc += QStringLiteral("[%1:%2.00]第%3行歌词\n").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0')).arg(s / 2 + 1);
  return lrc;
}
