#pragma once
// What the controller (CMainDlg) calls in its two view windows: the main window and the
// picture-viewing window. The windows implement it and register a factory; without one the
// controller uses CHeadlessViews, which keeps the list state of a selection so that files can
// still be opened and played.
//
// Threading: user-interface thread only. Nothing returns a failure the controller acts on,
// except CreateWindows.

#include "online/service/TaskHost.h"
#include "platform/win/WinTypes.h"
#include "core/DirectUIPath.h"

#include <QString>
#include <functional>
#include <memory>

class CMainDlg;
class CWnd;
class IVTNode;

class IControllerViews {
 public:
  virtual ~IControllerViews() = default;

  // ---- The windows ----
  // Start-up: loads the layout file (a full path) and creates the picture-viewing window,
  // then the main window, as modeless children of the controller. False when they could not
  // be made; the player then runs without them.
  virtual bool CreateWindows(CWnd& controller, const QString& layoutFile) = 0;
  // The relay targets: the window, or null while it does not exist.
  virtual HWND MainWindow() const = 0;
  virtual HWND PictureWindow() const = 0;

  // ---- The navigation tree of the main window ----
  // Selects the entry (CWndDirectUI::Select). The selection makes the entry's node current and
  // its list the shown one (CMainDlg::m_pShowItem, SetCurNode, m_pShowList).
  virtual void SelectTreeEntry(const DirectUIPath& path) = 0;
  // Selects the item of that name in a group (CWndDirectUI::FindItemByName, then Select).
  virtual void SelectTreeItemByName(int group, const QString& name) = 0;
  // Flips the collapsed state of every group.
  virtual void ToggleTreeGroups() = 0;
  // Adds a node as a sub-item of (group, item) with its name and icon.
  virtual void AddTreeSubItem(int group, int item, IVTNode* node) = 0;
  // The count label of the shown node, written again under its current name (after a rename).
  virtual void ShowListCount(IVTNode* node) = 0;

  // ---- The song list of the main window ----
  // The row count (without scrolling), all rows redrawn.
  virtual void SetSongCount(int count) = 0;
  // The playing row; -1 marks none.
  virtual void SetPlayingRow(int row) = 0;
  virtual void ClearSongSelection() = 0;
  // An opened file's row: scrolled to 50 pixels below the list's top, selected and focused,
  // the list focused. `startRow`: the row the play command plays while the play index is -1.
  virtual void RevealSong(int row, bool startRow) = 0;
  virtual void HideLoadingNotice() = 0;

  // ---- Controls and commands of the main window ----
  // The play command (CVelotuneDlg::OnPlay).
  virtual void RunPlayCommand() = 0;
  // The rating stars of the current song (CVelotuneDlg::ShowSongRating).
  virtual void ShowSongRating(int stars) = 0;
  // The play button's pressed look.
  virtual void SetPlayButtonPressed() = 0;
  // The progress slider's position: the percent played last shown.
  virtual int ProgressPercent() const = 0;
  // The picture-viewing window shows its paused look.
  virtual bool PictureViewPaused() const = 0;
  // Pictures (full paths) for the main window's and the picture-viewing window's views.
  virtual void ShowCover(const QString& mainImage, const QString& pictureImage) = 0;
  // The tray icon's tip (cut to 63 characters by the window), and its removal at exit.
  virtual void SetTrayTip(const QString& tip) = 0;
  virtual void RemoveTrayIcon() = 0;
  // Calls a script function of the page shown in the main window's web view.
  virtual void CallPageScript(const QString& function, const QString& argument) = 0;
  // The scan notice: its visibility and its text line.
  virtual void ShowScanNotice(bool show) = 0;
  virtual void SetScanNoticeText(const QString& text) = 0;
  // Hides the login link and shows the signed-in user's name.
  virtual void ShowSignedInUser(const QString& name) = 0;
  // The session of a login came with the user's information: a page that asked for the login
  // and closed its box before the session was there shows now.
  virtual void ShowPageAwaitingSession() = 0;
  // The lyric view's text while the current song has no lyrics.
  virtual void ShowLyricsIdleText(const QString& text) = 0;

  // ---- Modal dialogs, each returning when it closes ----
  virtual void RunFirstSearchDialog() = 0;
  // The songs-added report of a scan, with the number of songs it added.
  virtual void RunAddMusicDoneDialog(int added) = 0;
  virtual void RunAboutBox() = 0;
  // A message box of `owner`: kBoxOk, kBoxYes or kBoxNo, or kBoxNotShown when none could be
  // shown.
  virtual int ShowMessageBox(TaskBoxOwner owner, const QString& text, const QString& caption,
                             TaskBoxButtons buttons) = 0;
};

// The windows register their views once, before the controller is made.
using ControllerViewsFactory = std::function<std::unique_ptr<IControllerViews>(CMainDlg&)>;
void RegisterControllerViews(ControllerViewsFactory factory);
// The registered views for `controller`, else CHeadlessViews.
std::unique_ptr<IControllerViews> MakeControllerViews(CMainDlg& controller);
