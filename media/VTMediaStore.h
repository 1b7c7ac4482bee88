#pragma once
// The in-memory library: the song items by Gid and by service key, the top-level nodes of
// the tree with the registry of node names, the play statistics, and the cloud play-group
// state. Songs are found by key only.
//
// Ownership: filing a song (AddMedia returning 1, AddCachedMedia) hands the creator's
// reference to the store, which keeps it for the whole run, also after the song leaves its
// lists, and releases it once when the store is destroyed. Lists and maps hold plain
// pointers. The store owns its top-level nodes (each owning its subtree) and the
// cloud-groups node.
//
// Threading: no lock. The library access object serialises its locked operations on the
// store; the accessors that hand out containers are meant for the user-interface thread,
// and whoever walks a container while a worker may change the library holds the library lock.

#include "media/MediaContainers.h"
#include "media/PlayStat.h"
#include "media/SongIndex.h"

#include <QString>
#include <map>
#include <set>

class CVTMediaStore {
 public:
  // The one store, created on the first call. Safe from any thread.
  static CVTMediaStore* GetInstance();
  // Deletes the store (at exit, by the library access object, once no other thread uses
  // the library; tests too). The next GetInstance makes a new, empty one.
  static void DestroyInstance();

  CVTMediaStore();
  virtual ~CVTMediaStore();
  CVTMediaStore(const CVTMediaStore&) = delete;
  CVTMediaStore& operator=(const CVTMediaStore&) = delete;

  // Songs.
  // Files a song: front of the local list, or end of the temporary list (and the temporary
  // bit set) for a temporary song or one whose service key a local song has. 1 when filed,
  // 0 without song or record or when its Gid is filed already in that list.
  int AddMedia(IMedia* song);
  // Files songs given newest first (a library load, tens of thousands), as AddMedia one after
  // the other would, except that the local songs go in front of the list in the batch's order,
  // so that the list stays newest first; the local list moves once. Returns the songs that were
  // not filed; their references stay with the caller.
  MediaList AddMediaBatch(const MediaList& songs);
  // Mode 0: by Gid in the local, then the temporary list; modes 1 and 2: by service key.
  // nullptr for an empty key, an unknown key or another mode.
  IMedia* FindMedia(const QString& key, int mode);
  // Takes the song out of the local list and maps. Returns 0.
  int RemoveLocalMedia(IMedia* song);
  void RemoveTemporaryMedia(IMedia* song);
  // Indexes a song of the played-songs cache by Gid (replacing an earlier entry): 1, or 0
  // without song or record.
  int AddCachedMedia(IMedia* song);
  IMedia* FindCachedMedia(const QString& gid);
  MediaList* GetLocalMediaList();
  // Lets go of every song filed, cached and counted so far (a start-up load read from a file
  // found damaged afterwards, before the tree and the views know any): the songs' references
  // stay held until the store goes.
  void ForgetSongs();
  // The display text of a release time: ReleaseTime itself unless a display text is known.
  QString ReleaseTimeDisplay(const QString& releaseTime) const;

  // Play statistics. GetPlayStat: 1 and `out` filled when known, -1 and `out` untouched when not.
  int GetPlayStat(const QString& gid, PlayStat* out) const;
  int SetPlayStat(const QString& gid, const PlayStat& stat);

  // The frequently played list (songs played more than 10 times, at most about 50).
  // AddFrequent: 1 when added or replaced an entry, 0 when refused.
  int AddFrequent(IMedia* song, int checkDuplicate);
  int ReplaceLeastPlayedFrequent(IMedia* song);
  MediaList* GetFrequentList();

  // Nodes.
  NodeList* GetRoots();
  int GetRootCount();
  IVTNode* GetRoot(int index);
  // Appends a top-level node, which the store then owns. Returns 0.
  int AddRoot(IVTNode* node);
  IVTNode* FindRootByType(int type);
  // Ignoring case.
  IVTNode* FindRootByName(const QString& name);
  // The first node below `node` (depth first, the start node not compared) whose name
  // equals `name` ignoring case; `found` (may be nullptr) tells whether there was one.
  IVTNode* FindNodeInSubtree(IVTNode* node, const QString& name, int* found);
  IVTNode* FindNodeByType(int type, const QString& name);
  IVTNode* FindNodeByPath(const QString& rootName, const QString& name);
  // The node-name registry (case-sensitive). AddNodeName: 1 added, 0 name taken.
  int AddNodeName(IVTNode* node);
  int RemoveNodeName(const QString& name);
  // 0 when `oldName` is not registered; else renames the node, registers it under the new
  // name unless that is taken, and returns 1.
  int RenameNode(const QString& oldName, const QString& newName);
  IVTNode* FindNodeByName(const QString& name);
  NodeMap* GetNodeNameMap();
  NodeMap* GetCloudListMap();

  // Cloud play groups.
  IVTNode* GetCloudGroupsNode();
  void SetCloudGroupsLoaded(int loaded);
  int GetCloudGroupsLoaded();
  void SetCloudGroupsShown(int shown);
  int GetCloudGroupsShown();

 private:
  // The key a local song is filed under: CmsID, else Sysid.
  static const QString& FilingKeyOf(IMedia* song);
  // AddMedia; a song for the front of the local list goes to the back of `newFront` instead
  // when it is given (the caller puts those in front, last first).
  int File(IMedia* song, MediaList* newFront);

  std::map<QString, QString> m_releaseTimeDisplay;
  NodeList m_roots;
  MediaList m_localList;
  SongIndex m_localMap;
  SongIndex m_cacheMap;
  MediaList m_temporaryList;
  SongIndex m_temporaryMap;
  MediaMap m_serviceKeyMap;
  NodeMap m_nodeNameMap;
  NodeMap m_cloudListMap;
  std::map<QString, PlayStat> m_playStats;
  MediaList m_frequentList;
  int m_cloudGroupsLoaded = 0;
  int m_cloudGroupsShown = 0;
  IVTNode* m_cloudGroupsNode;
  // Keeps the song's reference for the whole run.
  void Own(IMedia* song);
  void DropRepeatedOwners();
  // Every song whose reference the store holds, some of them more than once (a list of
  // pointers takes a sixth of a hashed set's room).
  MediaList m_ownedSongs;
  std::size_t m_distinctOwned = 0;
};
