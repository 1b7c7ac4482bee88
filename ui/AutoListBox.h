#pragma once
// CAutoListBox: the search box's drop-down of completions, a top-most tool pop-up list. A
// click or a key copies the selected line into the search box; a double click or the loss of
// the focus to another window closes it; Enter, Tab and Escape give the focus back to the
// search box. User-interface thread.

#include "platform/win/ListBox.h"

class CAutoListBox : public CListBox {
 public:
  // The pop-up for the search box `owner`, hidden until there is something to offer.
  BOOL CreateFor(CWnd* owner);
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Hides and empties it.
  void Close();

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnKillFocus(CWnd* newWindow);
  DECLARE_MESSAGE_MAP()

 private:
  void CopySelectionToOwner();

  CWnd* m_pOwnerEdit = nullptr;  // from the creation parameter
};
