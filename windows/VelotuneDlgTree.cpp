// The main window's navigation tree: building its entries from the library's node tree, what
// the right-hand area shows when an entry is selected, and the login step of service pages.

#include "windows/VelotuneDlg.h"

#include "core/VTConf.h"
#include "core/VTLog.h"
#include "core/VTMessages.h"
#include "controller/MainDlg.h"
#include "media/IVTNode.h"
#include "media/LockedLists.h"
#include "media/NodeInfo.h"
#include "media/NodeTypes.h"
#include "core/ServiceTaskNumbers.h"
#include "online/service/ServiceTasks.h"
#include "online/service/UsageEvents.h"
#include "online/web/PageViewPlace.h"
#include "online/web/WebViews.h"
#include "ui/EditList.h"
#include "ui/PictureEx.h"
#include "ui/SSplitter.h"
#include "ui/WndDirectUI.h"
#include "windows/ListInfoWnd.h"
#include "windows/MainListPages.h"
#include "windows/SongListRows.h"

#include <algorithm>

namespace {

// The command message of the new-list entry: its click sends WM_VT_NEW_PLAYLIST.
constexpr int kNewPlaylistCommand = 9999;
constexpr int kNoCommand = -1;
// The play-lists group, whose user lists are registered by name as they are added.
constexpr int kPlaylistsGroup = 2;
// Column widths of the song list.
constexpr int kTitleColumn = 1, kArtistColumn = 2, kAlbumColumn = 3, kFirstIconColumn = 4, kLastIconColumn = 7;
// The random-songs node (type 52) shows the icon columns; other lists hide them.
constexpr int kRandomSongsType = 52;
constexpr int kIconColumnWidth = 42;
// The header's room around a heading: its margins at both sides and the section's edge.
constexpr int kHeadingRoom = 20;

// The width a column of the list needs for its heading to show whole, in the header's font.
int HeadingWidth(CEditList& list, int column) {
  LVCOLUMN info{};
  info.mask = LVCF_TEXT;
  info.cchTextMax = 260;
  CHeaderCtrl* header = list.GetHeaderCtrl();
  if (!header || !header->m_hWnd || !list.GetColumn(column, &info) || info.pszText.isEmpty()) return 0;
  CClientDC dc(header);
  HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), header->GetFont());
  const int width = dc.GetTextExtent(info.pszText).cx + kHeadingRoom;
  ::SelectObject(dc.GetSafeHdc(), old);
  return width;
}

QString SessionId() { return CVTConf::GetInstance()->GetSignedInUser().strVuid; }

bool LoggedIn() { return !SessionId().isEmpty(); }

// The login step: a new login dialog without parent, kept by the main window until the next.
// While one is open (its page may ask again) it stays the one. It is a page of the web views,
// which a login asked for before they have loaded waits for; without them there is none.
void RunLoginDialog(CVelotuneDlg& dlg) {
  if (dlg.m_pLoginDlg && dlg.m_pLoginDlg->m_hWnd) return;
  IWebViews* views = dlg.Controller().m_webViews.Wait();
  if (!views) return;
  dlg.m_pLoginDlg = views->MakeLoginDialog(dlg.WebHost());
  dlg.m_pLoginDlg->DoModal();
}

}  // namespace

LRESULT CVelotuneDlg::OnTreeLoaded(WPARAM, LPARAM) {
  BuildTree();
  ShowWindow(SW_SHOW);
  return 0;
}

void CVelotuneDlg::BuildTree() {
  if (!m_wndTree) return;
  NodeList* roots = m_controller.m_mediaData.GetRoots();
  if (!roots) return;
  for (IVTNode* root : *roots) {
    const int type = root->GetType();
    const BOOL headerButton = type == NODE_GROUP_UNSAVED || type == NODE_GROUP_SAVED ? FALSE : TRUE;
    const int group = m_wndTree->AddGroup(root->GetName(), root, headerButton, root->GetIconId(), 0);
    AddTreeItems(group, root);
  }
}

void CVelotuneDlg::AddTreeItems(int group, IVTNode* groupNode) {
  NodeList* children = groupNode ? groupNode->GetChildren() : nullptr;
  if (!children) return;
  IVTNode* newListEntry = nullptr;
  for (IVTNode* child : *children) {
    if (child->GetType() == NODE_NEW_PLAYLIST) {
      newListEntry = child;  // always the group's last item
      continue;
    }
    const int item = m_wndTree->AddItem(group, child->GetName(), child, child->GetIconId(), kNoCommand);
    if (child->GetType() == NODE_USER_PLAYLIST && group == kPlaylistsGroup) m_controller.m_mediaData.RegisterNode(child);
    AddTreeSubItems(group, item, child);
  }
  if (!newListEntry) return;
  const int item = m_wndTree->AddItem(group, newListEntry->GetName(), newListEntry, newListEntry->GetIconId(),
                                      kNewPlaylistCommand);
  AddTreeSubItems(group, item, newListEntry);
}

void CVelotuneDlg::AddTreeSubItems(int group, int item, IVTNode* node) {
  NodeList* children = node ? node->GetChildren() : nullptr;
  if (!children) return;
  for (IVTNode* child : *children) {
    // Past the first group and item only lists that hold songs are shown.
    if (group > 0 && item > 0 && LockedSongCount(m_controller.m_mediaData, child) <= 0) continue;
    m_wndTree->AddSubItem(group, item, child->GetName(), child, child->GetIconId());
  }
}

void CVelotuneDlg::SetNodeColumns(int nodeType) {
  if (!m_pSongList || !m_pSongList->m_hWnd) return;
  const bool randomSongs = nodeType == kRandomSongsType;
  m_pSongList->SetColumnWidth(kTitleColumn, randomSongs ? 120 : 160);
  m_pSongList->SetColumnWidth(kArtistColumn, randomSongs ? 110 : 120);
  m_pSongList->SetColumnWidth(kAlbumColumn, randomSongs ? 110 : 120);
  // The icons need 42 pixels; a longer heading ("歌手试听") widens its column, so it is not cut.
  for (int column = kFirstIconColumn; column <= kLastIconColumn; ++column)
    m_pSongList->SetColumnWidth(column, randomSongs ? std::max(kIconColumnWidth, HeadingWidth(*m_pSongList, column)) : 0);
  m_pSongList->FitFillerColumn();
}

LRESULT CVelotuneDlg::OnNodeSelected(WPARAM wParam, LPARAM lParam) {
  auto* path = reinterpret_cast<const DirectUIPath*>(wParam);
  auto* node = reinterpret_cast<IVTNode*>(lParam);
  // Whatever is chosen now is shown in place of a music space still waiting for its session.
  m_bMusicSpaceAwaitsSession = false;
  if (!path || !m_pSongList) return 1;
  CMainDlg& controller = m_controller;
  const QString entryName = path->strName;
  const int type = node ? node->GetType() : 0;

  if (node) {
    const QStringView usage = UsageTypeOfNode(type, entryName);
    if (!usage.isEmpty()) controller.m_serviceClient.AddUsageLog(usage);
  }

  if (node && type == NODE_GROUP_UNSAVED) {
    // The music space: a service page that needs a logged-in user. The song list keeps drawing
    // under the login box (a window that draws nothing shows black).
    if (!LoggedIn()) RunLoginDialog(*this);
    m_splitList->ShowTopPane(kIdPageView);
    m_splitList->HideBottomPane();
    // A page, no list: the caption of the list shown before goes.
    SetControlText(&m_stcStatus, QString());
    // The user-information thread of a login stores its session, also after the login box
    // closed: the page then shows when the user's information comes (ShowAwaitedMusicSpace).
    const QString session = SessionId();
    m_bMusicSpaceAwaitsSession = session.isEmpty();
    if (session.isEmpty()) return 0;
    if (m_pPageView) m_pPageView->NavigateThemed(MusicSpacePageUrl(session), 0);
    return 1;
  }

  m_pSongList->SetRedraw(FALSE);

  const bool listShown = m_pSongList->IsWindowVisible();
  if (node && listShown && (type == NODE_PLAYLISTS_ROOT || type == NODE_CLOUD_ROOT || node == controller.GetCurNode())) {
    m_pSongList->SetRedraw(TRUE);
    return 1;
  }

  const bool randomSongs = type == kRandomSongsType;
  SetNodeColumns(type);
  if (!randomSongs) m_splitList->HideBottomPane();

  m_pSongList->SetItemCountEx(0, LVSICF_NOINVALIDATEALL);
  controller.m_pShowItem = path;
  controller.SetCurNode(node);

  if (node) {
    controller.FollowPlayingSong();
    m_pSongList->SetPlayingItem(node->GetMediaList() == controller.m_pPlayList ? controller.m_nPlayIndex : -1);
  }
  if (m_picLoading) m_picLoading->ShowWindow(SW_HIDE);

  if (!node) {
    controller.m_pShowList = nullptr;
    m_pSongList->SetItemCountEx(0, 0);
    m_pSongList->SetRedraw(TRUE);
    m_pSongList->Invalidate(TRUE);
    return 1;
  }

  QString label;
  if (node->GetParent()) {
    if (node->GetMediaList() != controller.m_pShowList) {
      if (type == NODE_SERVICE_LIST) LoadCloudListSongs(node);
      else if (randomSongs) LoadRandomSongs(node);
    }
    const MediaList* library = controller.m_mediaData.GetLocalMediaList();
    // The node's own name: the entry's record keeps the name it was added with, also after a
    // rename.
    label = ListCountText(node->GetName(), LockedSongCount(controller.m_mediaData, node),
                          LockedCount(controller.m_mediaData, library));
    controller.m_pShowList = node->GetMediaList();
    m_pSongList->SetItemCountEx(LockedCount(controller.m_mediaData, controller.m_pShowList), 0);
  } else if (type == NODE_GROUP_SAVED) {
    controller.m_pShowList = node->GetMediaList();
    m_pSongList->SetItemCountEx(LockedSongCount(controller.m_mediaData, node), 0);
  } else {
    controller.m_pShowList = nullptr;
    m_pSongList->SetItemCountEx(0, 0);
  }
  SetControlText(&m_stcStatus, label);

  m_pSongList->SetRedraw(TRUE);
  m_pSongList->Invalidate(TRUE);

  if (type == NODE_ALL_LOCAL) {
    m_splitList->ShowTopPane(kIdPageView);
    m_splitList->HideBottomPane();
    if (m_pPageView) m_pPageView->NavigateThemed(CloudDiskPageUrl(CVTConf::GetInstance()->m_strAppPath), 0);
  }

  if (node->GetId().isEmpty()) {
    m_splitList->ShowTopPane(kIdSongList);
    const QString& condition = node->GetCondition();
    if (type == NODE_CONDITION_LIST && condition == u"favorite") {
      m_splitList->ShowBottomPane();
      m_pListInfoWnd->ShowAddRemove();
    } else if (type == NODE_CONDITION_LIST && condition == u"urllist") {
      m_splitList->ShowBottomPane();
      m_pListInfoWnd->ShowRemoveOnly();
    } else if (type == NODE_CONDITION_LIST || type == NODE_GROUP_SAVED) {
      m_splitList->HideBottomPane();
    } else {
      m_splitList->ShowBottomPane();
      if (randomSongs) m_pListInfoWnd->ShowRefreshOnly();
      else if (type == NODE_SERVICE_LIST) m_pListInfoWnd->ShowRemoveOnly();
      else m_pListInfoWnd->ShowAddRemove();
    }
    return 1;
  }

  // A service page node: the page of its recommendation-menu entry.
  m_splitList->ShowTopPane(kIdPageView);
  m_splitList->HideBottomPane();
  const auto entry = controller.m_mapMenuItems.find(node->GetId());
  if (entry == controller.m_mapMenuItems.end() || !m_pPageView) return 1;
  const QString sessionId = SessionId();
  m_pPageView->NavigateThemed(MenuPageUrl(entry->second, sessionId), node->GetId() == u"1005" ? 1 : 0);
  return 1;
}

void CVelotuneDlg::LoadCloudListSongs(IVTNode* node) {
  if (!node) return;
  NodeGroupInfo* group = node->GetGroupInfo();
  if (!group || group->Texts[1].isEmpty() || node->GetMediaList() == m_controller.m_pPlayList) return;
  if (group->Texts[0].compare(u"-1", Qt::CaseInsensitive) != 0 && group->Idle) {
    if (m_picLoading) m_picLoading->ShowWindow(SW_SHOW);
    ::StartServiceTask(service_task::kGroupSongs);
    return;
  }
  // A fetch of the group runs already: its songs are on their way.
  if (!group->Idle && m_picLoading) m_picLoading->ShowWindow(SW_SHOW);
}

void CVelotuneDlg::LoadRandomSongs(IVTNode*) {
  // The task fills the controller's current node.
  if (m_picLoading) m_picLoading->ShowWindow(SW_SHOW);
  ::StartServiceTask(service_task::kRandomSongs);
}

void CVelotuneDlg::ShowAwaitedMusicSpace() {
  if (!m_bMusicSpaceAwaitsSession) return;
  const QString session = SessionId();
  if (session.isEmpty()) return;
  m_bMusicSpaceAwaitsSession = false;
  if (m_pPageView) m_pPageView->NavigateThemed(MusicSpacePageUrl(session), 0);
}

LRESULT CVelotuneDlg::OnLoginRequest(WPARAM wParam, LPARAM) {
  if (wParam != kIdLogin) return 0;
  Log(881, kIdLogin);
  if (!LoggedIn()) RunLoginDialog(*this);
  return 0;
}
