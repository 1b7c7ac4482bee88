// bench_startup [--runs R] [--songs N] [--corpus FOLDER] [--no-mpd] [--keep]: the built player
// (program/sonviaplayer) started in a private program folder, empty and with a library of N
// songs (default 50,000), timed from the start of its process to the trace line of its shown
// main window, with its resident memory at that moment and the trace's start-up phases; beside
// mpd started with an empty database and with one of N songs (the scan benchmark's corpus linked
// N / 5000 times). R rounds (default 5) of the four interleaved, medians printed. The display is
// QT_QPA_PLATFORM's (offscreen unless set). --keep leaves the program folders for a look.

#include "BenchKit.h"
#include "BenchLibrary.h"
#include "MpdRun.h"

#include "core/StartupTrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTimeoutMs = 60000;
constexpr int kCorpusFiles = 5000;
constexpr double kGoalRatio = 1.5;

struct Start {
  bool shown = false;
  double seconds = 0;
  long residentBytes = 0;
  std::map<QString, double> phases;  // phase -> milliseconds, as the trace gives them
};

QString TraceFile(const QString& home) { return home + QStringLiteral("/runtime/sonvia/velotuneA.log"); }

// Reads the phases traced so far: "HH:MM:SS  start-up: <phase> after <ms> ms".
std::map<QString, double> Phases(const QString& trace) {
  std::map<QString, double> phases;
  QFile file(trace);
  if (!file.open(QIODevice::ReadOnly)) return phases;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const qsizetype at = line.indexOf("start-up: ");
    const qsizetype after = line.lastIndexOf(" after ");
    if (at < 0 || after < at) continue;
    phases[QString::fromUtf8(line.mid(at + 10, after - at - 10))] = line.mid(after + 7).split(' ').first().toDouble();
  }
  return phases;
}

Start StartPlayer(const QString& home, const QString& program) {
  Start start;
  QFile::remove(TraceFile(home));
  QProcess player;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
  player.setProcessEnvironment(environment);
  player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  player.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer clock;
  clock.start();
  player.start(program + QStringLiteral("sonviaplayer"), {});
  if (!player.waitForStarted(kTimeoutMs)) return start;
  const QString shown = QString::fromLatin1(startup_phase::kMainWindowShown);
  while (clock.elapsed() < kTimeoutMs && player.state() == QProcess::Running) {
    if (Phases(TraceFile(home)).count(shown)) {
      start.shown = true;
      start.seconds = clock.nsecsElapsed() / 1e9;
      start.residentBytes = ResidentBytes(player.processId());
      break;
    }
    QThread::usleep(500);
  }
  // The first paint follows the show.
  const QString painted = QString::fromLatin1(startup_phase::kFirstPaint);
  while (start.shown && clock.elapsed() < kTimeoutMs && !Phases(TraceFile(home)).count(painted)) QThread::msleep(2);
  start.phases = Phases(TraceFile(home));
  player.terminate();
  if (!player.waitForFinished(30000)) {
    player.kill();
    player.waitForFinished(5000);
  }
  return start;
}

// The player's binary and its decoding module in a program folder of its own: hard links (the
// program folder is the binary's own folder, which a symbolic link would not change), else copies.
bool LinkProgram(const QString& program) {
  for (const QString& name : {QStringLiteral("sonviaplayer"), QStringLiteral("libsonvia-decoder.so")}) {
    const QString from = BuiltProgramFolder() + name;
    const QString to = program + name;
    QFile::remove(to);
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0 && !QFile::copy(from, to))
      return false;
  }
  return true;
}

QString Mb(double bytes) { return QString::number(bytes / (1024 * 1024), 'f', 0) + QStringLiteral(" MB"); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  int runs = 5;
  int songs = 50000;
  bool withMpd = true;
  bool keep = false;
  QString corpus = DefaultScanCorpus();
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QStringLiteral("--runs") && i + 1 < args.size()) runs = args[++i].toInt();
    else if (args[i] == QStringLiteral("--songs") && i + 1 < args.size()) songs = args[++i].toInt();
    else if (args[i] == QStringLiteral("--corpus") && i + 1 < args.size()) corpus = args[++i];
    else if (args[i] == QStringLiteral("--no-mpd")) withMpd = false;
    else if (args[i] == QStringLiteral("--keep")) keep = true;
    else {
      QTextStream(stderr) << "usage: bench_startup [--runs R] [--songs N] [--corpus FOLDER] [--no-mpd] [--keep]\n";
      return 2;
    }
  }
  if (runs <= 0 || songs <= 0) return 2;
  if (!QFile::exists(BuiltProgramFolder() + QStringLiteral("sonviaplayer"))) {
    QTextStream(stderr) << "no player at " << BuiltProgramFolder() << " (build the sonviaplayer target)\n";
    return 1;
  }

  QTemporaryDir work;
  if (!work.isValid()) return 1;
  work.setAutoRemove(!keep);
  if (keep) out << "the program folders stay in " << work.path() << "\n";
  // Two homes, each with its program folder.
  struct Kind {
    QString home, program;
    std::vector<Start> starts;
  } kinds[2];
  const QString full = QStringLiteral("%1 songs").arg(songs);
  for (int k = 0; k < 2; ++k) {
    kinds[k].home = work.path() + QStringLiteral("/home%1").arg(k);
    kinds[k].program = MakeProgramFolder(kinds[k].home);
    if (kinds[k].program.isEmpty()) return 1;
    if (!LinkProgram(kinds[k].program)) return 1;
  }
  out << "making a library of " << songs << " songs ..." << Qt::endl;
  if (!MakeLibraryFiles(kinds[1].program + QStringLiteral("data/"), kinds[1].home + QStringLiteral("/music/"), songs)) return 1;

  // mpd with an empty database and with one of `songs` songs.
  const QString mpd = withMpd ? FindMpd() : QString();
  const QString mpdEmpty = work.path() + QStringLiteral("/mpd-empty");
  const QString mpdFull = work.path() + QStringLiteral("/mpd-full");
  std::vector<MpdStart> mpdStarts[2];
  bool mpdReady = false;
  if (!mpd.isEmpty()) {
    const QString music = corpus + QStringLiteral("/music-%1").arg(kCorpusFiles);
    if (QFile::exists(music + QStringLiteral("/.complete-%1").arg(kCorpusFiles))) {
      QDir().mkpath(mpdEmpty);
      QDir().mkpath(mpdFull);
      QStringList links;
      for (int i = 0; i < songs / kCorpusFiles; ++i) links << music;
      out << "mpd: building its database of " << links.size() * kCorpusFiles << " songs ..." << Qt::endl;
      const MpdFigures update = RunMpd(mpd, links, mpdFull);
      const MpdFigures empty = RunMpd(mpd, {}, mpdEmpty);
      mpdReady = update.ran && empty.ran;
      if (!mpdReady) out << "mpd failed: " << update.message << empty.message << "\n";
    } else {
      out << "mpd: no corpus at " << music << " (bench_scan makes it): comparison skipped\n";
    }
  } else {
    out << "mpd: " << (withMpd ? "not installed" : "left out (--no-mpd)") << ": comparison skipped\n";
  }

  for (int round = 0; round < runs; ++round) {
    for (int k = 0; k < 2; ++k) {
      UsePrivateHome(kinds[k].home);
      kinds[k].starts.push_back(StartPlayer(kinds[k].home, kinds[k].program));
      if (mpdReady) mpdStarts[k].push_back(StartMpd(mpd, k == 0 ? mpdEmpty : mpdFull));
    }
  }

  bool failed = false;
  double playerFull = 0, mpdFullSeconds = 0;
  out << QStringLiteral("\nmedians of %1 interleaved rounds          to shown   resident\n").arg(runs);
  for (int k = 0; k < 2; ++k) {
    const QString label = k == 0 ? QStringLiteral("empty library") : full;
    std::vector<double> seconds, resident;
    std::map<QString, std::vector<double>> phases;
    for (const Start& start : kinds[k].starts) {
      failed = failed || !start.shown;
      seconds.push_back(start.seconds);
      resident.push_back(static_cast<double>(start.residentBytes));
      for (const auto& [phase, ms] : start.phases) phases[phase].push_back(ms);
    }
    out << QStringLiteral("sonvia, %1  %2 ms  %3\n").arg(label, -20).arg(Median(seconds) * 1000, 7, 'f', 0).arg(Mb(Median(resident)), 8);
    if (k == 1) playerFull = Median(seconds);
    if (mpdReady) {
      std::vector<double> ms, rss;
      for (const MpdStart& start : mpdStarts[k]) {
        failed = failed || !start.ran;
        ms.push_back(start.seconds);
        rss.push_back(static_cast<double>(start.residentBytes));
      }
      out << QStringLiteral("mpd,    %1  %2 ms  %3\n").arg(label, -20).arg(Median(ms) * 1000, 7, 'f', 0).arg(Mb(Median(rss)), 8);
      if (k == 1) mpdFullSeconds = Median(ms);
    }
    out << "  phases (ms after the program started):";
    std::vector<std::pair<double, QString>> ordered;
    for (const auto& [phase, values] : phases) ordered.emplace_back(Median(values), phase);
    std::sort(ordered.begin(), ordered.end());
    for (const auto& [ms, phase] : ordered) out << ' ' << phase << ' ' << QString::number(ms, 'f', 0) << ';';
    out << "\n";
  }
  if (mpdReady && mpdFullSeconds > 0) {
    const double ratio = playerFull / mpdFullSeconds;
    out << QStringLiteral("\nsonvia / mpd with %1: %2x (goal: within %3x) %4\n")
               .arg(full).arg(ratio, 0, 'f', 2).arg(kGoalRatio).arg(ratio <= kGoalRatio ? "met" : "NOT met");
  }
  return failed ? 1 : 0;
}
