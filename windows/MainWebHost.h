#pragma once
// What the main window's web views, its login dialog and its feedback dialog act on when a
// page calls the player: the controller's lists and playback and the main window's commands.
//
// Threading: user-interface thread only.

#include "online/web/IVTWebHost.h"

class CMainDlg;
class CVelotuneDlg;

class CMainWebHost : public IVTWebHost {
 public:
  // Both outlive the host.
  CMainWebHost(CMainDlg& controller, CVelotuneDlg& mainWindow) : m_controller(controller), m_main(mainWindow) {}

  const MediaList* GetShowList() override;
  IMedia* GetCurMedia() override;
  IMedia* FindMedia(const QString& gid) override;
  int GetPlayIndex() override;
  void SetPlayIndex(int index) override;
  int GetTempIndex() override;
  void SetTempIndex(int index) override;
  bool IsTempListEmpty() override;
  void ClearTempList() override;
  void OnAddToTempList(IMedia* song, int playNow) override;
  void QueueInTempList(IMedia* song, IMedia* after) override;
  void PlayFromShowList() override;
  int PlayMedia(IMedia* song) override;
  void StopPlay() override;
  void OnAddMedia(IMedia* song) override;
  void DeleteSong(IMedia* song) override;
  void OnAddFiles() override;
  void ShowAddNetNotice() override;
  void SelectTreeEntry(const DirectUIPath& path) override;
  void DeselectAllSongs() override;
  void ScrollSongListToEnd() override;
  void ShowMessageBox(const QString& text) override;
  HWND GetMainWindow() override;
  HWND GetLoginDialog() override;

 private:
  CMainDlg& m_controller;
  CVelotuneDlg& m_main;
};
