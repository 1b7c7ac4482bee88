#pragma once
// CComboBox: a drop-down list (CBS_DROPDOWNLIST) or a field with a list (CBS_DROPDOWN,
// CBS_SIMPLE). CBS_SORT inserts AddString's lines in order. The parent gets CBN_SELCHANGE
// and CBN_SELENDOK when the user picks a line (not when the program selects one),
// CBN_DROPDOWN and CBN_CLOSEUP around the open list, CBN_EDITCHANGE for typed text.
// Indexes are 0-based; CB_ERR (-1) reports a bad index or no selection. User-interface
// thread.

#include "platform/win/Wnd.h"

class CComboBox : public CWnd {
 public:
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The window width the field needs to show its longest line whole in its font, its frame and
  // arrow counted (0 without a window). A layer's own: Win32 leaves this to the program.
  int GetWidthForLines() const;

  int AddString(const QString& text) { return Call(CB_ADDSTRING, 0, &text); }
  // nIndex -1 appends.
  int InsertString(int nIndex, const QString& text) { return Call(CB_INSERTSTRING, nIndex, &text); }
  int DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  // -1 clears the selection.
  int SetCurSel(int nSelect) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect))); }
  int GetLBText(int nIndex, QString& text) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&text)));
  }
  int GetLBTextLen(int nIndex) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex))); }
  DWORD_PTR GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
  }
  int SetItemData(int nIndex, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(data)));
  }
  int FindStringExact(int nIndexStart, const QString& text) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart),
                                        reinterpret_cast<LPARAM>(&text)));
  }
  // Selects the first line that starts with `text` (no case) after nStartAfter.
  int SelectString(int nStartAfter, const QString& text) { return Call(CB_SELECTSTRING, nStartAfter, &text); }
  int SetExtendedUI(BOOL bExtended = TRUE) { return static_cast<int>(SendMessage(CB_SETEXTENDEDUI, bExtended)); }
  BOOL GetExtendedUI() const { return static_cast<BOOL>(SendMessage(CB_GETEXTENDEDUI)); }
  void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
  BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }

 private:
  int Call(UINT message, int index, const QString* text) const {
    return static_cast<int>(SendMessage(message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
};
