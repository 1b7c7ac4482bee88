/*
 * Runs the real player once on a prepared program folder and gathers its figures from three
 * sources. The scan's time comes from the phases in the player's trace, the lock figures from
 * other lines of the same trace, and the song count from the database it leaves behind. The trace
 * settings go into the environment before the player starts, and the trace and the database are
 * read only after it has ended.
 */
#include "PlayerScanRun.h"

#include "BenchKit.h"
#include "PlayerProcess.h"

#include "media/ScanThreads.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

namespace {

// Fifteen minutes, the longest the scan may take before the run is given up.
constexpr int kScanTimeoutMs = 15 * 60 * 1000;
// Waits and holds over this many milliseconds are traced; the probe's period.
constexpr char kTraceMs[] = "1";
// Text, not a number, because it is passed on as the value of an environment variable.
constexpr char kProbeMs[] = "5";

// Returns -1 when the database cannot be opened or queried, which keeps a failure apart from an
// empty table (0). Opening read-only also means that a missing file is not created.
int CountRows(const QString& dbPath) {
  sqlite3* db = nullptr;
  int rows = -1;
  if (sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select count(*) from AllMusic", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      rows = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

// A later start whose configured folder holds new music: the start-up scan adds it.
bool ConfigureScan(const QString& program, const QString& musicFolder) {
  QFile config(program + QStringLiteral("data/Config.xml"));
  if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // The encoding serves as a test: a path that it changes is refused, because the path goes into
  // the XML unescaped. "/tmp/a&b" would become "/tmp/a%26b" and fail, while letters, digits,
  // slashes, spaces, hyphens, underscores and dots pass.
  const QByteArray folder = QFile::encodeName(musicFolder).toPercentEncoding("/ -_.");
  if (folder != QFile::encodeName(musicFolder)) return false;  // the bench's folders are plain
  config.write("<?xml version=\"1.0\" encoding=\"GBK\" ?>\n"
               "<root><config search=\"2\" showsearch=\"1\" volume=\"50\" rolltype=\"1\">"
               "<autoscanpath value=\"" + folder + "\" /></config></root>\n");
  return true;
}

// The figures of the library lock's trace lines (LibraryLock.h).
void ReadLockTrace(const QString& trace, PlayerScanFigures& figures) {
  QFile file(trace);
  if (!file.open(QIODevice::ReadOnly)) return;
  static const QRegularExpression wait(QStringLiteral("the user-interface thread waited ([0-9.]+) ms"));
  static const QRegularExpression hold(QStringLiteral("library lock: held ([0-9.]+) ms by (.*)$"));
  static const QRegularExpression late(QStringLiteral("the library probe came ([0-9.]+) ms late"));
  for (const QByteArray& bytes : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(bytes);
    if (const auto m = wait.match(line); m.hasMatch())
      figures.longestUiWaitMs = std::max(figures.longestUiWaitMs, m.captured(1).toDouble());
    // The time and the holder change together, so the name belongs to the longest hold; of equal
    // holds the first one stays.
    if (const auto m = hold.match(line); m.hasMatch() && m.captured(1).toDouble() > figures.longestHoldMs) {
      figures.longestHoldMs = m.captured(1).toDouble();
      figures.longestHolder = m.captured(2);
    }
    if (const auto m = late.match(line); m.hasMatch())
      figures.longestProbeLateMs = std::max(figures.longestProbeLateMs, m.captured(1).toDouble());
  }
}

}  // namespace

PlayerScanFigures RunPlayerScan(const QString& musicFolder, const QString& home) {
  PlayerScanFigures figures;
  UsePrivateHome(home);
  const QString program = MakeProgramFolder(home);
  // The order matters: linking and configuring both need the program folder that MakeProgramFolder
  // made.
  if (program.isEmpty() || !LinkProgram(program) || !ConfigureScan(program, musicFolder)) {
    figures.message = QStringLiteral("no program folder in ") + home;
    return figures;
  }
  qputenv("SONVIA_LIBRARY_LOCK_TRACE", kTraceMs);
  qputenv("SONVIA_LIBRARY_LOCK_PROBE", kProbeMs);
  QString trace;
  {
    PlayerProcess player(home, program, {}, PlayerDisplay{});
    // Copied out of the block because the trace is read after the player object is gone.
    trace = player.TracePath();
    if (!player.WaitForPhase(scan_phase::kEnded, kScanTimeoutMs)) {
      figures.message = QStringLiteral("the player's start-up scan did not end (see %1)").arg(trace);
      return figures;
    }
    const std::map<QString, double> phases = player.Phases();
    const auto begun = phases.find(QString::fromLatin1(scan_phase::kBegun));
    const auto ended = phases.find(QString::fromLatin1(scan_phase::kEnded));
    if (begun == phases.end() || ended == phases.end()) return figures;
    // The phases are in milliseconds: begun at 1500 and ended at 4000 gives 2.5 seconds.
    figures.seconds = (ended->second - begun->second) / 1000;
  }  // ended as a stop signal ends it
  qunsetenv("SONVIA_LIBRARY_LOCK_TRACE");
  qunsetenv("SONVIA_LIBRARY_LOCK_PROBE");
  ReadLockTrace(trace, figures);
  figures.songs = CountRows(program + QStringLiteral("data/AllMusic2.db"));
  // Set only here, so a caller can tell a finished run from each of the early returns.
  figures.ran = true;
  return figures;
}
