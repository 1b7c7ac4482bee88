#pragma once
// CAutoEdit: the search box. While it is empty and without the focus it shows a hint; Enter
// posts WM_VT_SEARCH_ENTER (0, 0) to its parent, which reads the text and searches, and starts
// the parent's timer 5 (100 ms); Escape clears it. While typing it offers, in a drop-down
// under it, the known entries that begin with the typed text (CAutoListBox); the player knows
// none, so the drop-down stays hidden. User-interface thread.

#include <QString>
#include <map>

#include "platform/win/AfxGdi.h"
#include "platform/win/Edit.h"
#include "ui/AutoListBox.h"

class CAutoEdit : public CEdit {
 public:
  static constexpr UINT kSuggestTimer = 1;
  static constexpr UINT kParentSearchTimer = 5;

  CAutoEdit() = default;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  // A completion the drop-down may offer.
  void AddKnownEntry(const QString& entry) { m_entries[entry] = entry; }
  const QString& GetHintText() const { return m_strHint; }
  CAutoListBox& GetDropDown() { return m_listBox; }

 protected:
  void PreSubclassWindow() override;
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnPaint();
  afx_msg void OnSetFocus(CWnd* oldWindow);
  afx_msg void OnKillFocus(CWnd* newWindow);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  // Makes the drop-down, or empties the one there is; it takes the parent's font.
  void PrepareDropDown();
  void HideDropDown();

  int m_nDelay = 200;    // milliseconds from a key to the suggestions
  int m_nMaxRows = 7;    // rows the drop-down shows at most
  std::map<QString, QString> m_entries;
  QString m_strHint = QStringLiteral("输入歌曲，歌词，专辑和歌手名");
  BOOL m_bFocused = FALSE;
  CFont m_font;
  CAutoListBox m_listBox;
};
