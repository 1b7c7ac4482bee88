#pragma once
// The notice that a song from a service page joined the library, with a check box that turns
// the notice off (at once, not on OK). Modal, on the caller's stack; user-interface thread.

#include "platform/win/AfxWin.h"

class CNetAddMsgDlg : public CDialog {
 public:
  static constexpr UINT IDD = 157;

  explicit CNetAddMsgDlg(CWnd* pParent = nullptr);

  CButton m_chkNoMore;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnNoMore();
  DECLARE_MESSAGE_MAP()
};
