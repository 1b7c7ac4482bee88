#pragma once
// The settings page of the library: adding music automatically (changed at once) and the
// folders watched for it (an edited copy, taken over by the settings dialog's Apply). The
// configuration is read when the page is made, and its folders again when something else has
// changed them since (the first-run dialog chooses one after the page is made). A child page of
// CSettingDlg; user-interface thread.

#include "platform/win/AfxWin.h"

#include <QStringList>

class CSettingManageDlg : public CDialog {
 public:
  static constexpr UINT IDD = 160;

  explicit CSettingManageDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  // Enter and Escape are swallowed.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CListBox m_lbPaths;
  CButton m_chkAutoAdd;
  // The folders as edited, in the list box's order.
  QStringList m_arrPaths;

  // The dialog is shown: when the configuration's folders are no longer those the page last
  // read or stored, the page shows them in place of its edited copy.
  void FollowConfiguration();
  // Apply: the edited folders become the configuration's.
  void StorePaths();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAutoAdd();
  afx_msg void OnAddPath();
  afx_msg void OnDeletePath();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowPaths(const QStringList& configured);

  // The configuration's folders as the page last read or stored them.
  QStringList m_arrConfigured;
};
