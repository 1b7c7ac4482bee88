#include "media/VTMediaStore.h"

#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/VTCommonNode.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

std::atomic<CVTMediaStore*> g_store{nullptr};
std::mutex g_storeCreation;

// Above this many entries a new frequent song replaces an old one.
constexpr size_t kFrequentLimit = 50;
// Entries played fewer times than this are the first to be replaced.
constexpr int kFrequentFloor = 10;

IMedia* Lookup(const MediaMap& map, const QString& key) {
  if (key.isEmpty()) return nullptr;
  const auto entry = map.find(key);
  return entry != map.end() ? entry->second : nullptr;
}

void EraseIfMapsTo(MediaMap& map, const QString& key, IMedia* song) {
  const auto entry = map.find(key);
  if (entry != map.end() && entry->second == song) map.erase(entry);
}

void CollectSubtree(IVTNode* node, std::set<IVTNode*>& nodes) {
  for (IVTNode* child : *node->GetChildren()) {
    nodes.insert(child);
    CollectSubtree(child, nodes);
  }
}

}  // namespace

CVTMediaStore* CVTMediaStore::GetInstance() {
  CVTMediaStore* store = g_store.load(std::memory_order_acquire);
  if (store) return store;
  std::lock_guard<std::mutex> lock(g_storeCreation);
  store = g_store.load(std::memory_order_relaxed);
  if (!store) {
    store = new CVTMediaStore();
    g_store.store(store, std::memory_order_release);
  }
  return store;
}

void CVTMediaStore::DestroyInstance() {
  std::lock_guard<std::mutex> lock(g_storeCreation);
  delete g_store.exchange(nullptr);
}

CVTMediaStore::CVTMediaStore() : m_cloudGroupsNode(new CVTCommonNode()) {}

CVTMediaStore::~CVTMediaStore() {
  // Children of the cloud-groups node that were moved into the tree belong to the tree now.
  std::set<IVTNode*> treeNodes;
  for (IVTNode* root : m_roots) {
    treeNodes.insert(root);
    CollectSubtree(root, treeNodes);
  }
  std::erase_if(*m_cloudGroupsNode->GetChildren(), [&](IVTNode* child) { return treeNodes.contains(child); });
  for (IVTNode* root : m_roots) delete root;
  m_roots.clear();
  delete m_cloudGroupsNode;
  m_cloudGroupsNode = nullptr;
  m_localMap.Clear();
  DropRepeatedOwners();
  for (IMedia* song : m_ownedSongs) song->Release();
}

const QString& CVTMediaStore::FilingKeyOf(IMedia* song) {
  const MusicRecord& record = *song->GetRecord(0);
  return record.CmsID.isEmpty() ? record.Sysid : record.CmsID;
}

int CVTMediaStore::AddMedia(IMedia* song) { return File(song, nullptr); }

MediaList CVTMediaStore::AddMediaBatch(const MediaList& songs) {
  MediaList newFront;
  MediaList refused;
  m_localMap.Reserve(m_localMap.Size() + songs.size());
  m_serviceKeyMap.reserve(m_serviceKeyMap.size() + songs.size());
  m_ownedSongs.reserve(m_ownedSongs.size() + songs.size());
  for (IMedia* song : songs)
    if (!File(song, &newFront)) refused.push_back(song);
  m_localList.insert(m_localList.begin(), newFront.begin(), newFront.end());
  return refused;
}

int CVTMediaStore::File(IMedia* song, MediaList* newFront) {
  const MusicRecord* record = song ? song->GetRecord(0) : nullptr;
  if (!record) return 0;
  // A song is a duplicate when another local song is filed under its Sysid or its CmsID.
  auto takenByOther = [&](const QString& key) {
    IMedia* filed = Lookup(m_serviceKeyMap, key);
    return filed && filed != song;
  };
  const bool duplicate = takenByOther(record->Sysid) || takenByOther(record->CmsID);

  if ((song->GetFlags() & MEDIA_TEMPORARY) || duplicate) {
    song->SetFlags(MEDIA_TEMPORARY);
    if (m_temporaryMap.Contains(record->Gid)) return 0;
    m_temporaryList.push_back(song);
    m_temporaryMap.Insert(song);
    Own(song);
    return 1;
  }
  if (m_localMap.Contains(record->Gid)) return 0;
  if (newFront) newFront->push_back(song);
  else m_localList.insert(m_localList.begin(), song);
  m_localMap.Insert(song);
  if (const QString& key = FilingKeyOf(song); !key.isEmpty()) m_serviceKeyMap[key] = song;
  Own(song);
  return 1;
}

void CVTMediaStore::Own(IMedia* song) {
  m_ownedSongs.push_back(song);
  // A song filed again (kept after it was dropped, cached at every play) is listed again:
  // the repeats go whenever the list has doubled since the last time.
  if (m_ownedSongs.size() >= 2 * m_distinctOwned + 1024) DropRepeatedOwners();
}

void CVTMediaStore::DropRepeatedOwners() {
  std::sort(m_ownedSongs.begin(), m_ownedSongs.end());
  m_ownedSongs.erase(std::unique(m_ownedSongs.begin(), m_ownedSongs.end()), m_ownedSongs.end());
  m_distinctOwned = m_ownedSongs.size();
}

IMedia* CVTMediaStore::FindMedia(const QString& key, int mode) {
  if (key.isEmpty()) return nullptr;
  if (mode == 0) {
    if (IMedia* song = m_localMap.Find(key)) return song;
    return m_temporaryMap.Find(key);
  }
  if (mode == 1 || mode == 2) return Lookup(m_serviceKeyMap, key);
  return nullptr;
}

int CVTMediaStore::RemoveLocalMedia(IMedia* song) {
  const MusicRecord* record = song ? song->GetRecord(0) : nullptr;
  if (!record) return 0;
  m_localMap.Erase(song);
  std::erase(m_localList, song);
  if (song->GetFlags() & MEDIA_SERVICE) EraseIfMapsTo(m_serviceKeyMap, FilingKeyOf(song), song);
  return 0;
}

void CVTMediaStore::RemoveTemporaryMedia(IMedia* song) {
  const MusicRecord* record = song ? song->GetRecord(0) : nullptr;
  if (!record) return;
  m_temporaryMap.Erase(song);
  std::erase(m_temporaryList, song);
}

int CVTMediaStore::AddCachedMedia(IMedia* song) {
  const MusicRecord* record = song ? song->GetRecord(0) : nullptr;
  if (!record) return 0;
  m_cacheMap.Insert(song);
  Own(song);
  return 1;
}

void CVTMediaStore::ForgetSongs() {
  m_localList.clear();
  m_localMap.Clear();
  m_cacheMap.Clear();
  m_temporaryList.clear();
  m_temporaryMap.Clear();
  m_serviceKeyMap.clear();
  m_playStats.clear();
  m_frequentList.clear();
}

IMedia* CVTMediaStore::FindCachedMedia(const QString& gid) { return gid.isEmpty() ? nullptr : m_cacheMap.Find(gid); }

MediaList* CVTMediaStore::GetLocalMediaList() { return &m_localList; }

QString CVTMediaStore::ReleaseTimeDisplay(const QString& releaseTime) const {
  const auto entry = m_releaseTimeDisplay.find(releaseTime);
  return entry != m_releaseTimeDisplay.end() ? entry->second : releaseTime;
}

int CVTMediaStore::GetPlayStat(const QString& gid, PlayStat* out) const {
  const auto entry = m_playStats.find(gid);
  if (entry == m_playStats.end()) return -1;
  if (out) *out = entry->second;
  return 1;
}

int CVTMediaStore::SetPlayStat(const QString& gid, const PlayStat& stat) {
  m_playStats[gid] = stat;
  return 0;
}

int CVTMediaStore::AddFrequent(IMedia* song, int checkDuplicate) {
  if (!song) return 0;
  if (checkDuplicate && std::find(m_frequentList.begin(), m_frequentList.end(), song) != m_frequentList.end()) return 0;
  if (m_frequentList.size() <= kFrequentLimit) {
    m_frequentList.push_back(song);
    return 1;
  }
  return ReplaceLeastPlayedFrequent(song);
}

int CVTMediaStore::ReplaceLeastPlayedFrequent(IMedia* song) {
  const MusicRecord* record = song ? song->GetRecord(0) : nullptr;
  if (!record || m_frequentList.empty()) return 0;
  auto totleOf = [this](IMedia* entry) {
    PlayStat stat;
    const MusicRecord* r = entry->GetRecord(0);
    return r && GetPlayStat(r->Gid, &stat) == 1 ? stat.Totle : 0;
  };
  auto least = m_frequentList.end();
  int leastTotle = kFrequentFloor;
  for (auto it = m_frequentList.begin(); it != m_frequentList.end(); ++it) {
    const int totle = totleOf(*it);
    if (totle < leastTotle) {
      leastTotle = totle;
      least = it;
    }
  }
  if (least == m_frequentList.end()) {
    least = m_frequentList.begin();
  } else if (totleOf(song) < leastTotle) {
    return 0;
  }
  m_frequentList.erase(least);
  m_frequentList.push_back(song);
  return 1;
}

MediaList* CVTMediaStore::GetFrequentList() { return &m_frequentList; }

NodeList* CVTMediaStore::GetRoots() { return &m_roots; }

int CVTMediaStore::GetRootCount() { return static_cast<int>(m_roots.size()); }

IVTNode* CVTMediaStore::GetRoot(int index) {
  return index >= 0 && index < GetRootCount() ? m_roots[static_cast<size_t>(index)] : nullptr;
}

int CVTMediaStore::AddRoot(IVTNode* node) {
  if (node) m_roots.push_back(node);
  return 0;
}

IVTNode* CVTMediaStore::FindRootByType(int type) {
  const auto it = std::find_if(m_roots.begin(), m_roots.end(), [type](IVTNode* root) { return root->GetType() == type; });
  return it != m_roots.end() ? *it : nullptr;
}

IVTNode* CVTMediaStore::FindRootByName(const QString& name) {
  const auto it = std::find_if(m_roots.begin(), m_roots.end(), [&](IVTNode* root) {
    return root->GetName().compare(name, Qt::CaseInsensitive) == 0;
  });
  return it != m_roots.end() ? *it : nullptr;
}

IVTNode* CVTMediaStore::FindNodeInSubtree(IVTNode* node, const QString& name, int* found) {
  int dummy = 0;
  int& hit = found ? *found : dummy;
  hit = 0;
  if (!node) return nullptr;
  for (IVTNode* child : *node->GetChildren()) {
    if (child->GetName().compare(name, Qt::CaseInsensitive) == 0) {
      hit = 1;
      return child;
    }
    if (child->GetChildCount() > 0) {
      IVTNode* below = FindNodeInSubtree(child, name, &hit);
      if (hit) return below;
    }
  }
  return nullptr;
}

IVTNode* CVTMediaStore::FindNodeByType(int type, const QString& name) {
  if (name.isEmpty()) return nullptr;
  IVTNode* root = FindRootByType(type);
  return root ? FindNodeInSubtree(root, name, nullptr) : nullptr;
}

IVTNode* CVTMediaStore::FindNodeByPath(const QString& rootName, const QString& name) {
  if (rootName.isEmpty() || name.isEmpty()) return nullptr;
  IVTNode* root = FindRootByName(rootName);
  return root ? FindNodeInSubtree(root, name, nullptr) : nullptr;
}

int CVTMediaStore::AddNodeName(IVTNode* node) {
  if (!node) return 0;
  return m_nodeNameMap.try_emplace(node->GetName(), node).second ? 1 : 0;
}

int CVTMediaStore::RemoveNodeName(const QString& name) {
  m_nodeNameMap.erase(name);
  return 1;
}

int CVTMediaStore::RenameNode(const QString& oldName, const QString& newName) {
  const auto entry = m_nodeNameMap.find(oldName);
  if (entry == m_nodeNameMap.end()) return 0;
  IVTNode* node = entry->second;
  m_nodeNameMap.erase(entry);
  node->SetName(newName);
  m_nodeNameMap.try_emplace(newName, node);
  return 1;
}

IVTNode* CVTMediaStore::FindNodeByName(const QString& name) {
  const auto entry = m_nodeNameMap.find(name);
  return entry != m_nodeNameMap.end() ? entry->second : nullptr;
}

NodeMap* CVTMediaStore::GetNodeNameMap() { return &m_nodeNameMap; }

NodeMap* CVTMediaStore::GetCloudListMap() { return &m_cloudListMap; }

IVTNode* CVTMediaStore::GetCloudGroupsNode() { return m_cloudGroupsNode; }

void CVTMediaStore::SetCloudGroupsLoaded(int loaded) { m_cloudGroupsLoaded = loaded; }

int CVTMediaStore::GetCloudGroupsLoaded() { return m_cloudGroupsLoaded; }

void CVTMediaStore::SetCloudGroupsShown(int shown) { m_cloudGroupsShown = shown; }

int CVTMediaStore::GetCloudGroupsShown() { return m_cloudGroupsShown; }
