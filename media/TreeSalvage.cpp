#include "media/TreeSalvage.h"

#include "media/NodeTypes.h"
#include "media/TreeKeys.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtEndian>
#include <sqlite3.h>

namespace {

constexpr qsizetype kHeaderSize = 100;
// A tree of the largest libraries is some megabytes: a header that asks for more is no tree's.
constexpr qint64 kMaxWholeTreeBytes = 256LL * 1024 * 1024;

// The size the file's header gives it, where SQLite itself would trust that field (a page size
// it knows, the count stamped valid for the file's last change); 0 otherwise.
qint64 SizeInHeader(const QByteArray& header) {
  if (header.size() < kHeaderSize || !header.startsWith("SQLite format 3")) return 0;
  const auto field = [&header](int at) { return qFromBigEndian<quint32>(header.constData() + at); };
  const quint32 stored = qFromBigEndian<quint16>(header.constData() + 16);
  const qint64 pageSize = stored == 1 ? 65536 : stored;
  const bool knownPageSize = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
  if (!knownPageSize || field(24) != field(92)) return 0;
  const qint64 whole = pageSize * field(28);
  return whole <= kMaxWholeTreeBytes ? whole : 0;
}

// A copy of the kept file (and its journal) to read from, so that the reading leaves nothing
// beside the kept file. SQLite refuses a file cut shorter than its header says: the copy is
// made whole again with empty pages, and the pages that are left can be read.
QString ReadableCopy(const QString& path, const QTemporaryDir& folder) {
  QFile file(path);
  if (!folder.isValid() || !file.open(QIODevice::ReadOnly)) return QString();
  QByteArray bytes = file.readAll();
  if (const qint64 whole = SizeInHeader(bytes.left(kHeaderSize)); whole > bytes.size()) bytes.resize(whole, '\0');
  const QString copy = folder.filePath(QStringLiteral("tree.db"));
  QFile out(copy);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return QString();
  out.close();
  const QString journal = path + QStringLiteral("-wal");
  if (QFile::exists(journal)) QFile::copy(journal, copy + QStringLiteral("-wal"));
  return copy;
}

}  // namespace

std::vector<SalvagedList> SalvageUserLists(const QString& path) {
  std::vector<SalvagedList> lists;
  const QTemporaryDir folder;
  const QString copy = ReadableCopy(path, folder);
  if (copy.isEmpty()) return lists;
  CVTSqlite db(copy);
  if (db.OpenForReading() != SQLITE_OK) return lists;
  // Whole tables in their order, up to where they can no longer be read: an index of a damaged
  // file may fail where its table does not.
  QHash<QString, std::size_t> byListKey;
  {
    CVTStatement nodes(&db, QStringLiteral("select Key, Id, Name, Condition, Edit, Type, IconId from TreeNode"));
    const QString belowTopLevel = u'+' + treekeys::kRootKey;
    while (nodes.Step() == SQLITE_ROW) {
      const QString rowKey = nodes.Text(0);
      if (nodes.Int(5) != NODE_USER_PLAYLIST || !rowKey.endsWith(belowTopLevel)) continue;
      SalvagedList list{nodes.Text(1), nodes.Text(2), nodes.Text(3), nodes.Int(4), nodes.Int(5), nodes.Int(6), {}};
      const QString key = treekeys::ListKeyOf(rowKey, list.name);
      if (byListKey.contains(key)) continue;
      byListKey.insert(key, lists.size());
      lists.push_back(std::move(list));
    }
  }
  if (lists.empty()) return lists;
  CVTStatement rows(&db, QStringLiteral("select Key, Gid from TreeList not indexed order by rowid"));
  while (rows.Step() == SQLITE_ROW) {
    const auto found = byListKey.constFind(rows.Text(0));
    const QString gid = rows.Text(1);
    if (found != byListKey.constEnd() && !gid.isEmpty()) lists[found.value()].gids << gid;
  }
  return lists;
}
