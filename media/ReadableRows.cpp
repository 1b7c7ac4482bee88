#include "media/ReadableRows.h"

#include "media/VTSqlite.h"
#include "media/VTStatement.h"

#include <limits>
#include <optional>
#include <sqlite3.h>

namespace {

constexpr qint64 kLowest = std::numeric_limits<qint64>::min();
constexpr qint64 kHighest = std::numeric_limits<qint64>::max();

// Whether SQLite can go to the first row at or after `rowid` (or find there is none): the
// page that holds it, and the pages above it, read.
bool Reachable(CVTStatement& from, qint64 rowid) {
  from.Reset();
  const int rc = from.BindInt64(1, rowid).Step();
  from.Reset();
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// The first rowid after `failed` (where the walk could not go on) from which SQLite can read
// again: farther and farther ahead until one is reached, then back to the first of that stretch.
// Rows of a table are stored in rowid order, so what cannot be reached is a stretch of rowids
// that one page (or a page above it) covers.
std::optional<qint64> NextReachable(CVTStatement& from, qint64 failed) {
  qint64 unreachable = failed;
  qint64 reached = 0;
  bool found = false;
  for (qint64 step = 1; !found; step = step > kHighest / 2 ? kHighest : step * 2) {
    const qint64 probe = unreachable > kHighest - step ? kHighest : unreachable + step;
    if (Reachable(from, probe)) {
      reached = probe;
      found = true;
    } else if (probe == kHighest) {
      return std::nullopt;
    } else {
      unreachable = probe;
    }
  }
  while (reached - unreachable > 1) {
    const qint64 middle = unreachable + (reached - unreachable) / 2;
    if (Reachable(from, middle)) reached = middle;
    else unreachable = middle;
  }
  return reached;
}

}  // namespace

qint64 ReadReadableRows(CVTSqlite& db, const QString& table, const QString& columns,
                        const std::function<void(const CVTStatement& row)>& row) {
  const QString select = QStringLiteral("select rowid%1 from %2 where rowid >= ? order by rowid")
                             .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns, table);
  CVTStatement rows(&db, select);
  CVTStatement from(&db, QStringLiteral("select rowid from %1 where rowid >= ? order by rowid limit 1").arg(table));
  if (!rows.IsValid() || !from.IsValid()) return 0;
  qint64 count = 0;
  std::optional<qint64> start = kLowest;
  while (start) {
    rows.Reset();
    rows.BindInt64(1, *start);
    qint64 failed = *start;
    int rc;
    while ((rc = rows.Step()) == SQLITE_ROW) {
      const qint64 rowid = rows.Int64(0);
      row(rows);
      ++count;
      if (rowid == kHighest) return count;
      failed = rowid + 1;
    }
    if (rc == SQLITE_DONE) break;
    // A row that is reached but cannot be read (its own pages damaged) is left out; a stretch
    // that cannot be reached is stepped over.
    from.Reset();
    const int next = from.BindInt64(1, failed).Step();
    if (next == SQLITE_DONE) break;
    if (next == SQLITE_ROW) {
      const qint64 unreadable = from.Int64(0);
      start = unreadable == kHighest ? std::nullopt : std::optional<qint64>(unreadable + 1);
    } else {
      start = NextReachable(from, failed);
    }
  }
  return count;
}
