// The user's play lists and cloud play lists: new lists, the tree's context menu with rename,
// delete and upload, and the list-info bar's add and remove buttons.

#include "windows/VelotuneDlg.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "controller/MainDlg.h"
#include "media/VTMediaData.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/LockedLists.h"
#include "media/MusicRecord.h"
#include "media/NodeTypes.h"
#include "media/VTMediaStore.h"
#include "online/service/CloudTasks.h"
#include "platform/text/AnsiText.h"
#include "ui/DirectUIGroup.h"
#include "ui/DirectUIItem.h"
#include "ui/EditList.h"
#include "ui/WndDirectUI.h"
#include "windows/ChangeListName.h"
#include "windows/SongListRows.h"

#include <mutex>

namespace {

constexpr int kPlaylistIcon = 4;
constexpr int kPlaylistsGroup = 2;
// Where a new cloud list appears: below the cloud-lists item of the cloud group.
constexpr int kCloudGroup = 1;
constexpr int kCloudListsItem = 1;
constexpr char16_t kCloudListsName[] = u"Nubiq";

// Commands of the tree menus.
enum : UINT {
  kCmdShowList = 1,
  kCmdRename = 2,
  kCmdDelete = 4,
  kCmdNewList = 5,
  kCmdAddFiles = 6,
  kCmdAddUrl = 7,
  kCmdUpload = 8,
};
// The cloud-disk node's menu and the cloud list's menu.
constexpr UINT kCmdAddToLocal = 1, kCmdAddFolderToLocal = 2;
constexpr UINT kCmdCloudDelete = 1, kCmdCloudRename = 2;

bool LoggedIn() { return !CVTConf::GetInstance()->GetSignedInUser().strVuid.isEmpty(); }

// The songs of a list that the service knows (a service or content id), last first.
MediaList ServiceSongsReversed(CVTMediaData& library, const MediaList& songs) {
  std::lock_guard<CVTMediaData> hold(library);  // a scan may be filing songs into it
  MediaList known;
  for (IMedia* song : songs) {
    const MusicRecord* record = song ? song->GetRecord() : nullptr;
    if (record && (!record->Sysid.isEmpty() || !record->CmsID.isEmpty())) known.insert(known.begin(), song);
  }
  return known;
}

// Playback of a list that goes stops, and nothing refers to the list afterwards; another list
// that is shown stays shown.
void StopListPlayback(CVelotuneDlg& dlg) {
  CMainDlg& controller = dlg.Controller();
  controller.StopPlay();
  if (controller.m_pShowList == controller.m_pPlayList) {
    controller.m_pShowList = nullptr;
    dlg.m_pSongList->SetItemCountEx(0, 0);
  }
  controller.m_pPlayList = nullptr;
  controller.m_nPlayIndex = -1;
  controller.m_pPlayItem = nullptr;
  controller.SetPlayNode(nullptr);
}

// Where the tree shows the node now (group -1 when nowhere); the entries' own records are
// renumbered only when the tree lays itself out.
DirectUIPath PathOfNode(CWndDirectUI& tree, IVTNode* node) {
  DirectUIPath path;
  tree.FindNode(node, path.nGroup, path.nItem, path.nSubItem);
  return path;
}

void DeletePlaylist(CVelotuneDlg& dlg, CDirectUIItem* item) {
  CMainDlg& controller = dlg.Controller();
  CWndDirectUI& tree = *dlg.m_wndTree;
  IVTNode* node = item->GetNode();
  const DirectUIPath entry = PathOfNode(tree, node);
  // The shown list goes: the list above it is shown instead (the group's first when it was
  // the first).
  const bool shown = node == controller.GetCurNode();
  DirectUIPath next;
  if (shown && controller.m_pShowItem && entry.nGroup >= 0) {
    next.nGroup = entry.nGroup;
    next.nItem = entry.nItem > 0 ? entry.nItem - 1 : 0;
  }
  if (node->GetMediaList() == controller.m_pPlayList) StopListPlayback(dlg);
  if (shown) {
    controller.SetCurNode(nullptr);
    controller.m_pShowList = nullptr;
    controller.m_pShowItem = nullptr;
    dlg.m_pSongList->SetItemCountEx(0, 0);
  }
  tree.RemoveEntry(entry);
  const bool stillShown = PathOfNode(tree, node).nGroup >= 0;
  CVTMediaData& library = controller.m_mediaData;
  {
    std::lock_guard<CVTMediaData> hold(library);
    library.DeleteNodeByName(node->GetName());
    // Once no entry shows it, out of the library's tree as well, so that its name is free
    // again and no walk of the library offers it songs.
    IVTNode* parent = node->GetParent();
    if (!stillShown && parent) parent->RemoveChild(node);
  }
  if (next.nGroup >= 0) tree.Select(next);
}

void UploadPlaylist(CVelotuneDlg& dlg, IVTNode* node) {
  CMainDlg& controller = dlg.Controller();
  IVTNode* root = CVTMediaStore::GetInstance()->FindNodeByType(NODE_CLOUD_ROOT, QString::fromUtf16(kCloudListsName));
  const QString name = node->GetName();
  IVTNode* cloud = controller.AddCloudListNode(root, name, 0);
  if (cloud) {
    dlg.m_wndTree->AddSubItem(kCloudGroup, kCloudListsItem, cloud->GetName(), cloud, cloud->GetIconId());
  } else {
    NodeMap* cloudLists = controller.m_mediaData.GetCloudListMap();
    const auto known = cloudLists->find(name);
    if (known != cloudLists->end()) cloud = root && root->FindChild(name) ? root->FindChild(name) : known->second;
    if (!cloud) {
      dlg.MessageBox(QStringLiteral("上传列表出错"), QString(), MB_OK);
      return;
    }
  }
  StartSyncPlaylist(cloud, ServiceSongsReversed(controller.m_mediaData, *node->GetMediaList()));
}

}  // namespace

LRESULT CVelotuneDlg::OnNewPlaylist(WPARAM wParam, LPARAM lParam) {
  Log(870, 1745);
  int number;
  {
    CVTConf* conf = CVTConf::GetInstance();
    std::lock_guard<std::recursive_mutex> guard(conf->m_lock);  // a thread may be saving the configuration
    number = ++conf->m_nNewNum;
  }
  const QString name = text::Format(g_UIText.PlaylistNameFormat.Str(), number);
  IVTNode* node = m_controller.m_mediaData.CreatePlaylist(name);
  if (node)
    m_wndTree->InsertItemAndRename(static_cast<int>(wParam), static_cast<int>(lParam), name, kPlaylistIcon, node, -1);
  else
    MessageBox(g_UIText.ListExists.Str(), QString(), MB_OK);
  return 0;
}

void CVelotuneDlg::NewPlaylist() {
  CDirectUIGroup* group = m_wndTree ? m_wndTree->GetGroup(kPlaylistsGroup) : nullptr;
  if (!group) return;
  OnNewPlaylist(kPlaylistsGroup, static_cast<LPARAM>(group->ItemCount() > 0 ? group->ItemCount() - 1 : 0));
}

void CVelotuneDlg::OnTreeNodeMenu(CDirectUIItem* item) {
  Log(908, 1718, 5);
  IVTNode* node = item ? item->GetNode() : nullptr;
  if (!node) return;
  const int type = node->GetType();
  CMenu menu;
  menu.CreatePopupMenu();
  switch (type) {
    case NODE_USER_PLAYLIST: {
      menu.AppendMenu(MF_STRING | (LockedSongCount(m_controller.m_mediaData, node) > 0 ? MF_ENABLED : MF_GRAYED), kCmdShowList,
                      g_UIText.PlaylistsMenu.Str());
      menu.AppendMenu(MF_STRING, kCmdRename, g_UIText.RenameList.Str());
      menu.AppendMenu(MF_STRING, kCmdDelete, g_UIText.DeleteList.Str());
      menu.AppendMenu(MF_SEPARATOR);
      menu.AppendMenu(MF_STRING, kCmdNewList, g_UIText.NewPlaylist.Str());
      menu.AppendMenu(MF_SEPARATOR);
      HMENU add = ::CreatePopupMenu();
      ::AppendMenu(add, MF_STRING, kCmdAddFiles, g_UIText.AddFiles.Str());
      ::AppendMenu(add, MF_STRING, kCmdAddUrl, g_UIText.AddUrl.Str());
      menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(add), g_UIText.AddMusicToList.Str());
      if (LoggedIn()) {
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, kCmdUpload, QStringLiteral("将播放列表上传到网盘"));
      }
      break;
    }
    case NODE_CONDITION_LIST:
      menu.AppendMenu(MF_STRING, kCmdShowList, g_UIText.PlaylistsMenu.Str());
      menu.AppendMenu(MF_SEPARATOR);
      menu.AppendMenu(MF_STRING, 2, g_UIText.NewPlaylist.Str());
      break;
    case NODE_ALL_LOCAL:
      menu.AppendMenu(MF_STRING, kCmdAddToLocal, g_UIText.AddMusicToLocalMusic.Str());
      menu.AppendMenu(MF_STRING, kCmdAddFolderToLocal, g_UIText.AddFolderToLocalMusic.Str());
      break;
    case NODE_SERVICE_LIST:
      menu.AppendMenu(MF_STRING, kCmdCloudRename, g_UIText.RenameList.Str());
      menu.AppendMenu(MF_STRING, kCmdCloudDelete, g_UIText.DeleteList.Str());
      break;
    default:
      return;  // other nodes have no menu
  }

  POINT at{};
  ::GetCursorPos(&at);
  BeginMenu();
  const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, this));
  EndMenu();
  if (!command) return;

  if (type == NODE_CONDITION_LIST) {
    if (command == kCmdShowList) {
      Log(898, 1728);
      m_wndTree->ClickItem(item);
    } else {
      Log(894, 1732);
      NewPlaylist();
    }
    return;
  }
  if (type == NODE_ALL_LOCAL) {
    if (command == kCmdAddToLocal) OnAddFiles();
    else OnAddFolder();
    return;
  }
  if (type == NODE_SERVICE_LIST) {
    if (command == kCmdCloudDelete) {
      if (node->GetMediaList() == m_controller.m_pPlayList) StopListPlayback(*this);
      m_wndTree->RemoveEntry(PathOfNode(*m_wndTree, node));
      m_controller.m_mediaData.DeleteCloudList(node);
      m_wndTree->Invalidate();
      return;
    }
    CChangeListName dialog;
    dialog.SetNode(node);
    dialog.DoModal();
    item->SetName(node->GetName());
    m_wndTree->Invalidate();
    StartRenameCloudGroup(node);
    return;
  }

  switch (command) {
    case kCmdShowList:
      Log(898, 1728);
      m_wndTree->ClickItem(item);
      break;
    case kCmdRename:
      Log(897, 1729);
      item->BeginRename(node->GetName(), 0);
      break;
    case kCmdDelete:
      Log(895, 1731);
      DeletePlaylist(*this, item);
      break;
    case kCmdNewList:
      Log(894, 1732);
      NewPlaylist();
      break;
    case kCmdAddFiles:
      Log(893, 1733);
      m_wndTree->ClickItem(item);
      AddFilesToCurrentList();
      break;
    case kCmdAddUrl:
      Log(926, 1706);
      m_wndTree->ClickItem(item);
      ShowAddUrlDialog();
      break;
    case kCmdUpload:
      UploadPlaylist(*this, node);
      break;
    default:
      break;
  }
}

void CVelotuneDlg::OnListInfoAdd() {
  IVTNode* node = m_controller.GetCurNode();
  if (!node) return;
  const int type = node->GetType();
  if (type == NODE_USER_PLAYLIST) return AddFilesToCurrentList();
  if (type == NODE_ALL_LOCAL) return OnAddFiles();
  if (type != NODE_CONDITION_LIST || node->GetCondition() != u"favorite") return;
  MediaList collected;
  AddFilesCollecting(collected);
  for (IMedia* song : collected)
    if (song && song->GetRecord()) m_controller.m_mediaData.SetFavourite(song, 1);
}

void CVelotuneDlg::OnListInfoRemove() {
  IVTNode* node = m_controller.GetCurNode();
  if (!node) return;
  const int type = node->GetType();
  const bool favourites = type == NODE_CONDITION_LIST && node->GetCondition() == u"favorite";
  const bool urlList = type == NODE_CONDITION_LIST && node->GetCondition() == u"urllist";
  if (type == NODE_USER_PLAYLIST || type == NODE_SERVICE_LIST || type == NODE_ALL_LOCAL || urlList)
    return RemoveSelectedSongs();
  if (!favourites || !m_pSongList || !HasValidSelection(*m_pSongList)) return;

  const MediaList songs = SelectedSongs(m_controller.m_mediaData, *m_pSongList, m_controller.m_pShowList);
  m_pSongList->SetRedraw(FALSE);
  CVTMediaData& library = m_controller.m_mediaData;
  for (auto it = songs.rbegin(); it != songs.rend(); ++it) {
    IMedia* song = *it;
    if (!song || !song->GetRecord()) continue;
    if (song == m_controller.m_pCurMedia) m_controller.StopPlay();
    library.SetFavourite(song, 0);
  }
  m_pSongList->SetItemCountEx(LockedSongCount(library, node), LVSICF_NOSCROLL);
  m_pSongList->SetRedraw(TRUE);
  SyncPlayingRow();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
