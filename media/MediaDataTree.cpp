// The navigation tree in "tree.xml" (first start) and in "Tree2.db" (TreeNode, TreeList).

#include "core/VTConf.h"
#include "core/XmlAnsi.h"
#include "media/DataBuilders.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/NodeTypes.h"
#include "media/TreeKeys.h"
#include "media/UnsavedWrites.h"
#include "media/VTCommonNode.h"
#include "media/VTMediaData.h"
#include "media/VTMediaStore.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"
#include "media/VTTransaction.h"

#include <QSet>
#include <QStringList>
#include <exception>
#include <memory>
#include <sqlite3.h>

namespace {

using Guard = std::lock_guard<CLibraryLock>;
using treekeys::kRootKey;
using treekeys::ListKey;
using treekeys::RowKey;

const QString kLocalMusicName = QStringLiteral("本地音乐");

// The columns of a TreeNode row, in the order the readers take them.
const QString kSelectNodeRows =
    QStringLiteral("select Key, Id, Name, Condition, Edit, Type, IconId from TreeNode where Key = ?");

// A song's row in a list; a row that stands already stays as the only one.
const QString kInsertListRow = QStringLiteral("insert or ignore into TreeList (Key, Gid) values (?, ?)");

enum class TreeSource { Xml, Database };

IVTDataBuilder* TopLevelBuilder(int type) {
  return type == NODE_GROUP_SAVED ? new CNormalDataBuilder : nullptr;
}

IVTDataBuilder* ChildBuilder(int type, TreeSource source) {
  switch (type) {
    case NODE_SERVICE_LIST: return new CNetDataBuilder;
    case NODE_CONDITION_LIST: return new CLocalDataBuilder;
    case NODE_NEW_PLAYLIST: return nullptr;
    case NODE_ALL_LOCAL: return source == TreeSource::Xml ? nullptr : new CNormalDataBuilder;
    default: return new CNormalDataBuilder;
  }
}

// A node from a "root" or "child" element; its type is read before (it chose the builder).
std::unique_ptr<IVTNode> NodeFromElement(const TiXmlElement* element, int type, IVTDataBuilder* builder) {
  auto node = std::make_unique<CVTCommonNode>(builder);
  node->SetId(GetXmlAttributeW(element, "id"));
  node->SetName(GetXmlAttributeW(element, "name"));
  node->SetDisplayType(GetXmlAttributeW(element, "displaytype"));
  node->SetCondition(GetXmlAttributeW(element, "condition"));
  node->SetEdit(GetXmlAttributeInt(element, "edit"));
  const char* img = element->Attribute("img");
  if (img && *img) node->SetIconId(GetXmlAttributeInt(element, "img"));
  node->SetType(type);
  node->GetNodeInfo()->Name() = node->GetName();
  return node;
}

// One TreeNode row as read by the loaders.
struct NodeRow {
  QString id, name, condition;
  int edit, type, iconId;
};

NodeRow ReadNodeRow(const CVTStatement& select) {
  return {select.Text(1), select.Text(2), select.Text(3), select.Int(4), select.Int(5), select.Int(6)};
}

std::unique_ptr<IVTNode> NodeFromRow(const NodeRow& row, IVTDataBuilder* builder) {
  auto node = std::make_unique<CVTCommonNode>(builder);
  node->SetEdit(row.edit);
  node->SetType(row.type);
  node->SetName(row.name);
  node->SetId(row.id);
  node->SetDisplayType(QString());
  node->SetCondition(row.condition);
  node->SetIconId(row.iconId);
  return node;
}

// The Gids stored for one list key.
QSet<QString> StoredListGids(CVTSqlite* db, const QString& key) {
  QSet<QString> gids;
  CVTStatement select(db, QStringLiteral("select Gid from TreeList where Key = ?"));
  select.Bind(1, key);
  while (select.Step() == SQLITE_ROW) gids.insert(select.Text(0));
  return gids;
}

// Inserts a row for every saved song of the node that has none, in the order of its list (the
// order its rows give it back). A failed row is skipped.
void WriteListSongs(CVTSqlite* db, IVTNode* node) {
  const QString key = ListKey(node);
  const QSet<QString> stored = StoredListGids(db, key);
  const MediaMap& saved = *node->GetMediaMap();
  CVTStatement insert(db, kInsertListRow);
  for (IMedia* song : *node->GetMediaList()) {
    const MusicRecord* record = song ? song->GetRecord() : nullptr;
    if (!record || stored.contains(record->Gid) || (song->GetFlags() & MEDIA_TEMPORARY)) continue;
    const auto entry = saved.find(record->Gid);
    if (entry == saved.end() || entry->second != song) continue;
    insert.Reset();
    insert.Bind(1, key).Bind(2, record->Gid).Run();
  }
}

// The node rows below a node and the songs of its leaf lists; the first failed row write ends
// the walk with its code. The all-local list is rebuilt from the library at every start, so
// its songs are not written.
int WriteSubtree(CVTSqlite* db, IVTNode* node, QSet<QString>& listKeys) {
  for (IVTNode* child : *node->GetChildren()) {
    const int rc = CVTMediaData::WriteNodeRow(db, child, child->GetName());
    if (rc != SQLITE_OK) return rc;
    listKeys.insert(ListKey(child));
    if (child->GetChildCount() > 0) {
      const int below = WriteSubtree(db, child, listKeys);
      if (below != SQLITE_OK) return below;
    } else if (!child->GetMediaMap()->empty() && child->GetType() != NODE_ALL_LOCAL) {
      WriteListSongs(db, child);
    }
  }
  return SQLITE_OK;
}

// The tree database, opened when it is not yet; nullptr when it cannot be opened.
CVTSqlite* OpenedTreeDb() {
  CVTConf* conf = CVTConf::GetInstance();
  if (!conf->GetTreeDb()) conf->OpenTreeDb();
  CVTSqlite* db = conf->GetTreeDb();
  return db && db->IsOpen() ? db : nullptr;
}

// Deletes the TreeList rows whose key belongs to no saved list.
int DeleteRowsOfOtherLists(CVTSqlite* db, const QSet<QString>& listKeys) {
  QStringList gone;
  {
    CVTStatement keys(db, QStringLiteral("select distinct Key from TreeList"));
    int rc;
    while ((rc = keys.Step()) == SQLITE_ROW)
      if (!listKeys.contains(keys.Text(0))) gone << keys.Text(0);
    if (rc != SQLITE_DONE) return rc;
  }
  CVTStatement remove(db, QStringLiteral("delete from TreeList where Key = ?"));
  for (const QString& key : gone) {
    remove.Reset();
    const int rc = remove.Bind(1, key).Run();
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace

void CVTMediaData::OfferSavedSong(IVTNode* node, const QString& gid) {
  if (gid.isEmpty()) return;
  CVTMediaStore* store = Store();
  IMedia* song = store->FindMedia(gid, 0);
  if (song && (song->GetFlags() & MEDIA_TEMPORARY)) return;
  if (!song) song = store->FindCachedMedia(gid);
  if (song) node->OfferMedia(song, 1);
}

int CVTMediaData::WriteNodeRow(CVTSqlite* db, IVTNode* node, const QString& name) {
  CVTStatement insert(db, QStringLiteral("insert into TreeNode (Key, Id, Name, Condition, Edit, Type, IconId) "
                                         "values (?, ?, ?, ?, ?, ?, ?)"));
  insert.Bind(1, RowKey(node)).Bind(2, node->GetId()).Bind(3, name).Bind(4, node->GetCondition())
      .Bind(5, node->GetEdit()).Bind(6, node->GetType()).Bind(7, node->GetIconId());
  return insert.Run();
}

int CVTMediaData::LoadTreeXml(const QString& path) {
  TiXmlDocument document;
  if (!LoadXmlDocument(document, path) || !document.RootElement()) return -1;
  try {
    for (TiXmlElement* element = document.RootElement()->FirstChildElement("root"); element;
         element = element->NextSiblingElement("root")) {
      const int type = GetXmlAttributeInt(element, "type");
      std::unique_ptr<IVTNode> node = NodeFromElement(element, type, TopLevelBuilder(type));
      node->GetNodeInfo()->Texts[8] = QStringLiteral("0");
      node->SetParent(nullptr);
      LoadTreeXmlChildren(element, node.get());
      Store()->AddRoot(node.release());
    }
  } catch (const std::exception&) {
    // The nodes built so far stay.
  }
  return 0;
}

int CVTMediaData::LoadTreeXmlChildren(TiXmlElement* element, IVTNode* parent) {
  if (!element || !parent) return 0;
  try {
    for (TiXmlElement* child = element->FirstChildElement("child"); child; child = child->NextSiblingElement("child")) {
      const int type = GetXmlAttributeInt(child, "type");
      std::unique_ptr<IVTNode> node = NodeFromElement(child, type, ChildBuilder(type, TreeSource::Xml));
      if (type == NODE_ALL_LOCAL) node->SetMediaList(Store()->GetLocalMediaList());
      node->GetNodeInfo()->RowWritten = 1;
      node->SetParent(parent);
      if (!parent->AddChild(node.get())) continue;  // a sibling has that name: dropped with its subtree
      IVTNode* added = node.release();
      LoadTreeXmlChildren(child, added);
    }
  } catch (const std::exception&) {
    // Ends this element's children; the others go on.
  }
  return 0;
}

void CVTMediaData::NoteTreeRead(int rc) {
  if (rc != SQLITE_DONE && rc != SQLITE_OK && m_treeReadFailure == 0) m_treeReadFailure = rc;
}

int CVTMediaData::LoadTree() {
  CVTSqlite* db = CVTConf::GetInstance()->GetTreeDb();
  if (!db) return -1;
  m_treeReadFailure = 0;
  CVTStatement select(db, kSelectNodeRows);
  NoteTreeRead(select.Prepared());
  if (!select.IsValid()) return -100;
  select.Bind(1, kRootKey);
  int rc;
  while ((rc = select.Step()) == SQLITE_ROW) {
    const NodeRow row = ReadNodeRow(select);
    std::unique_ptr<IVTNode> node = NodeFromRow(row, TopLevelBuilder(row.type));
    node->SetParent(nullptr);
    if (row.type != NODE_GROUP_UNSAVED) LoadTreeChildren(node.get());
    Store()->AddRoot(node.release());
  }
  NoteTreeRead(rc);
  return m_treeReadFailure == 0 ? 0 : -100;
}

int CVTMediaData::LoadTreeChildren(IVTNode* node) {
  CVTSqlite* db = CVTConf::GetInstance()->GetTreeDb();
  if (!node || !db) return -1;
  LoadNodeSongs(node);
  CVTStatement select(db, kSelectNodeRows);
  NoteTreeRead(select.Prepared());
  if (!select.IsValid()) return 0;
  select.Bind(1, ListKey(node));
  int rc;
  while ((rc = select.Step()) == SQLITE_ROW) {
    const NodeRow row = ReadNodeRow(select);
    std::unique_ptr<IVTNode> child = NodeFromRow(row, ChildBuilder(row.type, TreeSource::Database));
    child->SetParent(node);
    if (row.type == NODE_NEW_PLAYLIST) {
      // The new-list entry belongs below the play lists root only.
      if (node->GetType() == NODE_PLAYLISTS_ROOT && node->AddChild(child.get())) child.release();
      continue;
    }
    if (!node->AddChild(child.get())) continue;
    IVTNode* added = child.release();
    if (added->GetName().compare(kLocalMusicName, Qt::CaseInsensitive) == 0)
      for (IMedia* song : *Store()->GetLocalMediaList()) added->OfferMedia(song, 1);
    LoadTreeChildren(added);
  }
  NoteTreeRead(rc);
  return 0;
}

int CVTMediaData::LoadNodeSongs(IVTNode* node) {
  CVTSqlite* db = CVTConf::GetInstance()->GetTreeDb();
  if (!db) return -1;
  if (!node) return 0;
  // In the order the songs were put in the list.
  CVTStatement select(db, QStringLiteral("select Gid from TreeList where Key = ? order by rowid"));
  NoteTreeRead(select.Prepared());
  select.Bind(1, ListKey(node));
  int rc;
  while ((rc = select.Step()) == SQLITE_ROW) OfferSavedSong(node, select.Text(0));
  NoteTreeRead(rc);
  return 0;
}

int CVTMediaData::HasNodeRows(const QString& key) {
  CVTStatement select(CVTConf::GetInstance()->GetTreeDb(), QStringLiteral("select 1 from TreeNode where Key = ? limit 1"));
  select.Bind(1, key);
  return select.Step() == SQLITE_ROW ? 1 : 0;
}

int CVTMediaData::FindNodeRow(IVTNode* node) {
  CVTSqlite* db = CVTConf::GetInstance()->GetTreeDb();
  if (!node || !db) return 0;
  CVTStatement select(db, QStringLiteral("select Name from TreeNode where Key = ?"));
  select.Bind(1, RowKey(node));
  while (select.Step() == SQLITE_ROW)
    if (select.Text(0).compare(node->GetName(), Qt::CaseInsensitive) == 0) return 1;
  return 0;
}

int CVTMediaData::SaveTree() {
  CVTSqlite* db = OpenedTreeDb();
  if (!db) return -1;
  return WriteTree(db) == SQLITE_OK ? 0 : -100;
}

int CVTMediaData::WriteTree(CVTSqlite* db) {
  Guard guard(m_lock);
  try {
    CVTTransaction transaction(db);
    if (transaction.Began() != SQLITE_OK) return transaction.Began();
    // The rows written replace every stored node row, so a second save duplicates nothing and
    // rows of nodes that are gone go too.
    int rc = CVTStatement(db, QStringLiteral("delete from TreeNode")).Run();
    QSet<QString> listKeys;
    for (IVTNode* root : *Store()->GetRoots()) {
      if (rc == SQLITE_OK) rc = WriteNodeRow(db, root, root->GetName());
      listKeys.insert(ListKey(root));
      if (rc == SQLITE_OK && root->GetType() != NODE_GROUP_UNSAVED) rc = WriteSubtree(db, root, listKeys);
    }
    if (rc == SQLITE_OK) rc = DeleteRowsOfOtherLists(db, listKeys);
    return rc == SQLITE_OK ? transaction.Commit() : rc;
  } catch (const std::exception&) {
    return SQLITE_ERROR;
  }
}

int CVTMediaData::SaveChildNodes(IVTNode* node) {
  CVTSqlite* db = CVTConf::GetInstance()->GetTreeDb();
  if (!node || !db) return 0;
  QSet<QString> listKeys;
  WriteSubtree(db, node, listKeys);
  return 0;
}

int CVTMediaData::InsertNodeRow(IVTNode* node) {
  CVTSqlite* db = OpenedTreeDb();
  if (!db || !node) return -1;
  try {
    NoteFailedWrite(UnsavedKind::Library, WriteNodeRow(db, node, node->GetName()), db);
    return 0;
  } catch (const std::exception&) {
    return -1;
  }
}

int CVTMediaData::SaveNodeSongs(IVTNode* node) {
  CVTSqlite* db = OpenedTreeDb();
  if (!db || !node) return -1;
  Guard guard(m_lock);
  CVTTransaction transaction(db);
  if (transaction.Began() != SQLITE_OK) return transaction.Began();
  WriteListSongs(db, node);
  const int rc = transaction.Commit();
  NoteFailedWrite(UnsavedKind::Library, rc, db);
  return rc;
}

int CVTMediaData::SetNodeSong(IVTNode* node, IMedia* song, int add) {
  if (!node || !song || !song->GetRecord()) return -1;
  Guard guard(m_lock);
  CVTSqlite* db = CVTConf::GetInstance()->GetTreeDb();
  if (!db) return -1;
  // Committed alone, outside its group, the row could stand without its song (CLibraryBatch).
  if (db->GroupLost()) return SQLITE_ABORT;
  CVTStatement statement(db, add ? kInsertListRow
                                 : QStringLiteral("delete from TreeList where Key = ? and Gid = ?"),
                         CVTStatement::Reuse::Kept);
  const int rc = statement.Bind(1, ListKey(node)).Bind(2, song->GetRecord()->Gid).Run();
  NoteFailedWrite(UnsavedKind::Library, rc, db);
  return rc;
}

int CVTMediaData::DeleteNodeSongs(IVTNode* node) {
  Guard guard(m_lock);
  CVTSqlite* db = CVTConf::GetInstance()->GetTreeDb();
  if (!db || !node) return -1;
  CVTStatement remove(db, QStringLiteral("delete from TreeList where Key = ?"));
  return NoteFailedWrite(UnsavedKind::Library, remove.Bind(1, ListKey(node)).Run(), db) ? -100 : 0;
}

int CVTMediaData::DeleteNodeRows(IVTNode* node) {
  Guard guard(m_lock);
  CVTSqlite* db = CVTConf::GetInstance()->GetTreeDb();
  if (!node || !db) return -1;
  if (!FindNodeRow(node)) return 0;
  CVTStatement remove(db, QStringLiteral("delete from TreeNode where Key = ? and Name = ?"));
  if (NoteFailedWrite(UnsavedKind::Library, remove.Bind(1, RowKey(node)).Bind(2, node->GetName()).Run(), db)) return -100;
  return DeleteNodeSongs(node);
}
