#include "ui/EnterEdit.h"

#include "core/VTMessages.h"

BEGIN_MESSAGE_MAP(CEnterEdit, CEdit)
  ON_WM_GETDLGCODE()
  ON_WM_CHAR()
  ON_CONTROL_REFLECT(EN_KILLFOCUS, &CEnterEdit::OnKillFocusReflect)
END_MESSAGE_MAP()

UINT CEnterEdit::OnGetDlgCode() { return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS; }

void CEnterEdit::ReportEnter() {
  if (CWnd* parent = GetParent()) {
    parent->SendMessage(WM_VT_EDIT_ENTER, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(this));
  }
}

void CEnterEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_RETURN) {
    ReportEnter();
    return;
  }
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CEnterEdit::OnKillFocusReflect() { ReportEnter(); }
