#pragma once
// CEdit: a single-line or (ES_MULTILINE) multi-line text field. ES_READONLY, ES_PASSWORD,
// ES_NUMBER, the alignment styles and WS_BORDER take effect at once, also when changed at
// run time. The parent gets EN_CHANGE when the text changes (for multi-line fields only when
// the user changes it, as Win32 does), EN_SETFOCUS and EN_KILLFOCUS. A multi-line field's
// text uses "\r\n" line breaks; with ES_WANTRETURN it keeps Enter for itself instead of
// giving it to the dialog. User-interface thread.

#include "platform/win/Wnd.h"

class CEdit : public CWnd {
 public:
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // nEndChar -1: to the end; nStartChar -1: no selection.
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
  }
  void GetSel(int& nStartChar, int& nEndChar) const;
  void ReplaceSel(const QString& text, BOOL bCanUndo = FALSE) {
    SendMessage(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(&text));
  }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly)); }
  // 0 lifts the limit.
  void SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, nMax); }
  void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
  UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
  int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
  BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, bModified); }
};
