#pragma once
// CEditItem: the in-place editor of one cell of the song list. Enter or Escape (which cancels)
// gives the focus back to the list; losing the focus reports the result to the list's parent
// as LVN_ENDLABELEDIT (a null text when cancelled) and closes the editor; Abandon closes it
// reporting nothing. It widens itself while the text outgrows it. Made with new; it deletes
// itself when its window is gone.
// User-interface thread.

#include <QString>

#include "platform/win/Edit.h"

class CEditItem : public CEdit {
 public:
  CEditItem(int row, int column, const QString& text);

  // Closes the editor and reports nothing (its row is no longer the song it was opened on).
  // The object is gone afterwards.
  void Abandon();

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* newWindow);
  afx_msg UINT OnGetDlgCode();
  void PostNcDestroy() override { delete this; }
  DECLARE_MESSAGE_MAP()

 private:
  int m_nRow;
  int m_nColumn;
  QString m_strInitText;
  BOOL m_bCancelled = FALSE;
  BOOL m_bEnded = FALSE;  // reported or abandoned: its loss of focus reports nothing more
};
