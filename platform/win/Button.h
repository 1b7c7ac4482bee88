#pragma once
// CButton: push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons,
// chosen by the BS_ style bits (changeable at run time). A click sends BN_CLICKED to the
// parent; BS_AUTOCHECKBOX, BS_AUTO3STATE and BS_AUTORADIOBUTTON change their check first
// (a radio button clears the others of its WS_GROUP group). A BS_OWNERDRAW button sends
// WM_DRAWITEM to its parent, which reflects it to DrawItem with the item states
// (ODS_SELECTED while pressed, ODS_FOCUS, ODS_DISABLED, ODS_DEFAULT). User-interface thread.

#include "platform/win/Wnd.h"

class CButton : public CWnd {
 public:
  using CWnd::Create;
  virtual BOOL Create(const QString& lpszCaption, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID);

  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE (always 0 for push buttons).
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
  // The check state with BST_PUSHED and BST_FOCUS.
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight); }
  UINT GetButtonStyle() const { return GetStyle() & 0xFF; }
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }

  // Draws a BS_OWNERDRAW button; the painter of lpDrawItemStruct->hDC is open on it.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {}

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
