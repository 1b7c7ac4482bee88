#pragma once
// CInPlaceEdit2: the edit in which a tree item's name is changed. Enter or a click elsewhere
// commits, Escape cancels; when its window goes the item takes the result and, unless
// cancelled, the tree gets WM_VT_RENAME_NODE (the item's node, the text). Made with new, it
// deletes itself when its window is gone. User-interface thread.

#include <QString>

#include "platform/win/Edit.h"

class CDirectUIItem;

class CInPlaceEdit2 : public CEdit {
 public:
  static constexpr UINT kCloseCommand = 4024;

  CInPlaceEdit2(const QString& oldName, CDirectUIItem* item);

  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The item is going: the edit closes without touching it.
  void Abandon();

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnKillFocus(CWnd* newWindow);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg UINT OnGetDlgCode();
  void PostNcDestroy() override { delete this; }
  DECLARE_MESSAGE_MAP()

 private:
  QString m_strOldName;
  BOOL m_bCancelled = FALSE;
  QString m_strResult;  // read while the window still exists
  CDirectUIItem* m_pItem;
};
