#include "media/TreeSalvage.h"

#include "media/NodeTypes.h"
#include "media/TreeKeys.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"

#include <QHash>
#include <sqlite3.h>

std::vector<SalvagedList> SalvageUserLists(const QString& path) {
  std::vector<SalvagedList> lists;
  CVTSqlite db(path);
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
