/*
 * Runs the pop-up list of completions for an edit box. A click or key first lets the list move its
 * selection, then copies the selected line into the owner; leaving the list hides and empties it
 * but keeps the window, so it can be filled again.
 */
#include "ui/AutoListBox.h"

BEGIN_MESSAGE_MAP(CAutoListBox, CListBox)
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BOOL CAutoListBox::CreateFor(CWnd* owner) {
  // Hidden at first: a visible empty pop-up would stand on the desktop as a speck.
  return CreateEx(WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, QStringLiteral("ListBox"),
                  QString(), WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 0, 0, 0, owner ? owner->m_hWnd : nullptr, 0,
                  owner);
}

int CAutoListBox::OnCreate(LPCREATESTRUCT create) {
  if (CListBox::OnCreate(create) == -1) return -1;
  // The last argument of CreateEx in CreateFor arrives here.
  m_pOwnerEdit = static_cast<CWnd*>(create->lpCreateParams);
  return 0;
}

void CAutoListBox::Close() {
  if (!m_hWnd) return;
  ShowWindow(SW_HIDE);
  ResetContent();
}

void CAutoListBox::CopySelectionToOwner() {
  const int selected = GetCurSel();
  if (selected == LB_ERR || !m_pOwnerEdit) return;
  QString text;
  GetText(selected, text);
  m_pOwnerEdit->SetWindowText(text);
}

void CAutoListBox::OnLButtonDown(UINT flags, CPoint point) {
  CListBox::OnLButtonDown(flags, point);
  CopySelectionToOwner();
}

void CAutoListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
  // After the base handler, which moves the selection; earlier, the line left behind would be
  // copied.
  CopySelectionToOwner();
}

void CAutoListBox::OnLButtonDblClk(UINT, CPoint) { Close(); }

void CAutoListBox::OnKillFocus(CWnd* newWindow) {
  CListBox::OnKillFocus(newWindow);
  if (newWindow != this) Close();
}

BOOL CAutoListBox::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_TAB || pMsg->wParam == VK_ESCAPE)) {
    // Moving the focus raises OnKillFocus here, and that closes the list.
    if (m_pOwnerEdit) m_pOwnerEdit->SetFocus();
    return TRUE;
  }
  return CListBox::PreTranslateMessage(pMsg);
}
