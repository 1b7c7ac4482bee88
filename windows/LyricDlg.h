#pragma once
// The lyrics panel of the main window: CMusicInfoWnd (child 130 of the main window) holds the
// child dialog CLyricDlg, which paints a skinned nine-part background and holds the lyric view
// CVTLyrics filling its client area. The main window reaches the view through
// m_pMusicInfoWnd->m_pLyricDlg->m_pView. Threading: user-interface thread only.

#include <QString>
#include <memory>

#include "platform/win/AfxWin.h"
#include "windows/VTLyrics.h"

class CLyricDlg : public CDialog {
 public:
  // The dialog template and the layout entry of the background picture.
  static constexpr UINT IDD = 153;

  CLyricDlg();
  ~CLyricDlg() override;

  BOOL OnInitDialog() override;
  // Enter and Escape are swallowed: they neither close nor hide the panel.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Loads the background from `path`, recoloured for the current theme; an empty path or a
  // file that cannot be read leaves none (nothing is drawn behind the view). Returns 1.
  int SetBackground(const QString& path);
  // The view's colours: white background, lines in skin colour 17, highlight skin colour 16.
  void SetViewColors();

  QString m_strBkPath;
  std::unique_ptr<CVTLyrics> m_pView;
  HBITMAP m_hBkBitmap = nullptr;  // owned
  int m_bInited = 0;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnSysColorChange();
  DECLARE_MESSAGE_MAP()
};

class CMusicInfoWnd : public CWnd {
 public:
  // The panel's control id in the main window.
  static constexpr UINT kControlId = 130;

  CMusicInfoWnd();
  ~CMusicInfoWnd() override;

  std::unique_ptr<CLyricDlg> m_pLyricDlg;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSysColorChange();
  DECLARE_MESSAGE_MAP()
};
