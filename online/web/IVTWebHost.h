#pragma once
// What the web views call in the controller (CMainDlg) and the main window when a page asks
// for something: the shown song list, the current song, the playing and temporary lists,
// playback, the library, the main window's commands and the windows that take the view's
// messages. The controller implements it and hands it to every CFixedHtmlView it makes.
//
// Threading: user-interface thread only. Songs passed in stay the caller's: an operation that
// keeps one takes a reference of its own.

#include "media/MediaContainers.h"
#include "platform/win/WinTypes.h"
#include "core/DirectUIPath.h"

#include <QString>

class IMedia;

class IVTWebHost {
 public:
  virtual ~IVTWebHost() = default;

  // ---- What the pages read ----
  // CMainDlg::m_pShowList: the songs of the main window's song list; nullptr for none.
  virtual const MediaList* GetShowList() = 0;
  // CMainDlg::m_pCurMedia; nullptr when no song is current.
  virtual IMedia* GetCurMedia() = 0;
  // CVTMediaData::FindMedia with the Gid and mode 0: the library's song, or nullptr.
  virtual IMedia* FindMedia(const QString& gid) = 0;

  // ---- The playing and the temporary list ----
  // CMainDlg::m_nPlayIndex and CMainDlg::m_nTempIndex.
  virtual int GetPlayIndex() = 0;
  virtual void SetPlayIndex(int index) = 0;
  virtual int GetTempIndex() = 0;
  virtual void SetTempIndex(int index) = 0;
  // CMainDlg::m_tempList: whether it holds no song; emptying it (it lets go of its songs).
  virtual bool IsTempListEmpty() = 0;
  virtual void ClearTempList() = 0;
  // CMainDlg::OnAddToTempList: the song goes to the front of the temporary list and, with
  // `playNow`, plays at once.
  virtual void OnAddToTempList(IMedia* song, int playNow) = 0;
  // CMainDlg::QueueInTempList: a later song of a link goes right after `after`, the link's song
  // before it (at the front when that one is gone), not started.
  virtual void QueueInTempList(IMedia* song, IMedia* after) = 0;
  // The shown list becomes the playing list: CMainDlg::m_pPlayList = m_pShowList, the main
  // window's play button checked, m_pPlayItem = m_pShowItem, SetPlayNode(GetCurNode()).
  virtual void PlayFromShowList() = 0;
  virtual int PlayMedia(IMedia* song) = 0;  // CMainDlg::PlayMedia
  virtual void StopPlay() = 0;              // CMainDlg::StopPlay

  // ---- The library ----
  // CMainDlg::OnAddMedia: the song joins the library (dated today when it has no date).
  virtual void OnAddMedia(IMedia* song) = 0;
  // The delete command for a song a page removes: marked missing (0x200), turned into a
  // temporary song and taken out of every list (CVTMediaData::DeleteMedia). The item stays
  // with its holders.
  virtual void DeleteSong(IMedia* song) = 0;

  // ---- The main window ----
  // CVelotuneDlg::OnAddFiles; returns once its file dialog has closed.
  virtual void OnAddFiles() = 0;
  // The notice for songs added from pages (CNetAddMsgDlg), modal.
  virtual void ShowAddNetNotice() = 0;
  // CWndDirectUI::Select on the main window's tree, CVelotuneDlg::DeselectAllSongs, and the
  // song list scrolled to its end (LVM_SCROLL 0, 1000000).
  virtual void SelectTreeEntry(const DirectUIPath& path) = 0;
  virtual void DeselectAllSongs() = 0;
  virtual void ScrollSongListToEnd() = 0;
  // A modal message box of a view with the caption "提示".
  virtual void ShowMessageBox(const QString& text) = 0;
  // The main window (receives WM_VT_LOGIN_REQUEST) and its login dialog (receives
  // WM_VT_WEB_LOGIN_RESPONSE); nullptr while there is none.
  virtual HWND GetMainWindow() = 0;
  virtual HWND GetLoginDialog() = 0;
};
