#pragma once
// The compact bar: the player's third display mode, a thin skinned bar with the transport
// buttons, the scrolling song title, the elapsed time, seek and volume sliders, the mode and
// like buttons and buttons to picture mode, to the main window, to the tray and to exit. The
// picture window owns it: while that window shows, the bar is hidden and only kept placed at
// its bottom-left corner; in compact mode it is the one window shown, top-most with its owner,
// and drags from anywhere.
//
// It receives no relayed playback messages: the picture window writes its time and play
// button, the main window positions its sliders and checks its mode and like buttons. Its
// commands go to the main window through IViewHost, as the picture window's do.
//
// Threading: user-interface thread only.

#include "ui/SkinDialog.h"
#include "windows/ViewTransport.h"

#include <QString>
#include <memory>

class CHoverButtonEx;
class CViewDlg;
class IViewHost;

class CViewMiniDlg : public CSkinDialog, public ViewTransport {
 public:
  static constexpr UINT IDD = 162;
  // The bar's transparent, click-through colour.
  static constexpr COLORREF kColorKey = 0x00FF00FF;

  // `view` is the picture window that owns the bar; both it and `host` outlive the window.
  CViewMiniDlg(CViewDlg& view, IViewHost& host, CWnd* pParent = nullptr);
  ~CViewMiniDlg() override;

  BOOL OnInitDialog() override;

  // ShowWindow with the command, returning its result; the bar drags from anywhere only while
  // its owner (the picture window) is hidden.
  BOOL ShowMini(int nCmdShow);
  // Sets a control's text and repaints the bar beneath it (the static is transparent). Nothing
  // for a null control.
  void SetControlText(CWnd* control, const QString& text);

  // The display-mode switches and the to-the-tray command (buttons 1196, 1194, 1256; the first
  // two also from the tray and the picture window's menu).
  afx_msg void OnPictureMode();
  afx_msg void OnMainView();
  afx_msg void OnMinimize();

  // ---- Members after the CSkinDialog part and the shared controls (ids 1190-1452); owned ----
  std::unique_ptr<CHoverButtonEx> m_pBtnPicture;     // 1196

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSysColorChange();
  afx_msg LRESULT OnSliderChanged(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void CreateControls();

  CViewDlg& m_view;
};
