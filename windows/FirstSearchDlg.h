#pragma once
// The first-run question how music is to be found: every drive, or one chosen folder. OK keeps
// the choice in the configuration (the start-up scan reads it once the dialog has closed) and
// selects the local library in the tree; Cancel turns the start-up scan off. The folder choice
// needs a folder from the browse button before OK is enabled. Modal, top-most, on the caller's
// stack; user-interface thread.

#include "platform/win/AfxWin.h"

class CFirstSearchDlg : public CDialog {
 public:
  static constexpr UINT IDD = 156;

  explicit CFirstSearchDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  CButton m_rbAll;
  CButton m_rbFolder;
  CEdit m_edFolder;
  CButton m_btnBrowse;
  CButton m_btnOK;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnPaint();
  afx_msg void OnChooseAll();
  afx_msg void OnChooseFolder();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableFolderChoice(BOOL enable);
};
