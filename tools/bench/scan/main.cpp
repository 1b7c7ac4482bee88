// bench_scan [--files N] [--corpus FOLDER] [--runs R] [--no-mpd]: the start-up scan of a folder of
// N generated tagged MP3 files (default 5000) into an empty library, beside the bare floor
// (TagLib reads and SQLite inserts alone) and mpd updating its database from the same folder,
// each run cold (the corpus dropped from the page cache) and warm, R rounds (default 3) of the
// three interleaved, medians printed. The corpus is kept for later runs (default: in the user's
// cache folder). Exit status 1 when a run failed or did not find every file.

#include "BareRun.h"
#include "Corpus.h"
#include "MpdRun.h"
#include "SonviaRun.h"

#include "BenchKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <vector>

namespace {

constexpr double kGoalRatio = 1.5;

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
  int files = 5000;
  int runs = 3;
  QString corpus = DefaultScanCorpus();
  bool withMpd = true;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QStringLiteral("--files") && i + 1 < args.size()) files = args[++i].toInt();
    else if (args[i] == QStringLiteral("--corpus") && i + 1 < args.size()) corpus = args[++i];
    else if (args[i] == QStringLiteral("--runs") && i + 1 < args.size()) runs = args[++i].toInt();
    else if (args[i] == QStringLiteral("--no-mpd")) withMpd = false;
    else {
      QTextStream(stderr) << "usage: bench_scan [--files N] [--corpus FOLDER] [--runs R] [--no-mpd]\n";
      return 2;
    }
  }
  if (files <= 0 || runs <= 0) return 2;

  // The player's and mpd's files live in a private folder that goes at the end.
  QTemporaryDir work;
  if (!work.isValid()) return 1;
  UsePrivateHome(work.path() + QStringLiteral("/home"));

  const QString music = corpus + QStringLiteral("/music-%1").arg(files);
  if (!EnsureCorpus(music, files)) return 1;
  const QString mpd = withMpd ? FindMpd() : QString();
  out << "corpus: " << files << " files in " << music << "\n";
  if (mpd.isEmpty()) out << "mpd: " << (withMpd ? "not installed (tools/bench/scan/run.sh installs it)" : "left out (--no-mpd)") << "\n";

  Column cold, warm;
  bool failed = false;
  int lastSongs = 0, lastRows = 0;
  double stall = 0, lockWait = 0;
  int next = 0;
  auto folder = [&work, &next] {
    const QString path = work.path() + QStringLiteral("/run%1").arg(next++);
    QDir().mkpath(path);
    return path;
  };
  for (int round = 0; round < runs; ++round) {
    for (Column* column : {&cold, &warm}) {
      const bool isCold = column == &cold;
      auto prepare = [&] { isCold ? static_cast<void>(EvictCorpus(music)) : static_cast<void>(WarmCorpus(music)); };
      prepare();
      const SonviaFigures sonvia = RunSonvia(music, folder());
      column->sonvia.push_back(sonvia.seconds);
      failed = failed || sonvia.songs != files || sonvia.rows != files;
      lastSongs = sonvia.songs;
      lastRows = sonvia.rows;
      stall = std::max(stall, sonvia.longestUiStallMs);
      lockWait = std::max(lockWait, sonvia.longestLockWaitMs);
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

  out << QStringLiteral("\nmedians of %1 interleaved rounds       seconds   files/s\n").arg(runs);
  for (const Column* column : {&cold, &warm}) {
    const char* kind = column == &cold ? "cold" : "warm";
    const double sonvia = Median(column->sonvia);
    const double bare = Median(column->bare);
    out << QStringLiteral("%1  sonvia scan and add          %2  %3\n").arg(kind).arg(sonvia, 8, 'f', 3).arg(Rate(files, sonvia), 8);
    out << QStringLiteral("%1  bare TagLib + SQLite floor   %2  %3\n").arg(kind).arg(bare, 8, 'f', 3).arg(Rate(files, bare), 8);
    if (!column->mpd.empty()) {
      const double m = Median(column->mpd);
      out << QStringLiteral("%1  mpd database update          %2  %3\n").arg(kind).arg(m, 8, 'f', 3).arg(Rate(files, m), 8);
    }
    const double ratio = bare > 0 ? sonvia / bare : 0;
    out << QStringLiteral("%1  sonvia / bare: %2x (goal: within %3x) %4\n\n")
               .arg(kind).arg(ratio, 0, 'f', 2).arg(kGoalRatio).arg(ratio <= kGoalRatio ? "met" : "NOT met");
  }
  out << QStringLiteral("songs in the library %1, rows in AllMusic %2\n").arg(lastSongs).arg(lastRows);
  out << QStringLiteral("longest UI thread stall %1 ms, longest library lock wait %2 ms\n").arg(stall, 0, 'f', 1).arg(lockWait, 0, 'f', 1);
  if (lastSongs != files) out << "error: the library holds " << lastSongs << " songs, not " << files << '\n';
  return failed ? 1 : 0;
}
