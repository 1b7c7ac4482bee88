#pragma once
// The About box: the program's icon, its name and version, and an OK button. Nothing is
// logged. Modal, on the caller's stack; user-interface thread.

#include "platform/win/AfxWin.h"

class CAboutDlg : public CDialog {
 public:
  static constexpr UINT IDD = 100;

  CAboutDlg();

  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};
