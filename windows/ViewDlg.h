#pragma once
// The picture-viewing window: a borderless, rounded, colour-keyed popup showing the current
// song's cover picture large, its title as scrolling text, the elapsed time, seek and volume
// sliders and thirteen skinned buttons. It owns the desktop-lyrics window, which it shows with
// itself and keeps placed over its lower part, and the compact bar, which it keeps placed at
// its bottom-left corner. The whole window drags; a press in the logo corner opens the product
// web site; a right click opens its menu.
//
// The controller relays WM_VT_PROGRESS, WM_VT_PLAY_PAUSE, WM_VT_STOPPED and WM_VT_PLAYSTATUS
// to it; the main window positions its sliders and checks its mode and like buttons. Its
// commands go to the main window through IViewHost, which keeps the three display windows in
// one state. The display state lives in CVTConf::m_nDlgState (0 main window, 1 picture mode,
// 2 compact mode) and the mode of the next start in CVTConf::m_nAppearanceStyle.
//
// Threading: user-interface thread only.

#include "platform/win/AfxGdi.h"
#include "platform/win/AfxWin.h"
#include "windows/ViewTransport.h"

#include <QString>
#include <memory>

class CHoverButtonEx;
class CKLrcChildDlg;
class CPicView;
class CViewMiniDlg;
class IViewHost;

class CViewDlg : public CDialog, public ViewTransport {
 public:
  static constexpr UINT IDD = 132;
  // The colour that is transparent and click-through: red 0x73, green 0x72, blue 0x71.
  static constexpr COLORREF kColorKey = 0x00717273;
  // The tray icon's id.
  static constexpr UINT kTrayIconId = 127;

  // Builds the members; no window. `host` outlives the window.
  explicit CViewDlg(IViewHost& host, CWnd* pParent = nullptr);
  ~CViewDlg() override;

  BOOL OnInitDialog() override;
  // Enter and Escape never close the window: they are dispatched as plain keys.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // ShowWindow with SW_SHOW or SW_HIDE, returning its result. Showing also shows the desktop
  // lyrics and places the compact bar (which stays hidden) and the lyrics; hiding also hides
  // the compact bar and leaves visible desktop lyrics on the screen.
  BOOL ShowView(int nCmdShow);
  // Once this window or the compact bar shows: the time label, held while neither was on
  // screen, shows the position played.
  void CatchUpTimes();
  // The compact bar at its size: 10 pixels right of this window's left edge, its top 50
  // pixels above this window's bottom edge.
  void PlaceMiniDlg();
  // The desktop lyrics at their height: 10 pixels inside either side, their bottom 90 pixels
  // above this window's bottom edge; then their toolbar above them.
  void PlaceLrcDlg();
  // Loads the background picture (not recoloured) and repaints; 1 (a file that does not load
  // leaves no background).
  int SetBackground(const QString& path);
  // The right-click menu at the cursor, its choice carried out; the command (0 dismissed).
  UINT ShowContextMenu();

  // The display-mode switches and the hide-to-tray command (buttons 2196, 2194, 2256; also
  // reached from the main window, the tray and the compact bar).
  afx_msg void OnCompactMode();
  afx_msg void OnMainView();
  afx_msg void OnMinimize();

  // ---- Members, in the order of their description; the windows and controls are owned ----
  int m_bPaused = 0;  // 1 after WM_VT_PLAY_PAUSE reported a pause
  bool m_bTimesHeld = false;  // a progress report came while neither window was on screen
  std::unique_ptr<CKLrcChildDlg> m_pLrcDlg;
  std::unique_ptr<CPicView> m_pPicView;      // 1166: the cover picture, no transition
  std::unique_ptr<CViewMiniDlg> m_pMiniDlg;
  // The shared controls (ids 2190-2452, the time 1261, the title 2189) are ViewTransport's.
  std::unique_ptr<CHoverButtonEx> m_pBtnCompact;     // 2196
  HBITMAP m_hBkBitmap = nullptr;                     // owned; null when none
  QString m_strBkPath;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSysColorChange();
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnMoving(UINT nSide, LPRECT lpRect);
  afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
  afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
  afx_msg LRESULT OnPicViewRButtonUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPicViewMouseHover(WPARAM wParam, LPARAM lParam);

  afx_msg LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPlayPause(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStopped(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPlayStatus(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSliderChanged(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void CreateControls();
  // The play buttons of this window and of the compact bar.
  void SetPlayButtons(int checked);
  // The layered style with this window's colour key.
  void ApplyColorKey();
  // Carries out a command of the right-click menu.
  void RunMenuCommand(UINT command);
};
