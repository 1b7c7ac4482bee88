// Tasks 5, 6 and 18: the play-group check and the two fetches of a node's songs, which hand
// the songs to the controller with WM_VT_ONLINE_SONGS.

#include "core/VTMessages.h"
#include "media/IVTNode.h"
#include "media/NodeInfo.h"
#include "media/VTMediaStore.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/CloudCalls.h"
#include "online/service/LiveNode.h"
#include "online/service/OnlineSongs.h"
#include "online/service/ServiceTasks.h"
#include "online/service/TaskHost.h"
#include "platform/win/WinUser.h"

#include <optional>

namespace {

bool Exiting() { return CVTServiceHost::IsExiting(); }

// Sends one report to the controller's window and waits until it has been handled.
void SendOnlineSongs(int code, IVTNode* node, OnlineSongMap* songs) {
  OnlineSongsReport report {code, node, songs};
  ::SendMessage(CVTTaskHost::ControllerWindow(), WM_VT_ONLINE_SONGS, 0, reinterpret_cast<LPARAM>(&report));
}

// Sets the node's idle flag while the node is in the library.
void SetIdle(IVTNode* node, int idle) {
  const CLiveNode live(node);
  if (live.Get()) live.Get()->GetGroupInfo()->Idle = idle;
}

std::optional<NodeGroupInfo> GroupOf(IVTNode* node) {
  const CLiveNode live(node);
  if (!live.Get()) return std::nullopt;
  return *live.Get()->GetGroupInfo();
}

}  // namespace

int CVTServiceClient::CheckPlayGroups() {
  if (SessionId().isEmpty()) return 0;
  IVTNode* groups = nullptr;
  {
    CTaskLibraryLock hold;
    CVTMediaStore* store = CVTMediaStore::GetInstance();
    if (store->GetCloudGroupsLoaded()) return 1;
    groups = store->GetCloudGroupsNode();
  }
  GetPlayGroupOfUser(groups);
  return 0;
}

int CVTServiceClient::FetchCurrentGroupSongs() {
  IVTNode* node = CVTServiceTasks::GetCurNode();
  if (!node) return -1;
  SetIdle(node, 0);
  FetchGroupSongs(node);
  SetIdle(node, 1);
  return 0;
}

int CVTServiceClient::FetchGroupSongs(IVTNode* node) {
  if (Exiting() || !node) return 0;
  SendOnlineSongs(kOnlineSongsClear, node, nullptr);
  if (Exiting()) return 0;
  OnlineSongMap songs;
  // A list deleted meanwhile has nothing to fetch; the fill report still ends the loading.
  if (const std::optional<NodeGroupInfo> group = GroupOf(node)) GetGroupSongs(songs, &*group);
  if (Exiting()) return 0;
  SendOnlineSongs(kOnlineSongsFill, node, &songs);
  return 0;
}

int CVTServiceClient::FetchRandomSongs() {
  IVTNode* node = CVTServiceTasks::GetCurNode();
  if (!node) return -1;
  SetIdle(node, 0);
  if (Exiting()) return 0;
  SendOnlineSongs(kOnlineSongsClear, node, nullptr);
  OnlineSongMap songs;
  GetRandomSongs(songs);
  if (Exiting()) return 0;
  SendOnlineSongs(kOnlineSongsFill, node, &songs);
  SetIdle(node, 1);
  return 0;
}
