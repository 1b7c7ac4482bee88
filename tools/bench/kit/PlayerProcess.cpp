#include "PlayerProcess.h"

#include "BenchKit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <ctime>
#include <unistd.h>

namespace {

constexpr int kPollMs = 2;

QByteArray ReadTrace(const QString& trace) {
  QFile file(trace);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <class Done>
bool PollUntil(Done done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() >= timeoutMs) return false;
    QThread::msleep(kPollMs);
  }
  return true;
}

}  // namespace

bool BuiltPlayerFound(const QString& built) {
  if (QFile::exists(built + QStringLiteral("sonviaplayer"))) return true;
  QTextStream(stderr) << "no player at " << built << " (build the sonviaplayer target)\n";
  return false;
}

bool LinkProgram(const QString& program, const QString& built) {
  QStringList names = QDir(built).entryList({QStringLiteral("*.so")}, QDir::Files);
  names << QStringLiteral("sonviaplayer");
  for (const QString& name : names) {
    const QString from = built + name;
    const QString to = program + name;
    QFile::remove(to);
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0 && !QFile::copy(from, to))
      return false;
  }
  return true;
}

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// "HH:MM:SS  start-up: <phase> after <ms> ms, at <seconds> s" (", at ..." in later builds only)
std::map<QString, TracedPhase> TracedPhases(const QString& trace) {
  std::map<QString, TracedPhase> phases;
  for (const QByteArray& line : ReadTrace(trace).split('\n')) {
    const qsizetype at = line.indexOf("start-up: ");
    const qsizetype after = line.lastIndexOf(" after ");
    if (at < 0 || after < at) continue;
    TracedPhase& phase = phases[QString::fromUtf8(line.mid(at + 10, after - at - 10))];
    phase.ms = line.mid(after + 7).split(' ').first().toDouble();
    const qsizetype clock = line.indexOf(", at ", after);
    if (clock >= 0) phase.clock = line.mid(clock + 5).split(' ').first().toDouble();
  }
  return phases;
}

// "HH:MM:SS  song opened in <ms> ms"
std::vector<double> TracedSongOpens(const QString& trace) {
  std::vector<double> opens;
  for (const QByteArray& line : ReadTrace(trace).split('\n')) {
    const qsizetype at = line.indexOf("song opened in ");
    if (at >= 0) opens.push_back(line.mid(at + 15).split(' ').first().toDouble());
  }
  return opens;
}

PlayerProcess::PlayerProcess(const QString& home, const QString& program, const QStringList& files,
                             const PlayerDisplay& display, const QProcessEnvironment& extra)
    : m_trace(home + QStringLiteral("/runtime/sonvia/velotuneA.log")), m_program(program) {
  QFile::remove(m_trace);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (display.x11.isEmpty()) {
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  } else {
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display.x11);
  }
  environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
  environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
  environment.insert(extra);
  m_process.setProcessEnvironment(environment);
  m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_process.setStandardOutputFile(QProcess::nullDevice());
  m_started = MonotonicSeconds();
  m_process.start(program + QStringLiteral("sonviaplayer"), files);
  m_process.waitForStarted(30000);
}

PlayerProcess::~PlayerProcess() { StopProcess(m_process); }

bool PlayerProcess::Hand(const QStringList& files) {
  QProcess second;
  second.setProcessEnvironment(m_process.processEnvironment());
  second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  second.setStandardOutputFile(QProcess::nullDevice());
  second.start(m_program + QStringLiteral("sonviaplayer"), files);
  const bool ended = second.waitForFinished(60000);
  if (!ended) StopProcess(second);
  return ended;
}

double PlayerProcess::Elapsed() const { return MonotonicSeconds() - m_started; }

std::map<QString, double> PlayerProcess::Phases() const {
  std::map<QString, double> phases;
  for (const auto& [name, phase] : TracedPhases(m_trace))
    phases[name] = phase.clock >= 0 ? (phase.clock - m_started) * 1000 : phase.ms;
  return phases;
}

bool PlayerProcess::PhasesFromProcessStart() const {
  const std::map<QString, TracedPhase> phases = TracedPhases(m_trace);
  return !phases.empty() && phases.begin()->second.clock >= 0;
}

bool PlayerProcess::WaitForPhase(const char* phase, int timeoutMs) const {
  const QString name = QString::fromLatin1(phase);
  return PollUntil([&] { return !Running() || Phases().count(name) > 0; }, timeoutMs) && Phases().count(name) > 0;
}

bool PlayerProcess::WaitForSongOpens(std::size_t count, int timeoutMs) const {
  return PollUntil([&] { return !Running() || SongOpens().size() >= count; }, timeoutMs) && SongOpens().size() >= count;
}

double PlayerProcess::CpuPercent(int seconds) const { return ProcessCpuPercent(Pid(), seconds); }
