#pragma once
// The threads of the cloud play-list calls: one tracked service thread (CVTServiceThreads) per
// call, started without waiting by the tree menu, the song-list menu and the library. The
// starters are safe from any thread and return false when no thread could be started (or, for
// a job without node, when there is nothing to do).
//
// Songs travel with a reference of their own, taken by the starter and released when the
// thread ends. Nodes are not owned: the calls reach them only while they are in the library
// (LiveNode.h), so a list deleted meanwhile is simply left alone.

#include <vector>

class CVTMediaData;
class IMedia;
class IVTNode;

// The job of the upload and the add-songs threads: the cloud list and the songs, in the order
// in which the call sends them (nullptr entries are skipped). Holds one reference to each song.
struct CloudSongsJob {
  CloudSongsJob(IVTNode* node, const std::vector<IMedia*>& songs);
  ~CloudSongsJob();
  CloudSongsJob(const CloudSongsJob&) = delete;
  CloudSongsJob& operator=(const CloudSongsJob&) = delete;

  IVTNode* pNode;
  std::vector<IMedia*> songs;
};

// The thread procedures; each runs its call and returns its result (CVTServiceClient).
int SyncPlaylistThreadProc(const CloudSongsJob& job);     // SyncSongsToGroup
int AddCloudSongsThreadProc(const CloudSongsJob& job);    // AddSongsToGroup
int DeleteCloudSongThreadProc(IMedia* song);              // DeleteSong
int RenameCloudGroupThreadProc(IVTNode* node);            // RenamePlayGroup
int DeleteCloudGroupThreadProc(int groupId);              // DeletePlayGroup
int AddCloudGroupThreadProc(IVTNode* node);               // AddPlayGroup

// The tree menu's "将播放列表上传到网盘": uploads the songs of a local list to the cloud list
// `node`.
bool StartSyncPlaylist(IVTNode* node, const std::vector<IMedia*>& songs);
// The song list's menu: adds the selected songs to the cloud list `node`.
bool StartAddCloudSongs(IVTNode* node, const std::vector<IMedia*>& songs);
// The removal of a song with a service content id (CmsID) from a cloud list.
bool StartDeleteCloudSong(IMedia* song);
// The tree's rename of a cloud list, once the node carries its new name.
bool StartRenameCloudGroup(IVTNode* node);
// The tree's new cloud list, once the node is in the tree.
bool StartAddCloudGroup(IVTNode* node);
// The deletion of a cloud list's play group on the service.
bool StartDeleteCloudGroup(int groupId);

// Makes `library` start DeleteCloudGroupThreadProc when a cloud list is deleted
// (CVTMediaData::DeleteCloudList). The controller calls it once its library exists.
void InstallCloudListDeleter(CVTMediaData& library);
