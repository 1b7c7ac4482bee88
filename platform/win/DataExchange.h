#pragma once
// Dialog data exchange: a dialog's DoDataExchange lists its members and the controls they go
// with; UpdateData(FALSE) fills the controls from the members, UpdateData(TRUE) reads them
// back. A control id that names no control fails the exchange (UpdateData returns FALSE and
// the exchange stops). User-interface thread only.

#include <QString>

#include "platform/win/WinTypes.h"

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
      : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

  BOOL m_bSaveAndValidate;  // TRUE: controls to members
  CWnd* m_pDlgWnd;
  BOOL m_bFailed = FALSE;
  int m_idLastControl = 0;

  // The control's handle; null (and the exchange failed) when there is none or it failed.
  HWND PrepareCtrl(int nIDC);
  void Fail() { m_bFailed = TRUE; }
};

void DDX_Text(CDataExchange* pDX, int nIDC, QString& value);
// BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked radio button of the group that starts at nIDC (-1 for none).
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Binds a member control object to the dialog's control (once).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
