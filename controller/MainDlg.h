#pragma once
// The controller: a hidden dialog, run modally by the application object, whose modal loop is
// the program's main loop. It owns the two view windows (through IControllerViews), the
// lyrics model, the service client and the library access object, holds the current song and
// the shown and playing lists, runs every controller timer, starts the start-up work and the
// service tasks, and relays playback events to the views. It is the one place where playback
// and list state change.
//
// Threading: everything runs on the user-interface thread, except AddLocalFile, its halves
// ReadLocalFiles and FileLocalFile, and MediaData (IScanController), which the scan threads
// call. Worker threads reach the controller only through posted or sent window messages and
// through CScanHost.
//
// Exit: ExitPlayer (the exit command) hides the windows, sets the exiting flag, stops playback,
// saves "Config.xml" and cancels what the user has open above the modal loop; its timer 42 ends
// the modal loop once the start-up work has ended.
// The destructor then stops the shell notifications, joins the service threads and the scan
// threads and the start-up's library read, shuts the playback core down, flushes the operation
// log and closes the databases, in that order, before the library goes.

#include "controller/ControllerViews.h"
#include "core/UnsavedChanges.h"
#include "media/LibraryLoad.h"
#include "media/MediaContainers.h"
#include "media/ScanController.h"
#include "media/ScanHost.h"
#include "media/ScanThreads.h"
#include "media/ShellChangeHandler.h"
#include "media/VTMediaData.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/OnlineMenu.h"
#include "online/web/WebViewsLoad.h"
#include "platform/win/Dialog.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <set>
#include <vector>

class CCloseOnSignal;
class CControllerServiceBridge;
class CLyrics;
class CVelotuneApp;
class CVTPlayCore;
class IMedia;
class IVTNode;
struct DirectUIPath;

class CMainDlg : public CDialog, public IScanController {
 public:
  // The dialog template: an empty pop-up with a system menu.
  static constexpr UINT IDD = 129;
  // The title by which a second instance finds the running player.
  static constexpr const char16_t* kWindowTitle = u"Sonvia1.0 beta";
  // The main window's dialog id in operation-log lines.
  static constexpr int kMainWindowDialogId = 102;

  // `app` gives the exiting flag, the program folder and the command line; it outlives the
  // controller.
  explicit CMainDlg(CVelotuneApp& app, CWnd* pParent = nullptr);
  ~CMainDlg() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The exit command (CVelotuneDlg::OnOK): see the file comment. Runs once.
  void ExitPlayer();
  // True once timer 42 has ended the modal loop.
  bool ExitFinished() const { return m_bExitFinished; }

  // ---- Relay to the views: the main window, then the picture-viewing window ----
  void SendToViews(UINT message, WPARAM wParam, LPARAM lParam);
  void PostToViews(UINT message, WPARAM wParam, LPARAM lParam);

  // ---- Playback (MainDlgPlayback.cpp) ----
  // Plays the item when the core is stopped, else toggles pause. -1 for no item, an item
  // without source, or no playback core; else 0.
  int PlayMedia(IMedia* media);
  void StopPlay() override;
  // 1 when a song was started, else 0.
  int PlayNext();
  int PlayPrevious();
  int PlayRandom();
  int ReplayCurrent();
  // A later song of a page's link, not started: into the temporary list right after `after`, the
  // song of the link put in before it, so that the link's songs follow one another in the
  // page's order; at the front, as a page's song that does not play at once, when `after` is
  // not in the list. The list takes over the reference handed in.
  void QueueInTempList(IMedia* song, IMedia* after);
  // Songs come into and leave the playing list above the playing one (drops, adds, scans,
  // removals, a list filled again): the play index moves to where the current song is now, so
  // that next and previous go to its neighbours. True when the entry at the play index is the
  // current song; the index stays where it was when the list no longer holds it.
  bool FollowPlayingSong();
  void SelectNodeToPlay();
  // The main window's play command without its log and button: the current song paused or
  // resumed, else the entry at the play index of the temporary list (when it plays) or of the
  // shown list (which becomes the playing list), or at `startRow` while the index is -1. -1
  // when there is nothing to play.
  int PlayFromShownList(int startRow);
  void MonitorPlayback();
  BOOL GetSongLength(int& seconds);
  BOOL GetPlayPosition(qint64& milliseconds);
  BOOL SetPlayPosition(int milliseconds);
  BOOL SetVolume(float volume);
  // 1 stopped (also without core), 2 playing, 3 paused, 4 opened, 5 stalled.
  int GetPlayState();
  BOOL IsPlayCoreReady() const { return m_pPlayCore != nullptr; }
  int SendBufferLog();
  // The percent played last posted with WM_VT_PROGRESS.
  int LastProgressPercent() const { return m_nLastProgressPercent; }

  // ---- Library and lists (MainDlgLibrary.cpp) ----
  IMedia* AddLocalFile(const QString& path, int noListUpdate, int stampDate) override;
  std::vector<LocalFileRead> ReadLocalFiles(const QStringList& paths, int stampDate) override;
  IMedia* FileLocalFile(LocalFileRead& read, int noListUpdate, int stampDate) override;
  IMedia* AddUrlSong(const QString& address, const QString& title, const QString& artist, const QString& album,
                     int stampDate);
  // The library's answer: 1 filed, 0 refused. The caller keeps its reference; the library
  // takes one of its own.
  int AddToLibrary(IMedia* media, int stampDate);
  int AddMediaToNode(IMedia* media, IVTNode* node);
  int AddSongsToNode(const MediaList& songs, IVTNode* node);
  // Takes the song out of the list and its saved row (CVTMediaData::RemoveNodeMedia); a list
  // the service filled lets go of its reference to the song.
  void RemoveFromList(IVTNode* node, IMedia* song);
  IVTNode* AddCloudListNode(IVTNode* parent, const QString& name, int unused);
  IVTNode* GetCurNode() const { return m_pCurNode; }
  void SetCurNode(IVTNode* node) {
    m_pCurNode = node;
    m_pCurNodeForThreads = node;
  }
  // The shown node for the service threads (CMainDlg::GetCurNode from any thread).
  IVTNode* GetCurNodeFromAnyThread() const { return m_pCurNodeForThreads; }
  IVTNode* GetPlayNode() const { return m_pPlayNode; }
  void SetPlayNode(IVTNode* node) { m_pPlayNode = node; }
  void SelectTreeNode(int group, int item, int subItem, const QString& name);
  int LoadLibraryAndTree();
  int LoadTree();
  void CheckGroupsSync();
  CVTMediaData& MediaData() override { return m_mediaData; }

  // ---- Opening files (MainDlgFiles.cpp) ----
  // Opens each file as the command line and the hand-over do: found or added, made a library
  // song again when temporary or missing, and its row shown; the first one's row becomes the
  // start row of the play command. Paths that name no ".mp3" or ".wma" file are left out.
  void OpenFiles(const QStringList& paths);
  // Shows the song's row in the current node's list; false when the list lacks it.
  bool RevealOpenedSong(IMedia* song, bool startRow);

  // ---- IScanController, user-interface side ----
  void StartServiceTask(int task) override;
  void OnShowFirstSearch() override;
  void OnScanDone(int showDoneDialog) override;
  void EnsureTreeDb(const QString& folder) override;
  void OnAddProgress(int state, IMedia* song, int datesStamped) override;
  void SelectTreeItem(int group, const QString& name) override;
  void ShowScanNotice(bool show) override;
  void SetScanNoticeText(const QString& text) override;
  void SetControllerTimer(int id, int milliseconds) override;
  // What the user does is not being saved (CUnsavedChanges tells once for a run of failures): the
  // user is told (the exit's failed save of the settings included), on the user-interface thread.
  void ReportUnsavedChanges(SaveFailure why);
  // No song can sound: the output device could not be opened. Told once a run; every try stops.
  void ReportNoOutputDevice();
  // Tells the user, a box for each, what the start found of the database files that it could
  // not use as they were (CVTMediaData::DataFileFindings).
  void ReportDataFileFindings();
  IMedia* GetCurMedia() override { return m_pCurMedia; }
  // The add-all scan of every drive (ScanAllDisksThreadProc) on a scan thread the controller
  // tracks; not waited for.
  void StartScanAllDisks(int mode) { m_scanThreads.StartScanAllDisks(mode); }
  // The scan folders of the configuration were changed: the watch for new music follows them
  // now rather than from the next start.
  void FollowWatchedFolders();

  // A cover task has fetched the song's picture.
  void OnCoverReady(IMedia* media);
  // The recommendation menu has arrived: kept by Id, then its node is selected.
  void OnMenuItems(OnlineMenuItems items);

  IControllerViews& Views() { return *m_pViews; }
  bool IsExiting() const;
  // The main window has painted (it says so at every paint): the web views' module is loaded
  // from then on, once that paint is on the screen, so that the first one never waits for it.
  void OnMainWindowPainted();

  // ---- Members, in the order of their description ----
  CVTServiceClient m_serviceClient;
  std::vector<int> m_arrRandomHistory;  // the last shuffle picks, oldest first, at most 5
  CVTMediaData m_mediaData;
  CLibraryLoad m_libraryLoad;  // the start-up's read, while the windows are made
  CWebViewsLoad m_webViews;    // the web views' module, loaded once the main window has painted
  bool m_bMainWindowPainted = false;
  QString m_strRunId;
  QString m_strGatewayIp;
  QString m_strClientIp;
  // m_bCancelScan, m_bBusy, m_bScanOption and m_bStartupDone, shared with the scan threads.
  ScanFlags m_scanFlags;
  std::unique_ptr<CLyrics> m_pLyrics;
  IMedia* m_pCurMedia = nullptr;  // one reference held while set
  int m_nStatedLength = 0;        // the current song's length when it began to play (0: none)
  MediaList* m_pPlayList = nullptr;
  MediaList* m_pShowList = nullptr;
  MediaList m_tempList;  // newest first; holds the references handed in
  int m_nTempIndex = -1;
  int m_nPlayIndex = -1;
  const DirectUIPath* m_pShowItem = nullptr;
  const DirectUIPath* m_pPlayItem = nullptr;
  BOOL m_bOnline = FALSE;
  QString m_strFindPwdAccount;
  BOOL m_bPlayStarted = FALSE;
  BOOL m_bWin7Layout = FALSE;
  CVTPlayCore* m_pPlayCore = nullptr;
  unsigned long m_nShellNotifyId = 0;
  IVTNode* m_pCurNode = nullptr;
  IVTNode* m_pPlayNode = nullptr;
  OnlineMenuItems m_mapMenuItems;  // the service's recommendation menu by Id
  DWORD m_dwOpenTick = 0;
  DWORD m_dwStartTick = 0;

 protected:
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnClose();
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg LRESULT OnPlayStatus(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLyricsReady(WPARAM wParam, LPARAM lParam);
  // wParam the song item (its reference passes to the list), lParam non-zero to play it now.
  afx_msg LRESULT OnAddToTempList(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowMain(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOpenHandedFiles(WPARAM wParam, LPARAM lParam);
  // wParam the song item; the caller keeps its reference.
  afx_msg LRESULT OnAddMedia(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFillCloudNode(WPARAM wParam, LPARAM lParam);
  // lParam an OnlineSongsReport.
  afx_msg LRESULT OnFillNetList(WPARAM wParam, LPARAM lParam);
  // wParam the node, lParam a QString* with the new name.
  afx_msg LRESULT OnRenameNode(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnListDeleteKey(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowFirstSearchMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnScanDoneMessage(WPARAM wParam, LPARAM lParam);
  // wParam a const QString* with the login session id; the sender keeps it (the message is sent).
  afx_msg LRESULT OnLoginResult(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnUserInfo(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void RestartTimer(UINT_PTR id, UINT elapseMs);
  // The ids of this run; then the upload of an earlier run's operation log and "clientid.dat".
  void SettleIds();
  void RegisterShellChanges();
  // The skin and the configured colour theme (StartSkin), before any window is made, so that
  // every window starts in the look a theme switch gives it.
  void InitSkin();
  void OnShellChange(const os::ShellChangeEvent& event);
  // Timer actions.
  void CheckConnection();
  void CheckLyricsReady();
  void CheckCover();
  // A cover for the song that starts: its picture when it exists, else the defaults and a
  // cover task with timer 50.
  void ShowCoverOf(IMedia* media);
  // The song at the index of the playing list, or null outside it.
  IMedia* PlayListEntry(int index);
  // Makes `media` the current song (a reference of its own), releasing the previous one.
  void SetCurMedia(IMedia* media);
  // The play with the usage event of next, previous or random.
  void SwitchTo(IMedia* entry, const char16_t* usageValue, bool usageFirst);
  // Stops the window's threads and the library's users, then closes what they used.
  void Shutdown();
  // With SONVIA_TEST_HOLD_UI_THREAD set, this thread is held for good once the main loop runs.
  void HoldForTest();

  CVelotuneApp& m_app;
  // Queued calls of worker threads run on the user-interface thread through it; it lives
  // longer than every thread that queues to it.
  QObject m_uiContext;
  // Where the service threads report; registered from the start-up to the shut-down.
  std::shared_ptr<CControllerServiceBridge> m_pServiceBridge;
  std::unique_ptr<IControllerViews> m_pViews;
  std::vector<HWND> m_arrViews;
  CScanHost m_scanHost;
  CScanThreads m_scanThreads;
  CShellChangeHandler m_shellHandler;
  std::unique_ptr<CShellChangeRelay> m_pShellRelay;
  QStringList m_watchedFolders;  // the scan folders the watch was registered with
  std::unique_ptr<CCloseOnSignal> m_pCloseOnSignal;
  std::atomic<IVTNode*> m_pCurNodeForThreads{nullptr};
  // References the controller keeps for lists that hold songs of a service list.
  MediaList m_heldSongs;
  // Service lists filled by WM_VT_ONLINE_SONGS: their lists hold the songs' references.
  std::set<IVTNode*> m_filledNetNodes;
  int m_nLastProgressPercent = 0;
  // The entry of the temporary list a page put in last (QueueInTempList looks there first: the
  // list may hold a song twice).
  int m_nTempQueued = -1;
  int m_nFailedInRow = 0;
  bool m_bNoOutputTold = false;
  // The entries the playing list had when the failures in a row began, and that list.
  int m_nFailedPassEntries = 0;
  const MediaList* m_pFailedList = nullptr;
  bool m_bExitStarted = false;
  bool m_bExitFinished = false;
  bool m_bShutDown = false;
};
