#pragma once
// The report after songs were added: how many files the action that ends with it handled (its
// caller's count), a check box to stop showing it, and one button (carrying the Cancel id) that
// closes it and asks the main window to play (WM_VT_ADD_DONE_PLAY). Opening it ends the cancel
// request of a scan. Modal, on the caller's stack; user-interface thread.

#include "platform/win/AfxWin.h"

class CAddMusicDoneDlg : public CDialog {
 public:
  static constexpr UINT IDD = 166;

  explicit CAddMusicDoneDlg(int added, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnCancel() override;

  CStatic m_stCount;
  CButton m_chkNoMore;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnClose();
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  // A checked box turns the report off for the next adds.
  void KeepNoMoreChoice();

  int m_nAdded;
};
