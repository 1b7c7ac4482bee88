#pragma once
// What the picture-viewing window (CViewDlg) and the compact bar (CViewMiniDlg) call outside
// themselves. The main window implements it: its commands set the checked states and slider
// positions of all three display windows, so that the two views only forward a click; and it
// reaches the controller's state for them.
//
// Threading: user-interface thread only. The commands report nothing back.

#include "platform/win/WinTypes.h"

#include <QString>
#include <QStringView>

class CLyrics;
class CWnd;
class IMedia;

class IViewHost {
 public:
  virtual ~IViewHost() = default;

  // ---- The main window's commands (CVelotuneDlg's handlers of these names) ----
  virtual void OnPlay() = 0;         // 1002: play, or pause and resume
  virtual void OnPrevious() = 0;     // 1004
  virtual void OnNext() = 0;         // 1005
  virtual void OnOK() = 0;           // the exit operation
  virtual void OnVolumeUp() = 0;     // 1441: volume + 2
  virtual void OnVolumeDown() = 0;   // 1442: volume - 2
  // The main window's like button takes the checked state, before OnLike reads it.
  virtual void SetLikeCheck(int checked) = 0;
  virtual void OnLike() = 0;         // 1443
  virtual void OnListLoop() = 0;     // 1025
  virtual void OnShuffle() = 0;      // 1026
  virtual void OnRepeatOne() = 0;    // 1512
  virtual void OnPictureMode() = 0;  // 1165: shows the picture window (CViewDlg::ShowView)
  virtual void OnCompactMode() = 0;  // 1524: runs CViewDlg::OnCompactMode
  virtual void OnAbout() = 0;        // 1553: the About dialog, modal
  // The tray icon (Shell_NotifyIcon): `message` NIM_ADD, NIM_MODIFY or NIM_DELETE.
  virtual void NotifyTrayIcon(UINT iconId, DWORD message, UINT callbackMessage, const QString& tip) = 0;
  // The main window's progress slider takes the position; then the song seeks to that percent.
  virtual void SetProgressSliderPos(int percent) = 0;
  virtual void SeekToPercent(int percent) = 0;
  // The main window's volume slider takes the position; then the output takes that volume.
  virtual void SetVolumeSliderPos(int volume) = 0;
  virtual void ApplyVolume(int volume) = 0;
  // The main window itself, shown, hidden and brought forward by the mode switches; null while
  // it has no window.
  virtual CWnd* GetMainWindow() = 0;

  // ---- The controller's state (CMainDlg) ----
  // The current song (no reference taken), or null.
  virtual IMedia* GetCurMedia() = 0;
  // The play position in milliseconds; FALSE (nothing written) without a playback core.
  virtual BOOL GetPlayPosition(qint64& milliseconds) = 0;
  // The current song's length in whole seconds; FALSE when unknown.
  virtual BOOL GetSongLength(int& seconds) = 0;
  // Whether the "_win7" layouts are in use (CMainDlg::m_bWin7Layout).
  virtual BOOL IsWin7Layout() = 0;
  // The shared lyrics model; it outlives the views.
  virtual CLyrics* GetLyrics() = 0;
  // The controller's timer 45 with 1000 ms: the manual update check.
  virtual void StartManualUpdateCheck() = 0;
  // One usage event of the service client (CVTServiceClient::AddUsageLog), the other fields
  // empty.
  virtual void AddUsageLog(QStringView type, const QString& f1, const QString& f2) = 0;
};
