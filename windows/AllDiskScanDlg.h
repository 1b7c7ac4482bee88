#pragma once
// The question before adding the music of every drive. OK keeps the check box "忽略曾经删除的
// 音乐" for the scan, marks the controller busy, zeroes the count of added songs and starts the
// add-all scan without waiting for it. Modal, on the caller's stack; user-interface thread.

#include "platform/win/AfxWin.h"

class CAllDiskScanDlg : public CDialog {
 public:
  static constexpr UINT IDD = 173;

  explicit CAllDiskScanDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  CButton m_chkSkipDeleted;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()
};
