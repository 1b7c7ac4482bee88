#pragma once
// CListBox: a list of text lines, each with a pointer-sized item value. LBS_SORT inserts
// AddString's lines in order (without regard to case); LBS_NOTIFY sends LBN_SELCHANGE (user
// changes only) and LBN_DBLCLK; LBS_EXTENDEDSEL and LBS_MULTIPLESEL select several lines.
// Indexes are 0-based; LB_ERR (-1) reports a bad index or no selection. User-interface thread.

#include "platform/win/Wnd.h"

class CListBox : public CWnd {
 public:
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int AddString(const QString& text) { return Call(LB_ADDSTRING, 0, text); }
  // nIndex -1 appends.
  int InsertString(int nIndex, const QString& text) { return Call(LB_INSERTSTRING, nIndex, text); }
  int DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  // -1 clears the selection.
  int SetCurSel(int nSelect) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(nSelect))); }
  int GetSel(int nIndex) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(nIndex))); }
  int SetSel(int nIndex, BOOL bSelect = TRUE) { return static_cast<int>(SendMessage(LB_SETSEL, bSelect, nIndex)); }
  int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
  int GetText(int nIndex, QString& text) const {
    return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&text)));
  }
  int GetTextLen(int nIndex) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex))); }
  DWORD_PTR GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
  }
  int SetItemData(int nIndex, DWORD_PTR data) {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(data)));
  }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
  int SetTopIndex(int nIndex) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(nIndex))); }
  // Searches after nStartAfter (-1: from the top), wrapping round; LB_ERR when absent.
  int FindStringExact(int nStartAfter, const QString& text) const {
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nStartAfter),
                                        reinterpret_cast<LPARAM>(&text)));
  }

 private:
  int Call(UINT message, int index, const QString& text) {
    return static_cast<int>(SendMessage(message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text)));
  }
};
