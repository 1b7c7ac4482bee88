// The tree at the start: from "Tree2.db" as the start found it, or built anew from "tree.xml"
// when there is none to read; and the list rows that additions left to be written.

#include "core/Trace.h"
#include "core/VTConf.h"
#include "media/DataBuilders.h"
#include "media/DataFileRepair.h"
#include "media/DataFiles.h"
#include "media/IMedia.h"
#include "media/LibrarySchema.h"
#include "media/MusicRecord.h"
#include "media/NodeTypes.h"
#include "media/TreeKeys.h"
#include "media/TreeSalvage.h"
#include "media/VTCommonNode.h"
#include "media/VTMediaData.h"
#include "media/VTMediaStore.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"
#include "media/VTTransaction.h"

#include <memory>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace {

using Guard = std::lock_guard<CLibraryLock>;

// Offer filters: condition lists, and condition lists with the lists of all local songs.
constexpr int kFilterConditionLists = 4;
constexpr int kFilterAnyList = -1;

// A play list of a kept tree file, below the play lists root of the tree built anew: the list
// of its name there (the default tree's own list) or a new one before the root's last child.
IVTNode* PlaceUserList(IVTNode* root, const SalvagedList& list) {
  if (IVTNode* known = root->FindChild(list.name)) return known->GetType() == NODE_USER_PLAYLIST ? known : nullptr;
  auto node = std::make_unique<CVTCommonNode>(new CNormalDataBuilder);
  node->SetName(list.name);
  node->SetId(list.id);
  node->SetCondition(list.condition);
  node->SetEdit(list.edit);
  node->SetType(NODE_USER_PLAYLIST);
  node->SetIconId(list.iconId);
  node->SetDisplayType(QString());
  node->SetParent(root);
  const int count = root->GetChildCount();
  if (!root->InsertChild(node.get(), static_cast<unsigned>(count > 0 ? count - 1 : 0))) return nullptr;
  return node.release();
}

}  // namespace

int CVTMediaData::LoadTreeAtStart(const QString& xmlPath) {
  CheckDataFiles();
  CVTConf* conf = CVTConf::GetInstance();
  DataFileFinding* tree = Finding(schema::kTreeFile);
  switch (tree->state) {
    case DataFileState::Usable:
      conf->OpenTreeDb();
      if (LoadTree() == -100 && IsDamage(m_treeReadFailure)) {
        // Damaged where the check did not look: what was read of it goes, and it is kept aside
        // as the check would have.
        DiscardTree();
        conf->CloseDatabase(schema::kTreeFile);
        KeepDamagedFile(*tree, m_treeReadFailure);
        tree->repairFailure = BuildTreeAnew(xmlPath, tree->keptAs, !tree->keptAs.isEmpty());
      }
      break;
    case DataFileState::Missing:
      BuildTreeAnew(xmlPath, QString(), true);
      break;
    case DataFileState::Damaged:
      tree->repairFailure = BuildTreeAnew(xmlPath, tree->keptAs, !tree->keptAs.isEmpty());
      break;
    case DataFileState::InUse:
    case DataFileState::Unreadable:
      // Shown for this run; the file stays as it is, closed.
      BuildTreeAnew(xmlPath, QString(), false);
      break;
  }
  conf->OpenDatabases();
  RestorePendingListRows();
  return 0;
}

int CVTMediaData::BuildTreeAnew(const QString& xmlPath, const QString& kept, bool save) {
  CVTConf* conf = CVTConf::GetInstance();
  if (LoadTreeXml(xmlPath) != 0 || Store()->GetRoots()->empty()) {
    // No tree to write ("tree.xml" missing or unreadable): a file without one would show an
    // empty tree at every start. The next start is a first start of the tree again.
    if (save) conf->KeepDatabaseClosed(schema::kTreeFile, SQLITE_CANTOPEN);
    return save ? SQLITE_CANTOPEN : SQLITE_OK;
  }
  std::vector<std::pair<IVTNode*, QStringList>> restored;
  int unread = SQLITE_OK;
  if (IVTNode* root = GetPlaylistsRoot(); root && !kept.isEmpty()) {
    for (SalvagedList& list : SalvageUserLists(conf->m_strDataPath + kept, &unread)) {
      IVTNode* node = PlaceUserList(root, list);
      if (!node) continue;
      for (const QString& gid : list.gids) OfferSavedSong(node, gid);
      restored.emplace_back(node, std::move(list.gids));
    }
  }
  {
    // As the songs came to the library: the lists whose rule they meet take them. The tree's
    // file is not open yet, so the rows are written with the tree.
    Guard guard(m_lock);
    for (IMedia* song : *Store()->GetLocalMediaList()) UpdateMediaInAllNodes(song, kFilterAnyList);
  }
  if (!save) return SQLITE_OK;
  // A kept file that could not be read now is not given up for a tree without its lists.
  const int rc = unread != SQLITE_OK ? unread : SaveTreeAnew(restored);
  if (rc != SQLITE_OK) {
    // The file stays as it was: missing, or damaged beside its kept copy, to be made again at
    // the next start; this run shows the tree built here.
    conf->KeepDatabaseClosed(schema::kTreeFile, rc);
    TraceA("library: the new %s could not be saved (SQLite %d)", qPrintable(schema::kTreeFile), rc);
  }
  return rc;
}

int CVTMediaData::SaveTreeAnew(const std::vector<std::pair<IVTNode*, QStringList>>& restored) {
  CReplacementFile replacement(CVTConf::GetInstance()->m_strDataPath + schema::kTreeFile, schema::TreeTables());
  int rc = replacement.Result();
  if (rc != SQLITE_OK) return rc;
  CVTSqlite* db = &replacement.Db();
  {
    // The lists kept from the damaged file first, in the order the user gave their songs, also
    // the rows of songs the library does not hold (now): such a song that comes back returns to
    // its place. The tree's save adds the songs the lists took beside them.
    Guard guard(m_lock);
    CVTTransaction transaction(db);
    rc = transaction.Began();
    CVTStatement insert(db, QStringLiteral("insert or ignore into TreeList (Key, Gid) values (?, ?)"));
    for (const auto& [node, gids] : restored) {
      const QString key = treekeys::ListKey(node);
      for (const QString& gid : gids) {
        if (rc != SQLITE_OK) break;
        insert.Reset();
        rc = insert.Bind(1, key).Bind(2, gid).Run();
      }
    }
    if (rc == SQLITE_OK) rc = transaction.Commit();
  }
  if (rc == SQLITE_OK) rc = WriteTree(db);
  if (rc == SQLITE_OK) rc = replacement.TakePlace();
  if (rc == SQLITE_OK) CVTConf::GetInstance()->OpenTreeDb();
  return rc;
}

void CVTMediaData::DiscardTree() {
  NodeList* roots = Store()->GetRoots();
  for (IVTNode* root : *roots) delete root;
  roots->clear();
}

void CVTMediaData::RestorePendingListRows() {
  Guard guard(m_lock);
  CVTConf* conf = CVTConf::GetInstance();
  CVTSqlite* songs = conf->GetAllMusicDb();
  CVTSqlite* tree = conf->GetTreeDb();
  if (!songs || !songs->IsOpen() || !tree || !tree->IsOpen()) return;
  QStringList gids;
  bool marked = false;
  {
    CVTStatement ranges(songs, QStringLiteral("select First, Last from %1").arg(schema::kPendingListRows));
    CVTStatement inRange(songs, QStringLiteral("select Gid from AllMusic where rowid between ? and ?"));
    while (ranges.Step() == SQLITE_ROW) {
      marked = true;
      inRange.Reset();
      inRange.BindInt64(1, ranges.Int64(0)).BindInt64(2, ranges.Int64(1));
      while (inRange.Step() == SQLITE_ROW) gids << inRange.Text(0);
    }
  }
  if (!marked) return;
  {
    CVTTransaction transaction(tree);
    if (transaction.Began() != SQLITE_OK) return;
    for (const QString& gid : gids)
      if (IMedia* song = Store()->FindMedia(gid, 0)) UpdateMediaInAllNodes(song, kFilterConditionLists);
    if (transaction.Commit() != SQLITE_OK) return;
  }
  if (!gids.isEmpty()) TraceA("library: list rows of %lld songs saved before them restored", static_cast<long long>(gids.size()));
  CVTStatement(songs, QStringLiteral("delete from %1").arg(schema::kPendingListRows)).Run();
}
