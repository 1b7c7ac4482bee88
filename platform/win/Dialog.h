#pragma once
// CDialog: a window built from a dialog template (DialogTemplate.h), run modally (DoModal:
// a nested message loop; the owner is disabled until EndDialog) or modeless (Create).
// Enter sends IDOK (or the default button's id) and Escape IDCANCEL through
// PreTranslateMessage; OnOK exchanges the data and ends the dialog with IDOK, OnCancel with
// IDCANCEL; WM_CLOSE is IDCANCEL. User-interface thread only.

#include "platform/win/DataExchange.h"
#include "platform/win/DialogTemplate.h"
#include "platform/win/Wnd.h"

class CDialog : public CWnd {
 public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

  // Returns EndDialog's code, or -1 when the template is unknown or the window could not be
  // made or was destroyed without EndDialog. A missing parent makes the main window owner.
  virtual INT_PTR DoModal();
  // Modeless; the template's WS_VISIBLE shows it after OnInitDialog.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);
  // Ends a modal dialog's loop (the dialog is hidden and its owner enabled at once); hides
  // a modeless one.
  void EndDialog(int nResult);

  // TRUE: the layer puts the focus on the first control that takes it.
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // From dialog units of this dialog's font to pixels.
  void MapDialogRect(LPRECT rect) const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  // MAKELONG(id, DC_HASDEFID).
  DWORD GetDefID() const;

  UINT m_nIDHelp = 0;

 protected:
  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;
  int m_nModalResult = -1;

  DECLARE_MESSAGE_MAP()

 private:
  BOOL CreateFromTemplate(const DialogTemplate& dialogTemplate, HWND parentOrOwner, bool modal);
  void EnableOwner();
  HWND m_hWndDisabledOwner = nullptr;
  bool m_bModal = false;  // DoModal runs (also while it makes the window)
  bool m_bEnded = false;  // EndDialog was called, perhaps before the loop began
};

// Win32's dialog keyboard handling of one queued message: Enter and Escape become the
// dialog's commands (unless the focused control asks for them with WM_GETDLGCODE). TRUE
// when the message was used up.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
