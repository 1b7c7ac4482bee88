// The library access object itself: its lock, the node-name register and the lookups.

#include "media/VTMediaData.h"

#include "media/NodeTypes.h"
#include "media/VTMediaStore.h"

using Guard = std::lock_guard<CLibraryLock>;

CVTMediaData::CVTMediaData() = default;

CVTMediaData::~CVTMediaData() { CVTMediaStore::DestroyInstance(); }

CVTMediaStore* CVTMediaData::Store() const { return CVTMediaStore::GetInstance(); }

int CVTMediaData::RegisterNode(IVTNode* node) {
  Guard guard(m_lock);
  return node ? Store()->AddNodeName(node) : 0;
}

void CVTMediaData::RemoveNodeName(const QString& name) {
  Guard guard(m_lock);
  Store()->RemoveNodeName(name);
}

int CVTMediaData::RenameNode(const QString& oldName, const QString& newName) {
  Guard guard(m_lock);
  Store()->RenameNode(oldName, newName);
  return 0;
}

int CVTMediaData::GetNodeCount() {
  Guard guard(m_lock);
  return static_cast<int>(Store()->GetNodeNameMap()->size());
}

IMedia* CVTMediaData::FindMedia(const QString& key, int mode) {
  Guard guard(m_lock);
  return Store()->FindMedia(key, mode);
}

NodeMap* CVTMediaData::GetNodeNameMap() { return Store()->GetNodeNameMap(); }
NodeMap* CVTMediaData::GetCloudListMap() { return Store()->GetCloudListMap(); }
NodeList* CVTMediaData::GetRoots() { return Store()->GetRoots(); }
MediaList* CVTMediaData::GetLocalMediaList() { return Store()->GetLocalMediaList(); }
IVTNode* CVTMediaData::GetPlaylistsRoot() { return Store()->FindRootByType(NODE_PLAYLISTS_ROOT); }
int CVTMediaData::GetCloudGroupsShown() { return Store()->GetCloudGroupsShown(); }
