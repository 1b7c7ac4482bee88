// bench_scan [--files N] [--corpus FOLDER] [--runs R] [--no-mpd] [--keep]: the built player
// (program/sonviaplayer, started as a process from a private program folder) scanning a folder of
// N generated tagged MP3 files (default 10,000) into an empty library at its start, timed by its
// trace from the scan's first step to its last save, beside the bare floor (TagLib reads and
// SQLite inserts alone) and mpd updating its database from the same folder, each run cold (the
// page cache dropped, as after a restart: /proc/sys/vm/drop_caches as root, else the corpus's
// pages alone) and warm, R rounds (default 3) of the three interleaved, medians printed. The
// player's user-interface thread's waits for the library lock are traced meanwhile, with a probe
// that takes the lock there every 5 ms (LibraryLock.h). The corpus is kept for later runs
// (default: in the user's cache folder); --keep leaves the runs' folders (the player's trace in
// runN/runtime/sonvia) for a look. Exit status 1 when a run failed or did not find every file.

#include "BareRun.h"
#include "Corpus.h"
#include "MpdRun.h"
#include "PlayerScanRun.h"

#include "BenchKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kGoalRatio = 1.3;
constexpr double kLockWaitGoalMs = 16;

// Empties the whole page cache (with the dentries and inodes, so that the folders are read from
// the disk too), as after a restart; false when this user may not.
bool DropPageCache() {
  ::sync();
  QFile control(QStringLiteral("/proc/sys/vm/drop_caches"));
  return control.open(QIODevice::WriteOnly) && control.write("3\n") == 2;
}

struct Column {
  std::vector<double> sonvia, bare, mpd;
};

QString Rate(int files, double seconds) {
  return seconds > 0 ? QString::number(files / seconds, 'f', 0) : QStringLiteral("-");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  int files = 10000;
  int runs = 3;
  QString corpus = DefaultScanCorpus();
  bool withMpd = true;
  bool keep = false;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QStringLiteral("--files") && i + 1 < args.size()) files = args[++i].toInt();
    else if (args[i] == QStringLiteral("--corpus") && i + 1 < args.size()) corpus = args[++i];
    else if (args[i] == QStringLiteral("--runs") && i + 1 < args.size()) runs = args[++i].toInt();
    else if (args[i] == QStringLiteral("--no-mpd")) withMpd = false;
    else if (args[i] == QStringLiteral("--keep")) keep = true;
    else {
      QTextStream(stderr) << "usage: bench_scan [--files N] [--corpus FOLDER] [--runs R] [--no-mpd] [--keep]\n";
      return 2;
    }
  }
  if (files <= 0 || runs <= 0) return 2;

  // The player's and mpd's files live in a private folder that goes at the end.
  QTemporaryDir work;
  if (!work.isValid()) return 1;
  work.setAutoRemove(!keep);
  if (keep) out << "the runs' folders stay in " << work.path() << "\n";
  UsePrivateHome(work.path() + QStringLiteral("/home"));

  const QString music = corpus + QStringLiteral("/music-%1").arg(files);
  if (!EnsureCorpus(music, files)) return 1;
  const QString mpd = withMpd ? FindMpd() : QString();
  out << "corpus: " << files << " files in " << music << "\n";
  if (mpd.isEmpty()) out << "mpd: " << (withMpd ? "not installed (tools/bench/scan/run.sh installs it)" : "left out (--no-mpd)") << "\n";

  Column cold, warm;
  bool failed = false;
  int lastSongs = 0;
  double stall = 0, lockWait = 0, hold = 0;
  QString holder;
  bool wholeCache = true;
  int next = 0;
  auto folder = [&work, &next] {
    const QString path = work.path() + QStringLiteral("/run%1").arg(next++);
    QDir().mkpath(path);
    return path;
  };
  for (int round = 0; round < runs; ++round) {
    for (Column* column : {&cold, &warm}) {
      const bool isCold = column == &cold;
      auto prepare = [&] {
        if (!isCold) WarmCorpus(music);
        else if (!DropPageCache()) wholeCache = false, EvictCorpus(music);
      };
      prepare();
      const PlayerScanFigures sonvia = RunPlayerScan(music, folder());
      if (!sonvia.ran) out << sonvia.message << "\n";
      column->sonvia.push_back(sonvia.seconds);
      failed = failed || !sonvia.ran || sonvia.songs != files;
      lastSongs = sonvia.songs;
      stall = std::max(stall, sonvia.longestProbeLateMs);
      lockWait = std::max(lockWait, sonvia.longestUiWaitMs);
      if (sonvia.longestHoldMs > hold) hold = sonvia.longestHoldMs, holder = sonvia.longestHolder;
      prepare();
      const BareFigures bare = RunBare(music, folder());
      column->bare.push_back(bare.seconds);
      failed = failed || bare.rows != files;
      if (!mpd.isEmpty()) {
        prepare();
        const MpdFigures figures = RunMpd(mpd, {music}, folder());
        if (figures.ran) column->mpd.push_back(figures.seconds);
        else out << figures.message << "\n";
        failed = failed || !figures.ran;
      }
    }
  }

  out << "cold: " << (wholeCache ? "the whole page cache dropped" : "the corpus's pages dropped (not root)") << "\n";
  out << QStringLiteral("\nmedians of %1 interleaved rounds       seconds   files/s\n").arg(runs);
  for (const Column* column : {&cold, &warm}) {
    const char* kind = column == &cold ? "cold" : "warm";
    const double sonvia = Median(column->sonvia);
    const double bare = Median(column->bare);
    out << QStringLiteral("%1  sonvia start-up scan         %2  %3\n").arg(kind).arg(sonvia, 8, 'f', 3).arg(Rate(files, sonvia), 8);
    out << QStringLiteral("%1  bare TagLib + SQLite floor   %2  %3\n").arg(kind).arg(bare, 8, 'f', 3).arg(Rate(files, bare), 8);
    if (!column->mpd.empty()) {
      const double m = Median(column->mpd);
      out << QStringLiteral("%1  mpd database update          %2  %3\n").arg(kind).arg(m, 8, 'f', 3).arg(Rate(files, m), 8);
    }
    const double ratio = bare > 0 ? sonvia / bare : 0;
    out << QStringLiteral("%1  sonvia / bare: %2x (goal: within %3x) %4\n\n")
               .arg(kind).arg(ratio, 0, 'f', 2).arg(kGoalRatio).arg(ratio <= kGoalRatio ? "met" : "NOT met");
  }
  out << QStringLiteral("rows in AllMusic after the player ended: %1\n").arg(lastSongs);
  out << QStringLiteral("user-interface thread during the scans: longest wait for the library lock %1 ms "
                        "(goal: at most %2 ms) %3; its 5 ms probe came at most %4 ms late\n")
             .arg(lockWait, 0, 'f', 1).arg(kLockWaitGoalMs).arg(lockWait <= kLockWaitGoalMs ? "met" : "NOT met")
             .arg(stall, 0, 'f', 1);
  out << QStringLiteral("longest hold of the library lock: %1 ms by %2\n").arg(hold, 0, 'f', 1).arg(holder.isEmpty() ? QStringLiteral("-") : holder);
  if (lastSongs != files) out << "error: the library holds " << lastSongs << " songs, not " << files << '\n';
  return failed ? 1 : 0;
}
