// bench_scan [--files N] [--corpus FOLDER] [--no-mpd]: the start-up scan of a folder of N
// generated tagged MP3 files (default 5000) into an empty library, beside mpd updating its
// database from the same folder. The corpus is kept for later runs (default: in the user's
// cache folder). Prints the figures; exit status 1 when a run
// failed or did not find every file.

#include "Corpus.h"
#include "MpdRun.h"
#include "SonviaRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr double kTargetFilesPerSecond = 4000;
constexpr double kTargetRatio = 3;

QString Rate(int files, double seconds) {
  return seconds > 0 ? QString::number(files / seconds, 'f', 0) : QStringLiteral("-");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  int files = 5000;
  QString corpus = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/sonvia-bench-scan");
  bool withMpd = true;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QStringLiteral("--files") && i + 1 < args.size()) files = args[++i].toInt();
    else if (args[i] == QStringLiteral("--corpus") && i + 1 < args.size()) corpus = args[++i];
    else if (args[i] == QStringLiteral("--no-mpd")) withMpd = false;
    else {
      QTextStream(stderr) << "usage: bench_scan [--files N] [--corpus FOLDER] [--no-mpd]\n";
      return 2;
    }
  }
  if (files <= 0) return 2;

  // The player's and mpd's files live in a private folder that goes at the end.
  QTemporaryDir work;
  if (!work.isValid()) return 1;
  const QString home = work.path() + QStringLiteral("/home");
  QDir().mkpath(home);
  qputenv("HOME", QFile::encodeName(home));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));

  const QString music = corpus + QStringLiteral("/music-%1").arg(files);
  if (!EnsureCorpus(music, files)) return 1;
  const qint64 bytes = WarmCorpus(music);
  out << "corpus: " << files << " files, " << bytes / (1024 * 1024) << " MiB in " << music << " (warm cache)\n";

  const SonviaFigures sonvia = RunSonvia(music, work.path() + QStringLiteral("/sonvia"));
  bool failed = sonvia.songs != files || sonvia.rows != files;

  MpdFigures mpd;
  const QString mpdProgram = withMpd ? FindMpd() : QString();
  if (!withMpd) mpd.message = QStringLiteral("comparison left out (--no-mpd)");
  else if (mpdProgram.isEmpty())
    mpd.message = QStringLiteral("mpd is not installed: comparison skipped (tools/bench/scan/run.sh installs it)");
  else {
    QDir().mkpath(work.path() + QStringLiteral("/mpd"));
    mpd = RunMpd(mpdProgram, music, work.path() + QStringLiteral("/mpd"));
    failed = failed || !mpd.ran;
  }

  out << "\n                          seconds   files/s   songs\n";
  out << QStringLiteral("sonvia scan and add     %1  %2  %3\n")
             .arg(sonvia.seconds, 8, 'f', 3)
             .arg(Rate(files, sonvia.seconds), 8)
             .arg(sonvia.songs, 6);
  if (mpd.ran)
    out << QStringLiteral("mpd database update     %1  %2  %3\n")
               .arg(mpd.seconds, 8, 'f', 3)
               .arg(Rate(files, mpd.seconds), 8)
               .arg(mpd.songs, 6);
  else
    out << "mpd database update     " << mpd.message << '\n';
  out << QStringLiteral("\nsonvia folder search alone  %1 s\n").arg(sonvia.searchSeconds, 0, 'f', 3);
  out << QStringLiteral("sonvia rows in AllMusic     %1\n").arg(sonvia.rows);
  out << QStringLiteral("window calls                %1\n").arg(sonvia.windowCalls);
  out << QStringLiteral("longest UI thread stall     %1 ms\n").arg(sonvia.longestUiStallMs, 0, 'f', 1);
  out << QStringLiteral("longest library lock wait   %1 ms\n").arg(sonvia.longestLockWaitMs, 0, 'f', 1);
  const double rate = sonvia.seconds > 0 ? files / sonvia.seconds : 0;
  out << QStringLiteral("\ntarget: >= %1 files/s: %2\n").arg(kTargetFilesPerSecond).arg(rate >= kTargetFilesPerSecond ? "met" : "NOT met");
  if (mpd.ran && mpd.seconds > 0) {
    const double ratio = mpd.seconds / sonvia.seconds;
    out << QStringLiteral("target: >= %1x mpd: %2x, %3\n")
               .arg(kTargetRatio)
               .arg(ratio, 0, 'f', 1)
               .arg(ratio >= kTargetRatio ? "met" : "NOT met");
  }
  if (sonvia.songs != files) out << "error: the library holds " << sonvia.songs << " songs, not " << files << '\n';
  return failed ? 1 : 0;
}
