#pragma once
// The controller's views while no windows are registered: nothing is shown, but a tree
// selection still makes its node current and its list the shown one, as the main window's
// selection does, and the play command plays from that list. So the player opens and plays
// the files it is given and runs its timers and threads without any window.
//
// Tree entries are found as the main window's tree lays them out: group g is the top-level
// node g; its items are its children in order, with the new-list entry (type 5) last; the
// sub-items of an item are its children, below groups and items after the first ones only those
// that hold songs. User-interface thread only.

#include "controller/ControllerViews.h"

#include <map>
#include <tuple>

class CHeadlessViews : public IControllerViews {
 public:
  explicit CHeadlessViews(CMainDlg& controller) : m_controller(controller) {}

  bool CreateWindows(CWnd&, const QString&) override { return false; }
  HWND MainWindow() const override { return nullptr; }
  HWND PictureWindow() const override { return nullptr; }

  void SelectTreeEntry(const DirectUIPath& path) override;
  void SelectTreeItemByName(int group, const QString& name) override;
  void ToggleTreeGroups() override {}
  void AddTreeSubItem(int, int, IVTNode*) override {}
  void ShowListCount(IVTNode*) override {}

  void SetSongCount(int) override {}
  void SetPlayingRow(int) override {}
  void ClearSongSelection() override {}
  void RevealSong(int row, bool startRow) override;
  void HideLoadingNotice() override {}

  void RunPlayCommand() override;
  void ShowSongRating(int) override {}
  void SetPlayButtonPressed() override {}
  int ProgressPercent() const override;
  bool PictureViewPaused() const override { return false; }
  void ShowCover(const QString&, const QString&) override {}
  void SetTrayTip(const QString&) override {}
  void RemoveTrayIcon() override {}
  void CallPageScript(const QString&, const QString&) override {}
  void ShowScanNotice(bool) override {}
  void SetScanNoticeText(const QString&) override {}
  void ShowSignedInUser(const QString&) override {}
  void ShowPageAwaitingSession() override {}
  void ShowLyricsIdleText(const QString&) override {}

  // No dialog to ask: the configuration stays as it is.
  void RunFirstSearchDialog() override {}
  void RunAddMusicDoneDialog(int) override {}
  void RunAboutBox() override {}
  int ShowMessageBox(TaskBoxOwner, const QString&, const QString&, TaskBoxButtons) override { return kBoxNotShown; }

 private:
  // The node of an entry, or null when the tree has no such entry.
  IVTNode* NodeOf(const DirectUIPath& path) const;

  CMainDlg& m_controller;
  // Each entry's own record, kept for the tree's life as the tree keeps them.
  std::map<std::tuple<int, int, int>, DirectUIPath> m_entries;
  int m_nStartRow = 0;
};
