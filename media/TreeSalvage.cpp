#include "media/TreeSalvage.h"

#include "media/DataFileRepair.h"
#include "media/NodeTypes.h"
#include "media/ReadableRows.h"
#include "media/TreeKeys.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"

#include <QHash>

std::vector<SalvagedList> SalvageUserLists(const QString& path, int* failure) {
  std::vector<SalvagedList> lists;
  CKeptFileReader reader(path);
  *failure = reader.Result();
  CVTSqlite* db = reader.Db();
  if (!db) return lists;
  // Whole tables in their order, past the pages that can no longer be read: an index of a
  // damaged file may fail where its table does not.
  QHash<QString, std::size_t> byListKey;
  const QString belowTopLevel = u'+' + treekeys::kRootKey;
  ReadReadableRows(*db, QStringLiteral("TreeNode"), QStringLiteral("Key, Id, Name, Condition, Edit, Type, IconId"),
                   [&](const CVTStatement& node) {
                     const QString rowKey = node.Text(1);
                     if (node.Int(6) != NODE_USER_PLAYLIST || !rowKey.endsWith(belowTopLevel)) return;
                     SalvagedList list{node.Text(2), node.Text(3), node.Text(4), node.Int(5), node.Int(6), node.Int(7), {}};
                     const QString key = treekeys::ListKeyOf(rowKey, list.name);
                     if (byListKey.contains(key)) return;
                     byListKey.insert(key, lists.size());
                     lists.push_back(std::move(list));
                   });
  if (lists.empty()) return lists;
  ReadReadableRows(*db, QStringLiteral("TreeList"), QStringLiteral("Key, Gid"), [&](const CVTStatement& row) {
    const auto found = byListKey.constFind(row.Text(1));
    const QString gid = row.Text(2);
    if (found != byListKey.constEnd() && !gid.isEmpty()) lists[found.value()].gids << gid;
  });
  return lists;
}
