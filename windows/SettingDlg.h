#pragma once
// The settings dialog: a side tab control with the library page (CSettingManageDlg) and the
// desktop-lyrics page (CSettingLyricsDlg). Apply, and OK, act on the page whose tab is
// selected and then write "Config.xml"; OK and Cancel only hide the dialog, so the pages keep
// their state between showings. Modeless: the main window creates it once, hidden, and shows it
// from its menu. User-interface thread.

#include "platform/win/AfxWin.h"
#include "windows/XTPTabControl.h"

#include <memory>

class CSettingLyricsDlg;
class CSettingManageDlg;
class CFloatLrcCtrlBar;

class CSettingDlg : public CDialog {
 public:
  static constexpr UINT IDD = 143;
  static constexpr int kManageTab = 0;
  static constexpr int kLyricsTab = 1;

  explicit CSettingDlg(CWnd* pParent = nullptr);
  ~CSettingDlg() override;

  // Enter and Escape are swallowed.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // The desktop-lyrics toolbar the lyrics page applies to and follows
  // (CSettingLyricsDlg::SetLyricsToolBar).
  void SetLyricsToolBar(CFloatLrcCtrlBar* toolBar);

  CXTPTabControl m_wndTab;
  std::unique_ptr<CSettingLyricsDlg> m_pLyricsPage;
  std::unique_ptr<CSettingManageDlg> m_pManagePage;

 protected:
  afx_msg void OnApply();
  // The library page's folders into the settings, and the watch after them.
  void ApplyManagePage();
  afx_msg void OnClose();
  // Shown: the library page follows folders chosen elsewhere meanwhile.
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  DECLARE_MESSAGE_MAP()
};
