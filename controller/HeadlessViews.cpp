#include "controller/HeadlessViews.h"

#include "controller/MainDlg.h"
#include "media/IVTNode.h"
#include "media/NodeTypes.h"

#include <mutex>
#include <vector>

namespace {

// A group's items in the tree's order: the children, the new-list entry moved last.
std::vector<IVTNode*> TreeItems(IVTNode* group) {
  std::vector<IVTNode*> items;
  IVTNode* newList = nullptr;
  for (int i = 0; i < group->GetChildCount(); ++i) {
    IVTNode* child = group->GetChild(i);
    if (child->GetType() == NODE_NEW_PLAYLIST && !newList) newList = child;
    else items.push_back(child);
  }
  if (newList) items.push_back(newList);
  return items;
}

std::vector<IVTNode*> TreeSubItems(int group, int item, IVTNode* node) {
  std::vector<IVTNode*> subItems;
  for (int i = 0; i < node->GetChildCount(); ++i) {
    IVTNode* child = node->GetChild(i);
    if (group > 0 && item > 0 && child->GetMediaCount() <= 0) continue;
    subItems.push_back(child);
  }
  return subItems;
}

template <class List>
IVTNode* At(const List& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

IVTNode* CHeadlessViews::NodeOf(const DirectUIPath& path) const {
  IVTNode* node = At(*m_controller.MediaData().GetRoots(), path.nGroup);
  if (!node || path.nItem < 0) return node;
  node = At(TreeItems(node), path.nItem);
  if (!node || path.nSubItem < 0) return node;
  return At(TreeSubItems(path.nGroup, path.nItem, node), path.nSubItem);
}

void CHeadlessViews::SelectTreeEntry(const DirectUIPath& path) {
  std::lock_guard<CVTMediaData> guard(m_controller.MediaData());  // the lists may be filled meanwhile
  IVTNode* node = NodeOf(path);
  if (!node) return;
  DirectUIPath& entry = m_entries[{path.nGroup, path.nItem, path.nSubItem}];
  entry = DirectUIPath{path.nGroup, path.nItem, path.nSubItem, node->GetName()};
  m_controller.m_pShowItem = &entry;
  m_controller.SetCurNode(node);
  // A list node shows its songs; of the top-level nodes only the saved groups do.
  const bool showsSongs = node->GetParent() || node->GetType() == NODE_GROUP_SAVED;
  m_controller.m_pShowList = showsSongs ? node->GetMediaList() : nullptr;
}

void CHeadlessViews::SelectTreeItemByName(int group, const QString& name) {
  std::lock_guard<CVTMediaData> guard(m_controller.MediaData());
  IVTNode* groupNode = At(*m_controller.MediaData().GetRoots(), group);
  if (!groupNode) return;
  const std::vector<IVTNode*> items = TreeItems(groupNode);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i]->GetName() == name) return SelectTreeEntry(DirectUIPath{group, static_cast<int>(i), -1, name});
  }
}

void CHeadlessViews::RevealSong(int row, bool startRow) {
  if (startRow) m_nStartRow = row;
}

void CHeadlessViews::RunPlayCommand() { m_controller.PlayFromShownList(m_nStartRow); }

int CHeadlessViews::ProgressPercent() const { return m_controller.LastProgressPercent(); }
