// The threads of the cloud play-list calls.

#include "online/service/CloudTasks.h"

#include "media/IMedia.h"
#include "media/VTMediaData.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/ServiceThreads.h"
#include "online/service/SongTasks.h"

#include <memory>

// Takes one reference for each non-null entry, so a song listed twice is held twice. The node is
// not counted: the calls look it up again before using it.
CloudSongsJob::CloudSongsJob(IVTNode* node, const std::vector<IMedia*>& list) : pNode(node), songs(list) {
  for (IMedia* song : songs) {
    if (song) song->AddRef();
  }
}

// Mirrors the constructor entry by entry, so the list must not change in between.
CloudSongsJob::~CloudSongsJob() {
  for (IMedia* song : songs) {
    if (song) song->Release();
  }
}

int SyncPlaylistThreadProc(const CloudSongsJob& job) { return CVTServiceClient::SyncSongsToGroup(&job); }

int AddCloudSongsThreadProc(const CloudSongsJob& job) { return CVTServiceClient::AddSongsToGroup(&job.songs, job.pNode); }

int DeleteCloudSongThreadProc(IMedia* song) { return CVTServiceClient::DeleteSong(song); }

int RenameCloudGroupThreadProc(IVTNode* node) { return CVTServiceClient::RenamePlayGroup(node); }

int DeleteCloudGroupThreadProc(int groupId) { return CVTServiceClient::DeletePlayGroup(groupId); }

int AddCloudGroupThreadProc(IVTNode* node) { return CVTServiceClient::AddPlayGroup(node); }

namespace {

// Runs `proc` with a job of the node and songs; the job (and with it the songs' references)
// goes when the thread ends.
bool StartJob(int (*proc)(const CloudSongsJob&), IVTNode* node, const std::vector<IMedia*>& songs) {
  if (!node) return false;
  // The references are taken on the caller's thread, before Start, so the caller may release its
  // songs once this returns. The job is shared because copies of the closure must not release the
  // songs twice.
  auto job = std::make_shared<const CloudSongsJob>(node, songs);
  return CVTServiceThreads::Start([proc, job] { proc(*job); });
}

}  // namespace

bool StartSyncPlaylist(IVTNode* node, const std::vector<IMedia*>& songs) {
  return StartJob(&SyncPlaylistThreadProc, node, songs);
}

bool StartAddCloudSongs(IVTNode* node, const std::vector<IMedia*>& songs) {
  return StartJob(&AddCloudSongsThreadProc, node, songs);
}

bool StartDeleteCloudSong(IMedia* song) {
  if (!song) return false;
  // Built before the thread starts and shared by the closure, so the holder lasts until the call
  // has ended.
  auto holder = std::make_shared<CMediaHolder>(song);
  return CVTServiceThreads::Start([holder] { DeleteCloudSongThreadProc(holder->Get()); });
}

bool StartRenameCloudGroup(IVTNode* node) {
  // Only the pointer is captured. RenamePlayGroup checks on the worker that the node is still in
  // the library and reads its name there, so the latest name is sent.
  return node && CVTServiceThreads::Start([node] { RenameCloudGroupThreadProc(node); });
}

bool StartAddCloudGroup(IVTNode* node) {
  return node && CVTServiceThreads::Start([node] { AddCloudGroupThreadProc(node); });
}

bool StartDeleteCloudGroup(int groupId) {
  return CVTServiceThreads::Start([groupId] { DeleteCloudGroupThreadProc(groupId); });
}

void InstallCloudListDeleter(CVTMediaData& library) {
  // The start result is dropped: the library learns neither whether a thread started nor what the
  // service answered.
  library.SetCloudListDeleter([](int groupId) { StartDeleteCloudGroup(groupId); });
}
