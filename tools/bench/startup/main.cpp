// bench_startup [--runs R] [--songs N] [--display offscreen|xvfb] [--compare FOLDER] [--no-mpd]
// [--keep]: the built player (program/sonviaplayer) started as users start it, as a process of
// its own from a private program folder, empty and with a library of N songs (default 50,000;
// thousands of artists and albums, paths of some 100 characters, each song a tagged MP3 file),
// timed from the start of its process to its shown and to its painted main window as its own
// start-up trace gives them, with its CPU time (its processes together) and resident memory
// then, and its start-up phases; beside mpd started the same way, as a process, on the same
// music (its database updated from the library's files beforehand), timed to its first answer.
// --compare FOLDER starts another build's program folder as well (an earlier version, for a
// before and after). R rounds (default 5) of every start interleaved; medians printed, each
// beside its reference, with the goal. The display is Qt's offscreen platform, or with --display
// xvfb an Xvfb with openbox that the benchmark starts (the web engine with its GL). --keep leaves
// the program folders for a look.

#include "BenchKit.h"
#include "BenchLibrary.h"
#include "MpdRun.h"
#include "PlayerProcess.h"
#include "SongFiles.h"
#include "XDisplay.h"

#include "core/StartupTrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kTimeoutMs = 60000;
constexpr double kGoalRatio = 1.5;
constexpr double kSongBytesGoal = 1.2 * 1024;

struct Start {
  bool painted = false;
  double shownMs = 0, paintedMs = 0;
  double cpuMs = 0;
  long residentBytes = 0;
  bool fromClock = false;  // the trace gave the clock of every phase
  std::map<QString, double> phases;  // phase -> milliseconds after the start of the process
};

Start StartPlayer(const QString& home, const QString& program, const PlayerDisplay& display) {
  Start start;
  PlayerProcess player(home, program, {}, display);
  if (!player.WaitForPhase(startup_phase::kFirstPaint, kTimeoutMs)) return start;
  const double seenMs = player.Elapsed() * 1000;
  double cpu = 0;
  for (const auto& [pid, seconds] : TreeCpuSeconds(player.Pid())) cpu += seconds;
  start.cpuMs = cpu * 1000;
  start.residentBytes = ResidentBytes(player.Pid());
  start.phases = player.Phases();
  start.fromClock = player.PhasesFromProcessStart();
  // A trace without the clock counts from the program's own start: its phases move by the time
  // from the start of the process to the first paint as this benchmark saw it.
  if (!start.fromClock) {
    const double offset = seenMs - start.phases[startup_phase::kFirstPaint];
    for (auto& [phase, ms] : start.phases) ms += offset;
  }
  start.painted = start.phases.count(startup_phase::kMainWindowShown) > 0;
  start.shownMs = start.phases[startup_phase::kMainWindowShown];
  start.paintedMs = start.phases[startup_phase::kFirstPaint];
  return start;
}

QString Mb(double bytes) { return QString::number(bytes / (1024 * 1024), 'f', 0) + QStringLiteral(" MB"); }
QString Ms(double ms) { return QString::number(ms, 'f', 0); }

// One program measured: its folder and, per library size, its starts.
struct Program {
  QString built;
  QString label;
  QString home[2], folder[2];
  std::vector<Start> starts[2];
};

struct Medians {
  double shown = 0, painted = 0, cpu = 0, resident = 0;
};

Medians MediansOf(const std::vector<Start>& starts, bool* failed) {
  std::vector<double> shown, painted, cpu, resident;
  for (const Start& start : starts) {
    *failed = *failed || !start.painted;
    shown.push_back(start.shownMs);
    painted.push_back(start.paintedMs);
    cpu.push_back(start.cpuMs);
    resident.push_back(static_cast<double>(start.residentBytes));
  }
  return {Median(shown), Median(painted), Median(cpu), Median(resident)};
}

QString PhasesOf(const std::vector<Start>& starts) {
  std::map<QString, std::vector<double>> phases;
  for (const Start& start : starts)
    for (const auto& [phase, ms] : start.phases) phases[phase].push_back(ms);
  std::vector<std::pair<double, QString>> ordered;
  for (const auto& [phase, values] : phases) ordered.emplace_back(Median(values), phase);
  std::sort(ordered.begin(), ordered.end());
  QString text;
  for (const auto& [ms, phase] : ordered) text += QStringLiteral(" %1 %2;").arg(phase, Ms(ms));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  int runs = 5;
  int songs = 50000;
  bool withMpd = true;
  bool keep = false;
  bool xvfb = false;
  QString compared;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QStringLiteral("--runs") && i + 1 < args.size()) runs = args[++i].toInt();
    else if (args[i] == QStringLiteral("--songs") && i + 1 < args.size()) songs = args[++i].toInt();
    else if (args[i] == QStringLiteral("--compare") && i + 1 < args.size()) compared = args[++i];
    else if (args[i] == QStringLiteral("--no-mpd")) withMpd = false;
    else if (args[i] == QStringLiteral("--display") && i + 1 < args.size()) xvfb = args[++i] == QStringLiteral("xvfb");
    else if (args[i] == QStringLiteral("--keep")) keep = true;
    else {
      QTextStream(stderr) << "usage: bench_startup [--runs R] [--songs N] [--display offscreen|xvfb] [--compare FOLDER] [--no-mpd] [--keep]\n";
      return 2;
    }
  }
  if (runs <= 0 || songs <= 0) return 2;

  std::vector<Program> programs(1);
  programs[0].built = BuiltProgramFolder();
  if (!compared.isEmpty()) {
    programs.emplace_back();
    programs[1].built = QDir(compared).absolutePath() + u'/';
  }
  for (std::size_t p = 0; p < programs.size(); ++p) {
    if (!BuiltPlayerFound(programs[p].built)) return 1;
    programs[p].label = programs.size() == 1 ? QStringLiteral("sonvia") : QStringLiteral("sonvia %1").arg(QChar(static_cast<char16_t>(u'A' + p)));
    out << programs[p].label << ": " << programs[p].built << "\n";
  }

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
  out << "load at the start (1, 5, 15 minutes): " << LoadAverages() << Qt::endl;

  QTemporaryDir work;
  if (!work.isValid()) return 1;
  work.setAutoRemove(!keep);
  if (keep) out << "the program folders stay in " << work.path() << "\n";
  // Per program two homes, each with its program folder: an empty library and a full one, whose
  // songs are files of one music folder.
  const QString music = work.path() + QStringLiteral("/music/");
  const QString full = QStringLiteral("%1 songs").arg(songs);
  out << "making a library of " << songs << " songs and their files ..." << Qt::endl;
  for (std::size_t p = 0; p < programs.size(); ++p) {
    for (int k = 0; k < 2; ++k) {
      programs[p].home[k] = work.path() + QStringLiteral("/home%1-%2").arg(p).arg(k);
      programs[p].folder[k] = MakeProgramFolder(programs[p].home[k], programs[p].built);
      if (programs[p].folder[k].isEmpty() || !LinkProgram(programs[p].folder[k], programs[p].built)) return 1;
    }
    if (!MakeLibraryFiles(programs[p].folder[1] + QStringLiteral("data/"), music, songs)) return 1;
  }
  if (!MakeLibraryMusic(music, songs)) return 1;

  // mpd with an empty database and with one of the same music.
  const QString mpd = withMpd ? FindMpd() : QString();
  const QString mpdWork[2] = {work.path() + QStringLiteral("/mpd-empty"), work.path() + QStringLiteral("/mpd-full")};
  std::vector<MpdStart> mpdStarts[2];
  bool mpdReady = false;
  if (!mpd.isEmpty()) {
    QDir().mkpath(mpdWork[0]);
    QDir().mkpath(mpdWork[1]);
    out << "mpd: building its database of the library's files ..." << Qt::endl;
    const MpdFigures update = RunMpd(mpd, {music}, mpdWork[1]);
    const MpdFigures empty = RunMpd(mpd, {}, mpdWork[0]);
    mpdReady = update.ran && empty.ran;
    if (!mpdReady) out << "mpd failed: " << update.message << empty.message << "\n";
    else out << "mpd: " << update.songs << " songs in its database\n";
  } else {
    out << "mpd: " << (withMpd ? "not installed" : "left out (--no-mpd)") << ": comparison skipped\n";
  }

  for (int round = 0; round < runs; ++round) {
    for (int k = 0; k < 2; ++k) {
      for (Program& program : programs) {
        UsePrivateHome(program.home[k]);
        program.starts[k].push_back(StartPlayer(program.home[k], program.folder[k], display));
      }
      if (mpdReady) mpdStarts[k].push_back(StartMpd(mpd, mpdWork[k]));
    }
  }
  out << "load at the end (1, 5, 15 minutes): " << LoadAverages() << "\n";

  bool failed = false;
  out << QStringLiteral("\nmedians of %1 interleaved rounds, ms from the start of the process:\n").arg(runs);
  out << QStringLiteral("%1 %2 %3 %4 %5\n").arg(QString(), -36).arg(QStringLiteral("shown"), 7).arg(QStringLiteral("painted"), 8)
             .arg(QStringLiteral("CPU ms"), 7).arg(QStringLiteral("resident"), 9);
  double mpdReadyMs[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const QString label = k == 0 ? QStringLiteral("empty library") : full;
    if (mpdReady) {
      std::vector<double> ms, cpu, rss;
      for (const MpdStart& start : mpdStarts[k]) {
        failed = failed || !start.ran;
        ms.push_back(start.seconds * 1000);
        cpu.push_back(start.cpuSeconds * 1000);
        rss.push_back(static_cast<double>(start.residentBytes));
      }
      mpdReadyMs[k] = Median(ms);
      out << QStringLiteral("%1 %2 %3 %4 %5   (reference: to its first answer)\n")
                 .arg(QStringLiteral("mpd, ") + label, -36).arg(QString(), 7).arg(Ms(mpdReadyMs[k]), 8)
                 .arg(Ms(Median(cpu)), 7).arg(Mb(Median(rss)), 9);
    }
    for (const Program& program : programs) {
      const Medians m = MediansOf(program.starts[k], &failed);
      QString ratio;
      if (mpdReady && mpdReadyMs[k] > 0) {
        const double r = m.painted / mpdReadyMs[k];
        ratio = QStringLiteral("   %1x mpd").arg(r, 0, 'f', 2);
        if (k == 1) ratio += QStringLiteral(" (goal: at most %1x): %2").arg(kGoalRatio).arg(r <= kGoalRatio ? "met" : "NOT met");
      }
      out << QStringLiteral("%1 %2 %3 %4 %5%6\n").arg(program.label + QStringLiteral(", ") + label, -36).arg(Ms(m.shown), 7)
                 .arg(Ms(m.painted), 8).arg(Ms(m.cpu), 7).arg(Mb(m.resident), 9).arg(ratio);
    }
  }
  for (const Program& program : programs) {
    for (int k = 0; k < 2; ++k) {
      const bool fromClock = !program.starts[k].empty() && program.starts[k].front().fromClock;
      out << "\n" << program.label << ", " << (k == 0 ? QStringLiteral("empty library") : full)
          << ": phases in ms after the start of the process"
          << (fromClock ? "" : " (its trace gives no clock: moved by the first paint as seen, within a few ms)") << ":"
          << PhasesOf(program.starts[k]) << "\n";
    }
    // The check of every page of the data files runs on the library's load thread while the
    // windows are made: the window waits for it only where it ends after them.
    for (int k = 0; k < 2; ++k) {
      std::vector<double> checked, made, loaded;
      for (const Start& start : program.starts[k]) {
        const auto at = [&start](const char* phase) {
          const auto found = start.phases.find(QString::fromLatin1(phase));
          return found == start.phases.end() ? 0.0 : found->second;
        };
        checked.push_back(at(startup_phase::kDataFilesChecked));
        made.push_back(at(startup_phase::kWindowsMade));
        loaded.push_back(at(startup_phase::kLibraryLoaded));
      }
      out << program.label << ", " << (k == 0 ? QStringLiteral("empty library") : full) << ": data files checked at "
          << Ms(Median(checked)) << " ms, windows made at " << Ms(Median(made)) << " ms, library loaded at "
          << Ms(Median(loaded)) << " ms\n";
    }
    bool ignored = false;
    const double perSong =
        (MediansOf(program.starts[1], &ignored).resident - MediansOf(program.starts[0], &ignored).resident) / songs;
    out << program.label << ": memory of the library: " << Ms(perSong) << " bytes a song (goal: at most "
        << kSongBytesGoal << "): " << (perSong <= kSongBytesGoal ? "met" : "NOT met") << "\n";
  }
  if (!mpdReady) out << "\nno reference: the goal (at most " << kGoalRatio << "x mpd with " << full << ") not judged\n";
  return failed ? 1 : 0;
}
