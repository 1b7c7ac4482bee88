// bench_startup [--runs R] [--songs N] [--corpus FOLDER] [--display offscreen|xvfb] [--no-mpd]
// [--keep]: the built player (program/sonviaplayer) started in a private program folder, empty and
// with a library of N songs (default 50,000; thousands of artists and albums, paths of some 100
// characters), timed from the start of its process to the trace line of its shown main window,
// with its resident memory at that moment (and per song) and the trace's start-up phases; beside
// mpd started with an empty database and with one of N songs (the scan benchmark's corpus linked
// N / 5000 times). R rounds (default 5) of the four interleaved, medians printed. The display is
// Qt's offscreen platform, or with --display xvfb an Xvfb with openbox that the benchmark starts
// (the web engine with its GL). --keep leaves the program folders for a look.

#include "BenchKit.h"
#include "BenchLibrary.h"
#include "MpdRun.h"
#include "PlayerProcess.h"
#include "XDisplay.h"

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
#include <memory>
#include <vector>

namespace {

constexpr int kTimeoutMs = 60000;
constexpr int kCorpusFiles = 5000;
constexpr double kGoalRatio = 1.5;
constexpr double kSongBytesGoal = 1.2 * 1024;

struct Start {
  bool shown = false;
  double seconds = 0;
  long residentBytes = 0;
  std::map<QString, double> phases;  // phase -> milliseconds, as the trace gives them
};

Start StartPlayer(const QString& home, const QString& program, const PlayerDisplay& display) {
  Start start;
  PlayerProcess player(home, program, {}, display);
  if (!player.WaitForPhase(startup_phase::kMainWindowShown, kTimeoutMs)) return start;
  start.shown = true;
  start.seconds = player.Elapsed();
  start.residentBytes = ResidentBytes(player.Pid());
  // The first paint follows the show.
  player.WaitForPhase(startup_phase::kFirstPaint, kTimeoutMs);
  start.phases = player.Phases();
  return start;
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
  bool xvfb = false;
  QString corpus = DefaultScanCorpus();
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QStringLiteral("--runs") && i + 1 < args.size()) runs = args[++i].toInt();
    else if (args[i] == QStringLiteral("--songs") && i + 1 < args.size()) songs = args[++i].toInt();
    else if (args[i] == QStringLiteral("--corpus") && i + 1 < args.size()) corpus = args[++i];
    else if (args[i] == QStringLiteral("--no-mpd")) withMpd = false;
    else if (args[i] == QStringLiteral("--display") && i + 1 < args.size()) xvfb = args[++i] == QStringLiteral("xvfb");
    else if (args[i] == QStringLiteral("--keep")) keep = true;
    else {
      QTextStream(stderr) << "usage: bench_startup [--runs R] [--songs N] [--corpus FOLDER] [--display offscreen|xvfb] [--no-mpd] [--keep]\n";
      return 2;
    }
  }
  if (runs <= 0 || songs <= 0) return 2;
  if (!BuiltPlayerFound()) return 1;

  std::unique_ptr<XDisplay> desktop;
  PlayerDisplay display;
  if (xvfb) {
    desktop = std::make_unique<XDisplay>();
    if (!desktop->Ready()) {
      QTextStream(stderr) << "no desktop: " << desktop->Failure() << "\n";
      return 1;
    }
    display.x11 = desktop->Display();
  }
  out << "display: " << display.Name() << "\n";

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
      kinds[k].starts.push_back(StartPlayer(kinds[k].home, kinds[k].program, display));
      if (mpdReady) mpdStarts[k].push_back(StartMpd(mpd, k == 0 ? mpdEmpty : mpdFull));
    }
  }

  bool failed = false;
  double playerFull = 0, mpdFullSeconds = 0;
  double residentOf[2] = {0, 0};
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
    residentOf[k] = Median(resident);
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
  const double perSong = (residentOf[1] - residentOf[0]) / songs;
  out << QStringLiteral("\nmemory of the library: %1 bytes a song (goal: at most %2): %3\n")
             .arg(perSong, 0, 'f', 0).arg(kSongBytesGoal).arg(perSong <= kSongBytesGoal ? "met" : "NOT met");
  if (mpdReady && mpdFullSeconds > 0) {
    const double ratio = playerFull / mpdFullSeconds;
    out << QStringLiteral("\nsonvia / mpd with %1: %2x (goal: within %3x) %4\n")
               .arg(full).arg(ratio, 0, 'f', 2).arg(kGoalRatio).arg(ratio <= kGoalRatio ? "met" : "NOT met");
  }
  return failed ? 1 : 0;
}
