// Song operations: songs into and out of the library, the temporary list and the tree's
// lists, with the song tables and the saved list rows kept in step; play lists.

#include "core/VTConf.h"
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

#include <exception>
#include <sqlite3.h>

namespace {

using Guard = std::lock_guard<CLibraryLock>;

// Offer filters beyond the node types themselves.
constexpr int kFilterAnyList = -1;     // condition lists and all-local lists
constexpr int kFilterLocalLists = -2;  // all-local lists only
// The icon of a user play list in the tree's icon strip.
constexpr int kPlaylistIcon = 4;

}  // namespace

int CVTMediaData::AddMedia(IMedia* song, int* inserted) {
  Guard guard(m_lock);
  const int filed = Store()->AddMedia(song);
  if (filed) {
    const int rc = InsertMedia(song);
    if (inserted) *inserted = rc;
    RememberSongDrive(song);
  }
  return filed;
}

void CVTMediaData::KeepMedia(IMedia* song) {
  if (!song || !song->GetRecord()) return;
  Guard guard(m_lock);
  song->SetFlags(MEDIA_LIBRARY);
  song->ClearFlags(MEDIA_TEMPORARY | MEDIA_MISSING);
  Store()->RemoveTemporaryMedia(song);
  // Filed in the local list again, so that the library finds it by its key and a second copy
  // is never made; the row then written is the AllMusic one.
  Store()->AddMedia(song);
  if (SaveMedia(song) == SQLITE_OK && CVTConf::GetInstance()->GetAllMusicDb() &&
      CVTConf::GetInstance()->GetAllMusicDb()->Changes() == 0)
    InsertMedia(song);
}

void CVTMediaData::DropMedia(IMedia* song) {
  if (!song || !song->GetRecord()) return;
  Guard guard(m_lock);
  song->SetFlags(MEDIA_TEMPORARY);
  SaveMedia(song);
  Store()->RemoveLocalMedia(song);
}

void CVTMediaData::DeleteMedia(IMedia* song) {
  if (!song || !song->GetRecord()) return;
  Guard guard(m_lock);
  song->SetFlags(MEDIA_MISSING);
  DropMedia(song);
  RemoveMediaFromAllNodes(song);
}

void CVTMediaData::RemoveNodeMedia(IVTNode* node, IMedia* song) {
  if (!node || !song) return;
  Guard guard(m_lock);
  SetNodeSong(node, song, 0);
  node->RemoveMedia(song);
}

int CVTMediaData::RemoveMediaFromNode(IVTNode* node, IMedia* song) {
  if (!node || !song || !song->GetRecord()) return -1;
  if (!node->GetMediaMap()->contains(song->GetRecord()->Gid)) return -2;
  const int rc = SetNodeSong(node, song, 0);
  node->RemoveMedia(song);
  return rc;
}

int CVTMediaData::RemoveMediaFromSubtree(IVTNode* node, IMedia* song) {
  if (!node) return -1;
  if (node->GetType() == NODE_SERVICE_LIST || node->GetType() == NODE_NEW_PLAYLIST) return 0;
  for (IVTNode* child : *node->GetChildren()) {
    if (child->GetChildCount() > 0) RemoveMediaFromSubtree(child, song);
    else if (child->GetMediaCount() > 0) RemoveMediaFromNode(child, song);
  }
  return 0;
}

int CVTMediaData::RemoveMediaFromAllNodes(IMedia* song) {
  Guard guard(m_lock);
  NodeList* roots = Store()->GetRoots();
  if (roots->empty()) return -1;
  for (IVTNode* root : *roots) {
    if (root->GetChildCount() > 0) RemoveMediaFromSubtree(root, song);
    else if (root->GetMediaCount() > 0) RemoveMediaFromNode(root, song);
  }
  return 0;
}

int CVTMediaData::UpdateMediaInSubtree(IVTNode* node, IMedia* song, int filter) {
  if (!node || !song || !song->GetRecord()) return 0;
  const int type = node->GetType();
  if (type > NODE_SKIPPED_ABOVE || type == NODE_SERVICE_LIST) return 0;
  for (IVTNode* child : *node->GetChildren()) UpdateMediaInSubtree(child, song, filter);

  if (song->GetFlags() & MEDIA_TEMPORARY) {
    node->RemoveMedia(song);
    return SetNodeSong(node, song, 0);
  }
  if (filter != type && filter != kFilterAnyList && filter != kFilterLocalLists) return 0;
  if (type == NODE_CONDITION_LIST && filter != kFilterLocalLists) {
    if (node->OfferMedia(song, 0)) return SetNodeSong(node, song, 1);
  } else if (type == NODE_ALL_LOCAL) {
    node->OfferMedia(song, 0);
  }
  return 0;
}

int CVTMediaData::UpdateMediaInAllNodes(IMedia* song, int filter) {
  Guard guard(m_lock);
  NodeList* roots = Store()->GetRoots();
  if (!song || roots->empty()) return -1;
  for (IVTNode* root : *roots) UpdateMediaInSubtree(root, song, filter);
  return 0;
}

int CVTMediaData::SaveNodeRow(IVTNode* node, const QString& name) {
  Guard guard(m_lock);
  CVTSqlite* db = CVTConf::GetInstance()->GetTreeDb();
  if (!db || !node) return -1;
  try {
    const QString stored = name.isEmpty() ? node->GetName() : name;
    if (FindNodeRow(node)) {
      CVTStatement update(db, QStringLiteral("update TreeNode set Id = ?, Name = ?, Condition = ?, Edit = ?, Type = ?, "
                                             "IconId = ? where Key = ? and Name = ?"));
      update.Bind(1, node->GetId()).Bind(2, stored).Bind(3, node->GetCondition()).Bind(4, node->GetEdit())
          .Bind(5, node->GetType()).Bind(6, node->GetIconId()).Bind(7, treekeys::RowKey(node))
          .Bind(8, node->GetName());
      NoteFailedWrite(UnsavedKind::Library, update.Run(), db);
    } else {
      NoteFailedWrite(UnsavedKind::Library, WriteNodeRow(db, node, stored), db);
    }
  } catch (const std::exception&) {
    return -100;
  }
  return -1;
}

IVTNode* CVTMediaData::CreatePlaylist(const QString& name) {
  Guard guard(m_lock);
  if (Store()->FindNodeByName(name)) return nullptr;
  IVTNode* parent = GetPlaylistsRoot();
  if (!parent) return nullptr;
  auto* node = new CVTCommonNode(new CNormalDataBuilder);
  node->SetName(name);
  node->SetType(NODE_USER_PLAYLIST);
  node->SetIconId(kPlaylistIcon);
  node->SetParent(parent);
  const int count = parent->GetChildCount();
  if (!parent->InsertChild(node, count > 0 ? count - 1 : 0)) {
    delete node;  // a sibling has that name
    return nullptr;
  }
  Store()->AddNodeName(node);
  InsertNodeRow(node);
  return node;
}

int CVTMediaData::DeleteNodeByName(const QString& name) {
  Guard guard(m_lock);
  IVTNode* node = Store()->FindNodeByName(name);
  RemoveNodeName(name);
  if (node) DeleteNodeRows(node);
  return 0;
}

int CVTMediaData::DeleteCloudList(IVTNode* node) {
  if (CVTConf::GetInstance()->GetSignedInUser().strVuid.isEmpty()) return -1;
  if (!node) return 0;
  std::function<void(int)> deleter;
  {
    Guard guard(m_lock);
    deleter = m_cloudListDeleter;
  }
  // The service call gets the group id itself, so it never reads the node, which may go.
  if (deleter) deleter(node->GetGroupInfo()->GroupId);
  Guard guard(m_lock);
  RemoveNodeName(node->GetName());
  DeleteNodeRows(node);
  return 0;
}

void CVTMediaData::SetCloudListDeleter(std::function<void(int groupId)> deleter) {
  Guard guard(m_lock);
  m_cloudListDeleter = std::move(deleter);
}
