// The main window's side of the song list: row texts, playing by double click, the list menu
// and its actions, link and icon cells, the Delete key, the scroll to the playing song, and the
// local and web search.

#include "windows/VelotuneDlg.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "controller/MainDlg.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/LockedLists.h"
#include "media/MusicRecord.h"
#include "media/NodeTypes.h"
#include "media/VTMediaData.h"
#include "online/service/CloudTasks.h"
#include "online/web/PageViewPlace.h"
#include "platform/win/Shell.h"
#include "ui/AutoEdit.h"
#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "ui/PictureEx.h"
#include "ui/SSplitter.h"
#include "ui/WndDirectUI.h"
#include "windows/MainListPages.h"
#include "windows/SongListRows.h"

#include <QFile>
#include <mutex>

namespace {

// The result slot of the double click when the list menu's play item runs it.
constexpr LRESULT kPlayFromMenu = 101;

// Commands of the list menu.
enum : UINT {
  kCmdDeleteFiles = 101,
  kCmdFirstPlaylist = 2000,
  kCmdFirstCloudList = 3000,
  kCmdPlay = 50001,
  kCmdAddFiles = 50002,
  kCmdRemove = 50003,
  kCmdOpenFolder = 50009,
  kCmdAddUrl = 50028,
};
// Commands of the search-kind menu.
constexpr UINT kCmdLocalSearch = 1, kCmdWebSearch = 2;

// The i-th node of a map, or null.
IVTNode* NthNode(const NodeMap* map, UINT index) {
  if (!map || index >= map->size()) return nullptr;
  return std::next(map->begin(), static_cast<long>(index))->second;
}

// A submenu of the map's lists, command first + i for the i-th one; the current node keeps its
// number but is left out.
HMENU ListsSubmenu(const NodeMap& map, UINT first, const IVTNode* current) {
  HMENU submenu = ::CreatePopupMenu();
  UINT index = 0;
  for (const auto& [name, node] : map) {
    if (node != current) ::AppendMenu(submenu, MF_STRING, first + index, name);
    ++index;
  }
  return submenu;
}

}  // namespace

IMedia* CVelotuneDlg::ShownSong(int row) { return LockedEntry(m_controller.m_mediaData, m_controller.m_pShowList, row); }

void CVelotuneDlg::WithShownListHeld(const std::function<void()>& use) {
  std::lock_guard<CVTMediaData> hold(m_controller.m_mediaData);
  use();
}

BOOL CVelotuneDlg::IsLinkCell(int row, int column, int) {
  return column >= 0 && ShownSong(row) && (column == 2 || column == 3) ? TRUE : FALSE;
}

BOOL CVelotuneDlg::IsButtonCell(int row, int column) {
  return column >= 4 && column <= 7 && ShownSong(row) ? TRUE : FALSE;
}

void CVelotuneDlg::SaveSong(IMedia* song) { m_controller.m_mediaData.SaveMedia(song); }

CWnd* CVelotuneDlg::BusyIndicator() { return m_picLoading && m_picLoading->m_hWnd ? m_picLoading.get() : nullptr; }

void CVelotuneDlg::DeselectAllSongs() {
  if (!m_pSongList) return;
  for (int row = m_pSongList->GetNextItem(-1, LVNI_SELECTED); row >= 0;
       row = m_pSongList->GetNextItem(row, LVNI_SELECTED))
    m_pSongList->SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

int CVelotuneDlg::GetFirstSelectedRow() {
  if (!m_pSongList || m_pSongList->GetItemCount() <= 0) return -1;
  return m_pSongList->GetNextItem(-1, LVNI_SELECTED);
}

void CVelotuneDlg::OnSongListGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(pNMHDR)->item;
  IMedia* song = ShownSong(item.iItem);
  const MusicRecord* record = song ? song->GetRecord() : nullptr;
  if (!record || !(item.mask & LVIF_TEXT)) return;
  QString text;
  switch (item.iSubItem) {
    case 1: text = record->Song; break;
    case 2: text = record->Artist; break;
    case 3: text = record->Album; break;
    default: return;
  }
  item.pszText = item.cchTextMax > 0 ? text.left(item.cchTextMax - 1) : QString();
}

void CVelotuneDlg::OnSongListDblClk(NMHDR*, LRESULT* pResult) {
  if (*pResult != kPlayFromMenu) Log(909, 1717, 6);
  *pResult = 0;
  const int row = GetFirstSelectedRow();
  if (row < 0) return;
  IMedia* song = ShownSong(row);
  CMainDlg& controller = m_controller;
  if (controller.m_nPlayIndex > -1 || controller.m_nTempIndex > -1) controller.StopPlay();
  controller.m_nPlayIndex = row;
  if (LockedCount(controller.m_mediaData, controller.m_pShowList) == 0) return;
  controller.m_pPlayList = controller.m_pShowList;
  if (m_btnPlay) m_btnPlay->SetCheck(1);
  controller.m_pPlayItem = controller.m_pShowItem;
  controller.SetPlayNode(controller.GetCurNode());
  controller.PlayMedia(song);
}

void CVelotuneDlg::OnSongListRClick(NMHDR* pNMHDR, LRESULT* pResult) {
  Log(908, 1718, 5);
  *pResult = 0;
  if (!m_pSongList) return;
  CMainDlg& controller = m_controller;
  IVTNode* node = controller.GetCurNode();
  const int type = node ? node->GetType() : 0;
  const UINT selected = m_pSongList->GetSelectedCount();
  const int first = GetFirstSelectedRow();
  IMedia* firstSong = ShownSong(first);

  CMenu menu;
  menu.CreatePopupMenu();
  if (firstSong) {
    if (selected == 1 && type == NODE_SERVICE_LIST) {
      menu.AppendMenu(MF_STRING, kCmdPlay, g_UIText.PlayMusic.Str());
      menu.AppendMenu(MF_STRING, kCmdRemove, g_UIText.RemoveFromList.Str());
    } else if (selected == 1) {
      menu.AppendMenu(MF_STRING, kCmdPlay, g_UIText.PlayMusic.Str());
      menu.AppendMenu(MF_STRING, kCmdOpenFolder, g_UIText.OpenContainingFolder.Str());
      if (type == NODE_USER_PLAYLIST) {
        menu.AppendMenu(MF_STRING, kCmdRemove, g_UIText.RemoveFromList.Str());
      } else if (type == NODE_ALL_LOCAL || type == NODE_URL_LIST || type == NODE_GROUP_SAVED) {
        menu.AppendMenu(MF_STRING, kCmdRemove, g_UIText.RemoveFromLibrary.Str());
        menu.AppendMenu(MF_STRING, kCmdDeleteFiles, g_UIText.DeleteFromDisk.Str());
      }
    } else if (type == NODE_USER_PLAYLIST) {
      menu.AppendMenu(MF_STRING, kCmdRemove, g_UIText.RemoveFromList.Str());
    } else if (type == NODE_ALL_LOCAL || type == NODE_GROUP_SAVED) {
      menu.AppendMenu(MF_STRING, kCmdRemove, g_UIText.RemoveFromLibrary.Str());
      menu.AppendMenu(MF_STRING, kCmdDeleteFiles, g_UIText.DeleteFromDisk.Str());
    }
    const NodeMap* playlists = controller.m_mediaData.GetNodeNameMap();
    if ((type == 52 || type == NODE_ALL_LOCAL || type == NODE_SERVICE_LIST || type == NODE_USER_PLAYLIST) &&
        playlists && !playlists->empty()) {
      if (selected == 1) menu.AppendMenu(MF_SEPARATOR);
      menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(ListsSubmenu(*playlists, kCmdFirstPlaylist, node)),
                      g_UIText.AddToPlaylist.Str());
    }
    const NodeMap* cloudLists = controller.m_mediaData.GetCloudListMap();
    const MusicRecord* record = firstSong->GetRecord();
    if (cloudLists && !cloudLists->empty() && selected == 1 && record && !record->Sysid.isEmpty()) {
      menu.AppendMenu(MF_SEPARATOR);
      menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(ListsSubmenu(*cloudLists, kCmdFirstCloudList, node)),
                      g_UIText.AddToCloudList.Str());
    }
  } else if (selected == 0) {
    if (type == NODE_SERVICE_LIST) return;
    if (type == NODE_USER_PLAYLIST) {
      HMENU add = ::CreatePopupMenu();
      ::AppendMenu(add, MF_STRING, kCmdAddFiles, g_UIText.AddFiles.Str());
      ::AppendMenu(add, MF_STRING, kCmdAddUrl, g_UIText.AddUrl.Str());
      menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(add), g_UIText.AddMusicToList.Str());
    }
  }

  POINT at{};
  ::GetCursorPos(&at);
  BeginMenu();
  const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, this));
  EndMenu();
  menu.DestroyMenu();

  switch (command) {
    case 0: return;
    case kCmdPlay:
      Log(902, 1724);
      *pResult = kPlayFromMenu;
      return OnSongListDblClk(pNMHDR, pResult);
    case kCmdAddFiles:
      Log(907, 1719);
      return AddFilesToCurrentList();
    case kCmdAddUrl:
      Log(906, 1720);
      return ShowAddUrlDialog();
    case kCmdRemove:
      Log(905, 1721);
      return RemoveSelectedSongs();
    case kCmdDeleteFiles:
      Log(904, 1722);
      return DeleteSelectedSongFiles();
    case kCmdOpenFolder:
      Log(901, 1725);
      return OpenSongFolder(firstSong);
    default: break;
  }
  if (command >= kCmdFirstCloudList) {
    IVTNode* cloud = NthNode(controller.m_mediaData.GetCloudListMap(), command - kCmdFirstCloudList);
    MediaList songs;
    for (IMedia* song : SelectedSongs(controller.m_mediaData, *m_pSongList, controller.m_pShowList)) songs.insert(songs.begin(), song);
    if (cloud) StartAddCloudSongs(cloud, songs);
  } else if (command >= kCmdFirstPlaylist) {
    AddSelectedSongsToNode(NthNode(controller.m_mediaData.GetNodeNameMap(), command - kCmdFirstPlaylist));
  }
}

namespace {

// After songs left the list: its row count and count label, the playing row, a full redraw.
void RefreshAfterRemoval(CVelotuneDlg& dlg, IVTNode* node) {
  if (node) dlg.m_pSongList->SetItemCountEx(LockedSongCount(dlg.Controller().m_mediaData, node), LVSICF_NOSCROLL);
  dlg.m_pSongList->SetRedraw(TRUE);
  if (node) WriteListCount(dlg, node->GetName(), node);
  dlg.SyncPlayingRow();
  dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

}  // namespace

void CVelotuneDlg::RemoveSelectedSongs() {
  if (!m_pSongList || !HasValidSelection(*m_pSongList)) return;
  if (static_cast<int>(m_pSongList->GetSelectedCount()) == m_pSongList->GetItemCount() &&
      MessageBox(g_UIText.ConfirmClearList.Str(), g_UIText.NoticeCaption.Str(), MB_YESNO) != IDYES)
    return;
  CMainDlg& controller = m_controller;
  CVTMediaData& library = controller.m_mediaData;
  IVTNode* node = controller.GetCurNode();
  const int type = node ? node->GetType() : 0;
  const MediaList songs = SelectedSongs(controller.m_mediaData, *m_pSongList, controller.m_pShowList);
  m_pSongList->SetRedraw(FALSE);
  for (auto it = songs.rbegin(); it != songs.rend(); ++it) {
    IMedia* song = *it;
    if (!song) continue;
    if (song == controller.m_pCurMedia) controller.StopPlay();
    const MusicRecord* record = song->GetRecord();
    if (node && type == NODE_USER_PLAYLIST) {
      library.RemoveNodeMedia(node, song);
    } else if (node && type == NODE_SERVICE_LIST && record && !record->CmsID.isEmpty()) {
      StartDeleteCloudSong(song);
      controller.RemoveFromList(node, song);
    } else {
      library.RemoveMediaFromAllNodes(song);
      library.DropMedia(song);
    }
  }
  RefreshAfterRemoval(*this, node);
}

void CVelotuneDlg::DeleteSelectedSongFiles() {
  if (!m_pSongList || !HasValidSelection(*m_pSongList)) return;
  if (MessageBox(g_UIText.ConfirmDeleteListFiles.Str(), g_UIText.NoticeCaption.Str(), MB_YESNO) != IDYES) return;
  CMainDlg& controller = m_controller;
  CVTMediaData& library = controller.m_mediaData;
  const MediaList songs = SelectedSongs(controller.m_mediaData, *m_pSongList, controller.m_pShowList);
  m_pSongList->SetRedraw(FALSE);
  for (auto it = songs.rbegin(); it != songs.rend(); ++it) {
    IMedia* song = *it;
    if (!song || !song->GetRecord()) continue;
    if (song == controller.m_pCurMedia) controller.StopPlay();
    library.DeleteMedia(song);
    // A file that cannot be deleted stays; the song is out of the library all the same.
    const QString path = song->GetRecord()->LSrc;
    if (!path.isEmpty()) QFile::remove(path);
  }
  RefreshAfterRemoval(*this, controller.GetCurNode());
}

LRESULT CVelotuneDlg::OnListDeleteKey(WPARAM, LPARAM) {
  Log(830, 1765, 3);
  IVTNode* node = m_controller.GetCurNode();
  const int type = node ? node->GetType() : 0;
  if (node && (type == NODE_USER_PLAYLIST || type == NODE_ALL_LOCAL || type == NODE_URL_LIST || type == NODE_GROUP_SAVED))
    RemoveSelectedSongs();
  return 1;
}

void CVelotuneDlg::AddSelectedSongsToNode(IVTNode* node) {
  if (!node || !m_pSongList || !HasValidSelection(*m_pSongList)) return;
  const MediaList songs = SelectedSongs(m_controller.m_mediaData, *m_pSongList, m_controller.m_pShowList);
  m_controller.AddSongsToNode(songs, node);
}

void CVelotuneDlg::OpenSongFolder(IMedia* song) {
  const MusicRecord* record = song ? song->GetRecord() : nullptr;
  if (!record) return;
  ::ShellExecute(m_hWnd, QStringLiteral("open"), QStringLiteral("explorer"), QStringLiteral("/select, ") + record->LSrc,
                 QString(), SW_SHOWNORMAL);
}

void CVelotuneDlg::SyncPlayingRow() {
  CMainDlg& controller = m_controller;
  const bool held = controller.FollowPlayingSong();
  const MediaList* playing = controller.m_pPlayList;
  if (!playing || !controller.m_pCurMedia || playing != controller.m_pShowList || !m_pSongList) return;
  // A list that no longer holds the song marks no row.
  m_pSongList->SetPlayingItem(held ? controller.m_nPlayIndex : LockedCount(controller.m_mediaData, playing));
}

LRESULT CVelotuneDlg::OnListCellAction(WPARAM wParam, LPARAM lParam) {
  IMedia* song = ShownSong(static_cast<int>(wParam));
  const MusicRecord* record = song ? song->GetRecord() : nullptr;
  if (!record) return 0;
  const int column = static_cast<int>(lParam);
  if (column == 2) OpenSearchPage(record->Artist);
  else if (column == 3) OpenSearchPage(record->Album);
  else if (column >= 5 && column <= 8)
    ::ShellExecute(m_hWnd, QStringLiteral("open"), OrderPageUrl(record->Sysid), QString(), QString(), SW_SHOWNORMAL);
  return 0;
}

void CVelotuneDlg::OpenSearchPage(const QString& text) {
  m_bMusicSpaceAwaitsSession = false;  // the search page takes its place
  m_splitList->ShowTopPane(kIdPageView);
  m_splitList->HideBottomPane();
  if (m_pPageView) m_pPageView->NavigateThemed(SearchPageUrl(text), 0);
}

LRESULT CVelotuneDlg::OnSearchEnter(WPARAM, LPARAM) {
  OnSearch();
  return 0;
}

void CVelotuneDlg::OnSearch() {
  Log(963, kIdSearch);
  const QString text = m_editSearch ? m_editSearch->GetWindowText() : QString();
  if (text.isEmpty()) return;
  if (!m_btnSearchMode || !m_btnSearchMode->GetCheck()) {
    if (!text.trimmed().isEmpty()) OpenSearchPage(text);
    return;
  }

  m_bMusicSpaceAwaitsSession = false;  // the results take its place
  m_searchResults.clear();
  m_searchKeys.clear();
  CMainDlg& controller = m_controller;
  if (const MediaList* library = controller.m_mediaData.GetLocalMediaList()) {
    std::lock_guard<CVTMediaData> hold(controller.m_mediaData);  // a scan may be filing songs into it
    for (IMedia* song : *library) {
      const MusicRecord* record = song ? song->GetRecord() : nullptr;
      if (!record) continue;
      if (!record->Sysid.isEmpty() && m_searchKeys.contains(record->Sysid)) continue;
      if (m_searchKeys.contains(record->Gid)) continue;
      if (!record->Song.contains(text) && !record->Artist.contains(text) && !record->Album.contains(text)) continue;
      m_searchResults.push_back(song);
      m_searchKeys[record->Sysid.isEmpty() ? record->Gid : record->Sysid] = song;
    }
  }
  if (m_searchResults.empty()) {
    // A shown earlier result is emptied by the search: its rows go with it.
    if (controller.m_pShowList == &m_searchResults && m_pSongList) m_pSongList->SetItemCountEx(0, 0);
    ::MessageBox(nullptr, g_UIText.SearchNotFound.Str(), g_UIText.SongSearchCaption.Str(), MB_OK);
  } else if (m_pSongList) {
    controller.m_pShowList = &m_searchResults;
    m_pSongList->SetItemCountEx(static_cast<int>(m_searchResults.size()), 0);
    m_pSongList->Invalidate();
    controller.SetCurNode(nullptr);
    controller.m_pShowItem = nullptr;
  }
  m_splitList->ShowTopPane(kIdSongList);
}

void CVelotuneDlg::OnSearchKindMenu() {
  Log(962, kIdSearchKind);
  if (!m_btnSearchMode) return;
  const bool local = m_btnSearchMode->GetCheck() != 0;
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING | (local ? MF_CHECKED : MF_UNCHECKED), kCmdLocalSearch, g_UIText.LocalSearch.Str());
  menu.AppendMenu(MF_STRING | (local ? MF_UNCHECKED : MF_CHECKED), kCmdWebSearch, g_UIText.WebSearch.Str());
  POINT at{};
  ::GetCursorPos(&at);
  const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, this));
  if (command == kCmdLocalSearch) {
    Log(961, 1702);
    m_btnSearchMode->SetCheck(1);
  } else if (command == kCmdWebSearch) {
    Log(960, 1701);
    m_btnSearchMode->SetCheck(0);
  }
}

void CVelotuneDlg::OnScrollToPlaying() {
  Log(985, kIdScrollToPlaying);
  if (const DirectUIPath* playing = m_controller.m_pPlayItem) {
    const DirectUIPath entry = *playing;
    m_wndTree->Select(entry);
  }
  if (m_pSongList) m_pSongList->ScrollToItem(m_controller.m_nPlayIndex);
}
