#pragma once
// The player's main window: a skinned, borderless dialog (template 102) shaped by the colour
// key 0x717273. It holds the navigation tree, the song list or the page view with the list-info
// bar, the lyrics panel, the transport and search rows, the title-bar buttons and the service
// controls, shows what the controller plays and turns the user's commands into controller
// calls. Its window title is the product name, by which the updater finds and closes it.
//
// The class is split over several files by concern:
//   VelotuneDlg.cpp          construction, set-up, layout of the controls, shared helpers
//   VelotuneDlgPlayback.cpp  playback display, transport, lyric displays, rating and like
//   VelotuneDlgMenus.cpp     main menu, colour themes, display modes, tray icon
//   VelotuneDlgFrame.cpp     painting, hit tests, theme reload, timers, exit
//   VelotuneDlgOnScreen.cpp  what waits while the window is off screen, and its catching up
//   VelotuneDlgTree.cpp      building the tree and dispatching its selections
//   VelotuneDlgPlaylists.cpp play lists, the tree menu, the list-info bar's buttons
//   VelotuneDlgSongList.cpp  song list rows, menu, cell actions, search
//   VelotuneDlgAdd.cpp       adding files, folders, disks and network addresses
//   VelotuneDlgDrop.cpp      the drop target
//
// Ownership: the window owns every object a member names, except the picture window and the
// controller, which it only uses. Child controls are held by pointer so that this header needs only their names;
// CListInfoWnd (ListInfoWnd.h) and CVTOleDropTarget (VTOleDropTarget.h) belong to the list half.
//
// Threading: user-interface thread only. Worker threads reach it through posted or sent
// messages. Operations that read the current song do nothing (or only their documented part)
// when there is none; every use of the song list does nothing while m_pSongList is null.

#include "platform/win/AfxWin.h"
#include "ui/DirectUIHost.h"
#include "ui/SongListHost.h"
#include "ui/OffScreen.h"
#include "ui/UIFont.h"  // CreateUIFont, shared by the player windows

#include <QString>
#include <map>
#include <memory>
#include <vector>

class CAutoEdit;
class CBitmapSlider;
class CDirectUIItem;
class CEditList;
class CHoverButtonEx;
class CListInfoWnd;
class CMainDlg;
class CMainWebHost;
class CMusicInfoWnd;
class CPageViewPlace;
class CPictureEx;
class CPicView;
class CSSplitter;
class CSettingDlg;
class CViewDlg;
class CVTLyrics;
class CKLrcChildDlg;
class CVTOleDropTarget;
class CWndDirectUI;
class CXTHyperLink;
class IMedia;
class IVTWebHost;
class IVTNode;
struct DirectUIPath;

// A new zero-terminated UTF-8 copy of `text` with one spare zero byte; the caller frees it with
// delete[].
char* WideToUtf8(const QString& text);

class CVelotuneDlg : public CDialog, public ISongListHost, public IDirectUIHost {
 public:
  static constexpr UINT IDD = 102;

  // Control ids of the window.
  enum : UINT {
    kIdSongList = 1001,
    kIdPlay = 1002,
    kIdStop = 1003,
    kIdPrevious = 1004,
    kIdNext = 1005,
    kIdCaption = 1008,
    kIdSplitMain = 1010,
    kIdSplitRight = 1011,
    kIdSplitList = 1012,
    kIdSearchEdit = 1014,
    kIdExit = 1016,
    kIdProgress = 1017,
    kIdStatus = 1018,
    kIdMinimize = 1024,
    kIdListLoop = 1025,
    kIdShuffle = 1026,
    kIdElapsed = 1027,
    kIdRemaining = 1028,
    kIdSearchKind = 1029,
    kIdSearch = 1030,
    kIdVolume = 1031,
    kIdTree = 1067,
    kIdSearchMode = 1068,
    kIdCoverView = 1091,
    kIdScrollToPlaying = 1107,
    kIdScanning = 1162,
    kIdLoading = 1163,
    kIdCancelScan = 1164,
    kIdPictureMode = 1165,
    kIdRegister = 1169,
    kIdLogin = 1412,
    kIdTitleImage = 1431,
    kIdLyricsToggle = 1432,
    kIdThemeBlue = 1433,
    kIdThemeOrange = 1434,
    kIdThemePurple = 1435,
    kIdStar1 = 1436,
    kIdStar5 = 1440,
    kIdVolumeUp = 1441,
    kIdVolumeDown = 1442,
    kIdLike = 1443,
    kIdRepeatOne = 1512,
    kIdPlayStatus = 1513,
    kIdMenu = 1521,
    kIdCompactMode = 1524,
    kIdTrayRestore = 1551,
    kIdTrayExit = 1552,
    kIdTrayAbout = 1553,
    kIdAdView = 1257,
    kIdPageView = 1260,
    kIdMusicInfo = 130,
    kIdListInfo = 131,
    kIdSettings = 143,
    kIdAddFiles = 50029,
    kIdAddUrl = 50030,
    kIdAddFolder = 50031,
    kIdAddAllDisks = 50032,
  };
  // The tray icon: its identifier and icon resource.
  static constexpr UINT kTrayIconId = 88;
  static constexpr UINT kIconResource = 127;
  // The window's colour key (COLORREF of red 0x73, green 0x72, blue 0x71).
  static constexpr COLORREF kColorKey = 0x717273;
  // The window's timers of what it shows: the lyric line step, the caption's rotation, the
  // song list's count and the lyrics button's check.
  static constexpr UINT_PTR kTimerLyricLine = 2;
  static constexpr UINT kLyricLineMs = 50;
  static constexpr UINT_PTR kTimerCaption = 34;
  static constexpr UINT kCaptionMs = 5000;
  static constexpr UINT_PTR kTimerListCount = 41;
  static constexpr UINT kListCountMs = 3000;
  static constexpr UINT_PTR kTimerLyricsButton = 51;
  static constexpr UINT kLyricsButtonMs = 1000;

  // `controller` owns this object and outlives it.
  explicit CVelotuneDlg(CMainDlg& controller, CWnd* pParent = nullptr);
  ~CVelotuneDlg() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;
  // The exit operation (VelotuneDlgFrame.cpp).
  void OnOK() override;

  CMainDlg& Controller() const { return m_controller; }
  // The picture-viewing window, set once by whoever makes both views; null until then.
  void SetPictureView(CViewDlg* view) { m_pPictureView = view; }
  CViewDlg* PictureView() const { return m_pPictureView; }
  // What the web views, the login dialog and the feedback dialog of this window act on.
  IVTWebHost* WebHost() const;

  // ---- Shared operations (VelotuneDlg.cpp) ----
  // Sets a label's text and repaints the skin beneath it; nothing for a missing, window-less
  // or hidden control.
  void SetControlText(CWnd* control, const QString& text);
  // Loads the skin bitmap (recoloured for the theme); the old one goes, a failed load leaves
  // none. Both return TRUE.
  BOOL SetBkBitmap(const QString& path);
  BOOL SetTitleBitmap(const QString& path);
  // TRUE: creates the transport, side-row and search-box controls at their layout places;
  // FALSE (after a theme change): reloads the slider images and keeps the sliders in place.
  void LayoutControls(BOOL create);
  // FALSE moves the search row to its layout places; TRUE does nothing.
  void LayoutSearchRow(BOOL initial);
  void CreateSongList();
  // The song list's icon and star strips of the current colour theme.
  void LoadSongListPictures();
  // The column widths a node of that type gives the song list (the random-songs node shows the
  // icon columns, other lists hide them); the filler column takes the rest.
  void SetNodeColumns(int nodeType);
  // 100-nanosecond units into minutes and seconds, truncating toward zero.
  static BOOL SplitMinutesSeconds(qint64 time, int& minutes, int& seconds);

  // ---- Layout at any size (VelotuneDlgLayout.cpp) ----
  // Places every control of the window's layout at its rectangle in the current client area,
  // so that anchored controls follow their edge, and the content area (the splitters with the
  // tree, the song list or page and the panels) stretched by as much as the window is larger
  // than its layout size; a shown list-info bar keeps its height. Runs at every size change.
  void PlaceLayout();
  // The content area's rectangle in the current client area.
  CRect ContentRect();
  // The size the window's layout and background picture are drawn for (entry 102); the
  // current client size without that entry.
  CSize LayoutSize() const;

  // ---- Playback display and transport (VelotuneDlgPlayback.cpp) ----
  afx_msg void OnPlay();
  afx_msg void OnStop();
  afx_msg void OnPrevious();
  afx_msg void OnNext();
  afx_msg void OnListLoop();
  afx_msg void OnShuffle();
  afx_msg void OnRepeatOne();
  afx_msg void OnVolumeUp();
  afx_msg void OnVolumeDown();
  afx_msg void OnRate(UINT nID);
  afx_msg void OnLike();
  // -1 takes the progress slider's position.
  void SeekToPercent(int percent);
  // Nothing without a current song.
  void ApplyVolume(int percent);
  void ShowSongRating(int stars);
  void StopLyrics();
  void OnSongStarted();
  void StepLyricLine();
  void RotateCaption();
  // The lyric view of the lyrics panel and the desktop-lyrics window; null while missing.
  CVTLyrics* LyricView() const;
  CKLrcChildDlg* DesktopLyrics() const;

  // ---- Off screen (VelotuneDlgOnScreen.cpp) ----
  // The lyric line steps while a lyric display is on screen; the caption, the list count, the
  // lyrics button, the progress slider and the times of this window while this window is. A
  // timer that fires off screen is held (OffScreen.h).
  bool LyricDisplayOnScreen() const;
  // From OnTimer: true when `timer` is held, its tick not run.
  bool HeldOffScreen(UINT_PTR timer);
  // Once this window or a lyric display is drawn again: the held work starts again, in step with
  // what played meanwhile (queued: it runs after the paint or the showing that brings it).
  void QueueCatchUpOnScreen();
  void CatchUpOnScreen();
  // The current line becomes the one of the position played, both displays told.
  void CatchUpLyricLines();
  void SyncListCount();
  void SyncLyricsButton();

  // ---- Menus, colour themes, display modes, tray (VelotuneDlgMenus.cpp) ----
  afx_msg void OnMenuButton();
  afx_msg void OnThemeBlue();
  afx_msg void OnThemeOrange();
  afx_msg void OnThemePurple();
  afx_msg void OnLyricsToggle();
  afx_msg void OnPictureMode();
  afx_msg void OnCompactMode();
  afx_msg void OnMinimize();
  afx_msg void OnRestore();
  afx_msg void OnAbout();
  // Adds, changes or removes the tray icon (identifier 88) of this window; a tip longer than 64
  // characters is cut to 63; an empty tip is left out.
  void NotifyTrayIcon(UINT iconId, DWORD operation, UINT callbackMessage, const QString& tip);
  // Builds, shows and carries out the main menu; the chosen id, 0 for none.
  UINT ShowMainMenu();
  void ShowSettings();

  // ---- Navigation tree (VelotuneDlgTree.cpp) ----
  void BuildTree();
  void AddTreeItems(int group, IVTNode* groupNode);
  void AddTreeSubItems(int group, int item, IVTNode* node);
  void LoadCloudListSongs(IVTNode* node);
  void LoadRandomSongs(IVTNode* node);
  // The user's session came (with the user's information): the music space whose selection
  // ended without one, still what the content area shows, loads its page.
  void ShowAwaitedMusicSpace();

  // ---- Play lists, tree menu, list-info bar (VelotuneDlgPlaylists.cpp) ----
  void NewPlaylist();
  void OnTreeNodeMenu(CDirectUIItem* item) override;
  void OnListInfoAdd();
  void OnListInfoRemove();

  // ---- Song list and search (VelotuneDlgSongList.cpp) ----
  BOOL IsLinkCell(int row, int column, int unused) override;
  BOOL IsButtonCell(int row, int column) override;
  IMedia* ShownSong(int row) override;
  void WithShownListHeld(const std::function<void()>& use) override;
  void SaveSong(IMedia* song) override;
  CWnd* BusyIndicator() override;
  void DeselectAllSongs();
  int GetFirstSelectedRow();
  void RemoveSelectedSongs();
  void DeleteSelectedSongFiles();
  // The playing row of the song list on the current song, wherever songs coming and going
  // moved it (the controller's play index follows it).
  void SyncPlayingRow();
  void AddSelectedSongsToNode(IVTNode* node);
  void OpenSongFolder(IMedia* song);
  void OpenSearchPage(const QString& text);

  // ---- Adding songs (VelotuneDlgAdd.cpp) ----
  afx_msg void OnAddFiles();
  afx_msg void OnAddFolder();
  afx_msg void OnAddAllDisks();
  afx_msg void OnAddUrl();
  afx_msg void OnCancelScan();
  // The songs found or created are appended to `collected` (no reference taken).
  void AddFilesCollecting(std::vector<IMedia*>& collected);
  void AddFilesToCurrentList();
  // Releases the drop handle.
  void AddDroppedFiles(HDROP drop) override;
  void ShowAddUrlDialog();
  LRESULT OnAddDone(WPARAM modeFlag);
  void RefreshSongList();
  // While a scan or a folder add runs, the status label shows its progress and the cancel
  // button stops it; when it ends the button goes and the label keeps its last text.
  void ShowScanControls(bool running);

  // IDirectUIHost: the tree's broadcasts go straight to this window and the picture window (the
  // two views), also while the controller is still starting up.
  void SendToViews(UINT message, WPARAM wParam, LPARAM lParam) override;

  // ---- Members, in the order of their description ----
  int m_nAddCount = 0;
  std::unique_ptr<CEditList> m_pSongList;      // 1001; null while a theme change rebuilds it
  std::unique_ptr<CPageViewPlace> m_pPageView;  // 1260
  CImageList m_imgList;
  std::unique_ptr<CWndDirectUI> m_wndTree;     // 1067
  std::unique_ptr<CMusicInfoWnd> m_pMusicInfoWnd;  // 130: the lyrics panel
  std::unique_ptr<CListInfoWnd> m_pListInfoWnd;    // 131
  std::unique_ptr<CSettingDlg> m_pSettingDlg;      // 143, hidden until shown
  std::unique_ptr<CDialog> m_pLoginDlg;            // the last login step's dialog (CLoginDlg), or null
  CStatic m_stcCaption;     // 1008
  CStatic m_stcStatus;      // 1018, hidden from start-up
  CStatic m_stcElapsed;     // 1027
  CStatic m_stcRemaining;   // 1028
  CStatic m_stcPlayStatus;  // 1513
  std::unique_ptr<CSSplitter> m_splitMain;   // 1010: tree | m_splitRight
  std::unique_ptr<CSSplitter> m_splitRight;  // 1011: m_splitList | lyrics panel
  std::unique_ptr<CSSplitter> m_splitList;   // 1012: song list or page view / list-info bar
  std::unique_ptr<CButton> m_btnCancelScan;           // 1164
  std::unique_ptr<CHoverButtonEx> m_btnPictureMode;   // 1165
  std::unique_ptr<CBitmapSlider> m_sliderProgress;    // 1017, percent
  std::unique_ptr<CBitmapSlider> m_sliderVolume;      // 1031
  std::unique_ptr<CAutoEdit> m_editSearch;            // 1014
  std::unique_ptr<CHoverButtonEx> m_btnExit;          // 1016
  std::unique_ptr<CHoverButtonEx> m_btnMinimize;      // 1024
  std::unique_ptr<CHoverButtonEx> m_btnMenu;          // 1521
  std::unique_ptr<CHoverButtonEx> m_btnPlay;          // 1002, checked while playing
  std::unique_ptr<CHoverButtonEx> m_btnNext;          // 1005
  std::unique_ptr<CHoverButtonEx> m_btnPrev;          // 1004
  std::unique_ptr<CHoverButtonEx> m_btnListLoop;      // 1025
  std::unique_ptr<CHoverButtonEx> m_btnShuffle;       // 1026
  std::unique_ptr<CHoverButtonEx> m_btnRepeatOne;     // 1512
  std::unique_ptr<CHoverButtonEx> m_btnSearchKind;    // 1029
  std::unique_ptr<CHoverButtonEx> m_btnSearchMode;    // 1068: checked = local search
  std::unique_ptr<CHoverButtonEx> m_btnSearch;        // 1030
  int m_nPendingPlayIndex = 0;
  std::unique_ptr<CXTHyperLink> m_linkRegister;       // 1169
  std::unique_ptr<CXTHyperLink> m_linkLogin;          // 1412
  std::unique_ptr<CPicView> m_viewCover;              // 1091
  std::unique_ptr<CPictureEx> m_picScanning;          // 1162
  std::unique_ptr<CPictureEx> m_picLoading;           // 1163
  std::unique_ptr<CPageViewPlace> m_pAdView;          // 1257
  std::unique_ptr<CHoverButtonEx> m_btnLyrics;        // 1432, checked while the panel shows
  std::unique_ptr<CHoverButtonEx> m_btnThemeBlue;     // 1433
  std::unique_ptr<CHoverButtonEx> m_btnThemeOrange;   // 1434
  std::unique_ptr<CHoverButtonEx> m_btnThemePurple;   // 1435
  std::unique_ptr<CHoverButtonEx> m_btnStar1;         // 1436 ... 1440
  std::unique_ptr<CHoverButtonEx> m_btnStar2;
  std::unique_ptr<CHoverButtonEx> m_btnStar3;
  std::unique_ptr<CHoverButtonEx> m_btnStar4;
  std::unique_ptr<CHoverButtonEx> m_btnStar5;
  std::unique_ptr<CHoverButtonEx> m_btnVolumeUp;      // 1441
  std::unique_ptr<CHoverButtonEx> m_btnVolumeDown;    // 1442
  std::unique_ptr<CHoverButtonEx> m_btnLike;          // 1443
  // 1 = destroyed by a theme command, 2 = the next WM_SYSCOLORCHANGE may re-create it.
  int m_nListRebuild = 0;
  HICON m_hIcon = nullptr;
  HBITMAP m_hBkBitmap = nullptr;
  HBITMAP m_hTitleBitmap = nullptr;
  int m_nCaptionTick = 0;
  OffScreenHold m_offScreen;
  // A progress report came while this window was off screen: its slider and times wait.
  bool m_bProgressHeld = false;
  bool m_bCatchUpQueued = false;
  CFont m_fontNormal;  // 22 pixels
  CFont m_fontBold;    // 25 pixels, bold
  std::vector<IMedia*> m_searchResults;     // no references held
  std::map<QString, IMedia*> m_searchKeys;  // keys of m_searchResults
  std::unique_ptr<CVTOleDropTarget> m_dropTarget;
  QString m_strTitleBitmapPath;
  BOOL m_bInitDone = FALSE;
  // The music space was chosen and its login box closed before the session was there.
  bool m_bMusicSpaceAwaitsSession = false;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

  // ---- Frame (VelotuneDlgFrame.cpp) ----
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSysColorChange();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnClose();
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  // Handled by doing nothing: no frame, no maximise by double click.
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
  afx_msg void OnNcPaint();
  afx_msg LRESULT OnSliderMoving(WPARAM wParam, LPARAM lParam);

  // ---- Playback messages (VelotuneDlgPlayback.cpp) ----
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg LRESULT OnSliderChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLyricsSeek(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPlayStatus(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPlayPause(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStopped(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDownloadPercent(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLyricsReady(WPARAM wParam, LPARAM lParam);

  // ---- Menus and tray (VelotuneDlgMenus.cpp) ----
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
  afx_msg LRESULT OnTrayIcon(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDelayedShow(WPARAM wParam, LPARAM lParam);

  // ---- Tree messages (VelotuneDlgTree.cpp) ----
  afx_msg LRESULT OnTreeLoaded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNodeSelected(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLoginRequest(WPARAM wParam, LPARAM lParam);

  // ---- Play lists (VelotuneDlgPlaylists.cpp) ----
  afx_msg LRESULT OnNewPlaylist(WPARAM wParam, LPARAM lParam);

  // ---- Song list and search (VelotuneDlgSongList.cpp) ----
  afx_msg void OnSongListGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSongListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSongListRClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnListCellAction(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnListDeleteKey(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSearchEnter(WPARAM wParam, LPARAM lParam);
  afx_msg void OnScrollToPlaying();
  afx_msg void OnSearchKindMenu();
  afx_msg void OnSearch();

  // ---- Adding songs (VelotuneDlgAdd.cpp) ----
  afx_msg LRESULT OnAddProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFolderAdded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAddDonePlay(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  // The three mode buttons of the main window, the picture window and the compact bar show
  // `mode` (1 list loop, 2 shuffle, 3 single-track loop).
  void CheckPlayModeButtons(int mode);
  // A play-mode command: log, usage event "bfms", the new mode and the nine buttons.
  void SetPlayMode(int mode, int logCode, UINT controlId);
  void SetThemeFrom(int theme);
  // A volume step of 2 up or down, kept short of the ends.
  void StepVolume(bool up);
  // The three progress or volume sliders of the display windows take `position`.
  void SetProgressSliders(int position);
  void SetVolumeSliders(int position);
  // Writes the elapsed and remaining texts for `positionMs` of a `lengthSeconds` song.
  void ShowTimes(qint64 positionMs, int lengthSeconds, bool guardLongSongs);
  // The playing entry of the playing list (the temporary list's at its own index), or null.
  IMedia* PlayingEntry() const;
  // Writes a number of the current song's record under the library lock, which the song tasks
  // hold while they copy the record.
  void SetRecordField(int& field, int value);
  // The operation-log line of a command of this window (dialog id 102, kind 1 unless given).
  void Log(int code, UINT controlId, int kind = 1);
  // Removes the layered style while a menu is open (unless the Windows 7 layout is in use) and
  // puts it back afterwards.
  void BeginMenu();
  void EndMenu();
  CWnd* SideButton() const;
  QString TrayTitle() const;
  std::vector<CHoverButtonEx*> Stars() const;
  // The collapse button of m_splitRight: its checked state, and setting it and running the
  // splitter's collapse or restore of the lyrics panel.
  BOOL IsLyricsCollapsed();
  void SetLyricsCollapsed(BOOL collapsed);

  CMainDlg& m_controller;
  CViewDlg* m_pPictureView = nullptr;
  std::unique_ptr<CMainWebHost> m_pWebHost;
  CFont m_fontSearch;  // 18-pixel font of the search box, made at its first WM_CTLCOLOR
  // The song list's icon strips (order and star pictures); the list draws with them.
  CBitmap m_bmpOrder;
  CBitmap m_bmpStars;
};
