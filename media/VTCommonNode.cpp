#include "media/VTCommonNode.h"

#include "media/IMedia.h"
#include "media/MusicRecord.h"

#include <algorithm>

namespace {
template <typename Item>
bool EraseAll(std::vector<Item*>& items, const Item* item) {
  return std::erase(items, item) > 0;
}
}  // namespace

CVTCommonNode::CVTCommonNode(IVTDataBuilder* builder, int type) : m_builder(builder), m_type(type) {
  if (m_builder) m_builder->SetOwner(this);
}

CVTCommonNode::CVTCommonNode(IVTDataBuilder* builder) : CVTCommonNode(builder, -1) {}

CVTCommonNode::CVTCommonNode() : CVTCommonNode(nullptr, -2) {}

CVTCommonNode::~CVTCommonNode() {
  for (IVTNode* child : m_children) delete child;
  m_children.clear();
  m_childrenByName.clear();
  m_parent = nullptr;
  m_builder.reset();
}

int CVTCommonNode::GetChildCount() { return static_cast<int>(m_children.size()); }

int CVTCommonNode::GetMediaCount() { return static_cast<int>(m_mediaList->size()); }

IVTNode* CVTCommonNode::GetChild(int index) {
  return index >= 0 && index < GetChildCount() ? m_children[static_cast<size_t>(index)] : nullptr;
}

IMedia* CVTCommonNode::GetMedia(unsigned int index) {
  return index < m_mediaList->size() ? (*m_mediaList)[index] : nullptr;
}

int CVTCommonNode::QueryMedia(unsigned int index) {
  if (!m_builder || index >= m_mediaList->size()) return 0;
  return m_builder->QueryMedia(index, m_mediaList);
}

IVTNode* CVTCommonNode::GetParent() { return m_parent; }

void CVTCommonNode::SetParent(IVTNode* parent) { m_parent = parent; }

int CVTCommonNode::InsertChild(IVTNode* child, unsigned int position) {
  if (!child || position > m_children.size() || m_childrenByName.contains(child->GetName())) return 0;
  m_children.insert(m_children.begin() + position, child);
  m_childrenByName[child->GetName()] = child;
  return 1;
}

int CVTCommonNode::AddChild(IVTNode* child) { return InsertChild(child, static_cast<unsigned int>(m_children.size())); }

int CVTCommonNode::OfferMedia(IMedia* song, int flag) {
  if (!m_builder) return 0;
  return m_builder->AddMedia(song, m_mediaList, &m_mediaMap, flag) == 1 ? 1 : 0;
}

void CVTCommonNode::AppendMedia(IMedia* song) {
  if (!song || std::find(m_mediaList->begin(), m_mediaList->end(), song) != m_mediaList->end()) return;
  m_mediaList->push_back(song);
}

void CVTCommonNode::RemoveChild(IVTNode* child) {
  if (!child || !EraseAll(m_children, child)) return;
  const auto entry = m_childrenByName.find(child->GetName());
  if (entry != m_childrenByName.end() && entry->second == child) m_childrenByName.erase(entry);
  delete child;
}

void CVTCommonNode::RemoveMedia(IMedia* song) {
  if (!song) return;
  if (m_builder) m_builder->RemoveMedia(song, m_mediaList, &m_mediaMap);
  if (const MusicRecord* record = song->GetRecord(0)) {
    const auto entry = m_mediaMap.find(record->Gid);
    if (entry != m_mediaMap.end() && entry->second == song) m_mediaMap.erase(entry);
  }
  EraseAll(*m_mediaList, song);
}

IVTNode* CVTCommonNode::FindChild(const QString& name) {
  const auto entry = m_childrenByName.find(name);
  return entry != m_childrenByName.end() ? entry->second : nullptr;
}

NodeList* CVTCommonNode::GetChildren() { return &m_children; }

MediaList* CVTCommonNode::GetMediaList() { return m_mediaList; }

void CVTCommonNode::SetMediaList(MediaList* list) {
  if (!list) return;
  m_ownList.clear();
  m_mediaList = list;
}

MediaMap* CVTCommonNode::GetMediaMap() { return &m_mediaMap; }

int CVTCommonNode::CountCoveredMedia() {
  return static_cast<int>(std::count_if(m_mediaList->begin(), m_mediaList->end(), [](IMedia* song) {
    const MusicRecord* r = song ? song->GetRecord(0) : nullptr;
    return r && !r->LSrc.isEmpty() && r->Pic != 0;
  }));
}

int CVTCommonNode::CountLyricMedia() {
  return static_cast<int>(std::count_if(m_mediaList->begin(), m_mediaList->end(), [](IMedia* song) {
    const MusicRecord* r = song ? song->GetRecord(0) : nullptr;
    return r && !r->LSrc.isEmpty() && r->Lrc != 0;
  }));
}

const QString& CVTCommonNode::GetId() { return m_id; }
void CVTCommonNode::SetId(const QString& id) { m_id = id; }

const QString& CVTCommonNode::GetName() { return m_name; }

void CVTCommonNode::SetName(const QString& name) {
  const QString oldName = m_name;
  m_name = name;
  if (m_parent) m_parent->RenameChild(this, oldName);
}

void CVTCommonNode::SetCondition(const QString& condition) { m_condition = condition; }
const QString& CVTCommonNode::GetCondition() { return m_condition; }
void CVTCommonNode::SetDisplayType(const QString& displayType) { m_displayType = displayType; }
const QString& CVTCommonNode::GetDisplayType() { return m_displayType; }
int CVTCommonNode::GetEdit() { return m_edit; }
void CVTCommonNode::SetEdit(int edit) { m_edit = edit; }
int CVTCommonNode::GetType() { return m_type; }
void CVTCommonNode::SetType(int type) { m_type = type; }
int CVTCommonNode::GetIconId() { return m_iconId; }
void CVTCommonNode::SetIconId(int iconId) { m_iconId = iconId; }
NodeInfo* CVTCommonNode::GetNodeInfo() { return &m_nodeInfo; }
NodeGroupInfo* CVTCommonNode::GetGroupInfo() { return &m_groupInfo; }

int CVTCommonNode::RenameChild(IVTNode* child, const QString& oldName) {
  const auto entry = m_childrenByName.find(oldName);
  if (!child || entry == m_childrenByName.end() || entry->second != child) return 0;
  m_childrenByName.erase(entry);
  // A sibling that holds the new name keeps its entry.
  m_childrenByName.try_emplace(child->GetName(), child);
  return 1;
}
