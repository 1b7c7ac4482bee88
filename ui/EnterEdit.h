#pragma once
// CEnterEdit: an edit that reports Enter, and the loss of the focus, to its parent with
// WM_VT_EDIT_ENTER (its control id, the edit). User-interface thread.

#include "platform/win/Edit.h"

class CEnterEdit : public CEdit {
 protected:
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocusReflect();
  DECLARE_MESSAGE_MAP()

 private:
  void ReportEnter();
};
