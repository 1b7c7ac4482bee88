#pragma once
// The player's two view windows for the controller: the main window (CVelotuneDlg) and the
// picture-viewing window (CViewDlg, which owns the compact bar and the desktop lyrics). It
// owns both window objects, answers the controller's calls on them (IControllerViews) and the
// picture window's and compact bar's calls on the main window (IViewHost), so that the three
// display windows show one state.
//
// Threading: user-interface thread only.

#include "controller/ControllerViews.h"
#include "windows/ViewHost.h"

#include <memory>

class CMainDlg;
class CVelotuneDlg;
class CViewDlg;

class CPlayerViews : public IControllerViews, public IViewHost {
 public:
  explicit CPlayerViews(CMainDlg& controller);
  ~CPlayerViews() override;

  CVelotuneDlg& Main() const { return *m_pMain; }
  CViewDlg& Picture() const { return *m_pPicture; }

  // ---- IControllerViews ----
  bool CreateWindows(CWnd& controller, const QString& layoutFile) override;
  HWND MainWindow() const override;
  HWND PictureWindow() const override;
  void SelectTreeEntry(const DirectUIPath& path) override;
  void SelectTreeItemByName(int group, const QString& name) override;
  void ToggleTreeGroups() override;
  void AddTreeSubItem(int group, int item, IVTNode* node) override;
  void ShowListCount(IVTNode* node) override;
  void SetSongCount(int count) override;
  void SetPlayingRow(int row) override;
  void ClearSongSelection() override;
  void RevealSong(int row, bool startRow) override;
  void HideLoadingNotice() override;
  void RunPlayCommand() override;
  void ShowSongRating(int stars) override;
  void SetPlayButtonPressed() override;
  int ProgressPercent() const override;
  bool PictureViewPaused() const override;
  void ShowCover(const QString& mainImage, const QString& pictureImage) override;
  void SetTrayTip(const QString& tip) override;
  void RemoveTrayIcon() override;
  void CallPageScript(const QString& function, const QString& argument) override;
  void ShowScanNotice(bool show) override;
  void SetScanNoticeText(const QString& text) override;
  void ShowSignedInUser(const QString& name) override;
  void ShowPageAwaitingSession() override;
  void ShowLyricsIdleText(const QString& text) override;
  void RunFirstSearchDialog() override;
  void RunAddMusicDoneDialog(int added) override;
  void RunAboutBox() override;
  int ShowMessageBox(TaskBoxOwner owner, const QString& text, const QString& caption,
                     TaskBoxButtons buttons) override;

  // ---- IViewHost ----
  void OnPlay() override;
  void OnPrevious() override;
  void OnNext() override;
  void OnOK() override;
  void OnVolumeUp() override;
  void OnVolumeDown() override;
  void SetLikeCheck(int checked) override;
  void OnLike() override;
  void OnListLoop() override;
  void OnShuffle() override;
  void OnRepeatOne() override;
  void OnPictureMode() override;
  void OnCompactMode() override;
  void OnAbout() override;
  void NotifyTrayIcon(UINT iconId, DWORD message, UINT callbackMessage, const QString& tip) override;
  void SetProgressSliderPos(int percent) override;
  void SeekToPercent(int percent) override;
  void SetVolumeSliderPos(int volume) override;
  void ApplyVolume(int volume) override;
  CWnd* GetMainWindow() override;
  IMedia* GetCurMedia() override;
  BOOL GetPlayPosition(qint64& milliseconds) override;
  BOOL GetSongLength(int& seconds) override;
  BOOL IsWin7Layout() override;
  CLyrics* GetLyrics() override;
  void StartManualUpdateCheck() override;
  void AddUsageLog(QStringView type, const QString& f1, const QString& f2) override;

 private:
  CMainDlg& m_controller;
  // The main window goes first: it uses the picture window, not the other way round.
  std::unique_ptr<CViewDlg> m_pPicture;
  std::unique_ptr<CVelotuneDlg> m_pMain;
};

// Makes the real windows the controller's views (RegisterControllerViews); called once before
// the controller is made.
void RegisterPlayerViews();
