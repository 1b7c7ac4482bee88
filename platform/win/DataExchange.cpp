/*
 * Moves values between a dialog's members and its child controls, in the direction set by
 * m_bSaveAndValidate. UpdateData builds an exchange on the stack and passes it to DoDataExchange;
 * the DDX_ functions called with it get their control through PrepareCtrl, which records the id
 * and hands out nothing once a step has failed. The recorded id then tells UpdateData which
 * control gets the focus.
 */
#include "platform/win/DataExchange.h"

#include <vector>

#include "platform/win/Wnd.h"

namespace {

bool IsRadioButton(HWND hwnd) {
  if (GetClassName(hwnd).compare("BUTTON", Qt::CaseInsensitive) != 0) return false;
  const DWORD type = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// The radio buttons of the group that starts with `first`: up to the next WS_GROUP control.
std::vector<HWND> RadioGroup(HWND first) {
  std::vector<HWND> group;
  // The walk follows sibling order, so that order decides the indexes. Other controls in between
  // are skipped and take no index.
  for (HWND hwnd = first; hwnd; hwnd = ::GetWindow(hwnd, GW_HWNDNEXT)) {
    if (hwnd != first && (GetWindowLong(hwnd, GWL_STYLE) & WS_GROUP)) break;
    if (IsRadioButton(hwnd)) group.push_back(hwnd);
  }
  return group;
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int nIDC) {
  // Leaving before the id is recorded keeps m_idLastControl on the control that failed first.
  if (m_bFailed) return nullptr;
  m_idLastControl = nIDC;
  const HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
  if (!control) Fail();
  return control;
}

void DDX_Text(CDataExchange* pDX, int nIDC, QString& value) {
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) {
    value = ::GetWindowText(control);
  } else {
    ::SetWindowText(control, value);
  }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
  } else {
    ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  const HWND first = pDX->PrepareCtrl(nIDC);
  if (!first) return;
  const std::vector<HWND> group = RadioGroup(first);
  if (pDX->m_bSaveAndValidate) {
    value = -1;
    for (size_t i = 0; i < group.size(); ++i) {
      if (::SendMessage(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
        value = static_cast<int>(i);
        break;
      }
    }
  } else {
    // A value of -1, or one past the group, matches no index and so unchecks every button.
    for (size_t i = 0; i < group.size(); ++i) {
      ::SendMessage(group[i], BM_SETCHECK,
                    static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // A bound object keeps its window, so running the exchange again does not subclass twice.
  if (rControl.m_hWnd) return;
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (control && !rControl.SubclassWindow(control)) pDX->Fail();
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange exchange(this, bSaveAndValidate);
  DoDataExchange(&exchange);
  if (!exchange.m_bFailed) return TRUE;
  if (const HWND failed = ::GetDlgItem(m_hWnd, exchange.m_idLastControl)) ::SetFocus(failed);
  return FALSE;
}
