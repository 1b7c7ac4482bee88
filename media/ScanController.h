#pragma once
// What the scans need of the controller (CMainDlg) and its main window (CVelotuneDlg): the
// controller implements IScanController, and the scan threads reach it through a CScanHost,
// which carries every window call onto the user-interface thread.

#include "media/LocalFileAdder.h"

#include <QString>
#include <QStringList>
#include <vector>
#include <atomic>

class CVTMediaData;
class IMedia;

// The controller's state that the scans share with the windows. Any thread.
struct ScanFlags {
  std::atomic<bool> m_bCancelScan{false};   // set by the scan notice's cancel button
  std::atomic<bool> m_bBusy{false};         // songs are being added or scanned
  std::atomic<bool> m_bScanOption{false};   // all-disk scan: leave songs the user removed out
  std::atomic<bool> m_bStartupDone{false};  // the start-up work has ended; the exit waits for it
  std::atomic<int> addedSongs{0};           // songs the last start-up or add-all scan added
};

// States of the main window's add progress (WM_VT_ADD_PROGRESS).
enum AddProgressState : int {
  kAddProgressBusy = -1,
  kAddProgressAdding = 0,  // the search is done, adding begins
  kAddProgressSong = 1,
  kAddProgressCancelled = 2,
  kAddProgressDone = 3,
};

class IScanController {
 public:
  virtual ~IScanController() = default;

  // ---- Any thread ----
  // CMainDlg::AddLocalFile: the library's song item of the file, made and filed when it is
  // new (no reference is added for the caller); nullptr for a path that names no file or a
  // song the library refused. A scan may call it with the library lock held, so it must not
  // wait for the user-interface thread.
  virtual IMedia* AddLocalFile(const QString& path, int noListUpdate, int stampDate) = 0;
  // The same in two halves (LocalFileAdder.h), for a scan that reads its files without the
  // library lock and files them in groups: ReadLocalFiles from several threads at once (what
  // each path read, in their order), FileLocalFile with what was read (the library lock may be
  // held).
  virtual std::vector<LocalFileRead> ReadLocalFiles(const QStringList& paths, int stampDate) = 0;
  virtual IMedia* FileLocalFile(LocalFileRead& read, int noListUpdate, int stampDate) = 0;
  virtual CVTMediaData& MediaData() = 0;

  // ---- User-interface thread only ----
  // Starts an online service task on a worker thread of the service layer.
  virtual void StartServiceTask(int task) = 0;
  // WM_VT_FIRST_SEARCH: runs the first-search dialog; returns when it closes.
  virtual void OnShowFirstSearch() = 0;
  // WM_VT_SCAN_DONE: the start-up scan has ended; 1 shows the add-music-done dialog.
  virtual void OnScanDone(int showDoneDialog) = 0;
  // CMainDlg::EnsureTreeDb: writes the whole tree into the folder's "Tree2.db" when that file
  // does not exist yet (the folder is the data folder, where the tree database lives).
  virtual void EnsureTreeDb(const QString& folder) = 0;
  // WM_VT_ADD_PROGRESS to the main window: `song` with kAddProgressSong (the caller holds a
  // reference during the call), `datesStamped` with kAddProgressDone.
  virtual void OnAddProgress(int state, IMedia* song, int datesStamped) = 0;
  // Selects the tree item of that name in a group (CWndDirectUI::FindItemByName, Select).
  virtual void SelectTreeItem(int group, const QString& name) = 0;
  // The scan notice of the main window: its visibility and its text line.
  virtual void ShowScanNotice(bool show) = 0;
  virtual void SetScanNoticeText(const QString& text) = 0;
  // Sets a timer of the controller (re-arming an id restarts it).
  virtual void SetControllerTimer(int id, int milliseconds) = 0;
  // The current song (CMainDlg::m_pCurMedia) or nullptr, and CMainDlg::StopPlay.
  virtual IMedia* GetCurMedia() = 0;
  virtual void StopPlay() = 0;
};
