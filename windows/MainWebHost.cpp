#include "windows/MainWebHost.h"

#include "core/VTMessages.h"
#include "controller/MainDlg.h"
#include "media/IMedia.h"
#include "media/VTMediaData.h"
#include "platform/win/MessageBox.h"
#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "ui/WndDirectUI.h"
#include "windows/NetAddMsgDlg.h"
#include "windows/VelotuneDlg.h"

namespace {

constexpr LPARAM kScrollToEnd = 1000000;

}  // namespace

const MediaList* CMainWebHost::GetShowList() { return m_controller.m_pShowList; }
IMedia* CMainWebHost::GetCurMedia() { return m_controller.m_pCurMedia; }
IMedia* CMainWebHost::FindMedia(const QString& gid) { return m_controller.MediaData().FindMedia(gid, 0); }
int CMainWebHost::GetPlayIndex() { return m_controller.m_nPlayIndex; }
void CMainWebHost::SetPlayIndex(int index) { m_controller.m_nPlayIndex = index; }
int CMainWebHost::GetTempIndex() { return m_controller.m_nTempIndex; }
void CMainWebHost::SetTempIndex(int index) { m_controller.m_nTempIndex = index; }
bool CMainWebHost::IsTempListEmpty() { return m_controller.m_tempList.empty(); }

void CMainWebHost::ClearTempList() {
  for (IMedia* song : m_controller.m_tempList) song->Release();
  m_controller.m_tempList.clear();
}

void CMainWebHost::OnAddToTempList(IMedia* song, int playNow) {
  if (!song) return;
  song->AddRef();  // the list's own reference
  m_controller.SendMessage(WM_VT_ADD_TEMP_SONG, reinterpret_cast<WPARAM>(song), playNow);
}

void CMainWebHost::QueueInTempList(IMedia* song, IMedia* after) {
  if (!song) return;
  song->AddRef();  // the list's own reference
  m_controller.QueueInTempList(song, after);
}

void CMainWebHost::PlayFromShowList() {
  m_controller.m_pPlayList = m_controller.m_pShowList;
  m_main.m_btnPlay->SetCheck(1);
  m_controller.m_pPlayItem = m_controller.m_pShowItem;
  m_controller.SetPlayNode(m_controller.GetCurNode());
}

int CMainWebHost::PlayMedia(IMedia* song) { return m_controller.PlayMedia(song); }
void CMainWebHost::StopPlay() { m_controller.StopPlay(); }

void CMainWebHost::OnAddMedia(IMedia* song) {
  m_controller.SendMessage(WM_VT_ADD_MEDIA, reinterpret_cast<WPARAM>(song), 0);
}

// The item stays with whoever holds it: the store, or a service list that owns its songs.
void CMainWebHost::DeleteSong(IMedia* song) { m_controller.MediaData().DeleteMedia(song); }

void CMainWebHost::OnAddFiles() { m_main.OnAddFiles(); }

void CMainWebHost::ShowAddNetNotice() {
  CNetAddMsgDlg notice(&m_main);
  notice.DoModal();
}

void CMainWebHost::SelectTreeEntry(const DirectUIPath& path) {
  if (m_main.m_wndTree->m_hWnd) m_main.m_wndTree->Select(path);
}

void CMainWebHost::DeselectAllSongs() { m_main.DeselectAllSongs(); }

void CMainWebHost::ScrollSongListToEnd() {
  if (m_main.m_pSongList && m_main.m_pSongList->m_hWnd) m_main.m_pSongList->SendMessage(LVM_SCROLL, 0, kScrollToEnd);
}

void CMainWebHost::ShowMessageBox(const QString& text) {
  ::MessageBox(m_main.m_hWnd, text, QStringLiteral("提示"), MB_OK);
}

HWND CMainWebHost::GetMainWindow() { return m_main.m_hWnd; }
HWND CMainWebHost::GetLoginDialog() { return m_main.m_pLoginDlg ? m_main.m_pLoginDlg->m_hWnd : nullptr; }
