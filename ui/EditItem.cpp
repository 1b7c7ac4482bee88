/*
 * Edits one cell in a small window that ends itself when it loses the focus. Enter and Escape do
 * no more than hand the focus to the list; OnKillFocus then sends the result and destroys the
 * window, and with it the object. Abandon takes the same way out without the report. A flag set
 * before either exit keeps the end from running twice.
 */
#include "ui/EditItem.h"

#include <algorithm>

#include "platform/win/AfxGdi.h"
#include "platform/win/ListCtrl.h"

BEGIN_MESSAGE_MAP(CEditItem, CEdit)
  ON_WM_CREATE()
  ON_WM_CHAR()
  ON_WM_KILLFOCUS()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CEditItem::CEditItem(int row, int column, const QString& text)
    : m_nRow(row), m_nColumn(column), m_strInitText(text) {}

int CEditItem::OnCreate(LPCREATESTRUCT create) {
  if (CEdit::OnCreate(create) == -1) return -1;
  if (CWnd* list = GetParent()) SetFont(list->GetFont());
  SetWindowText(m_strInitText);
  SetFocus();
  // Puts the caret at the start with nothing selected.
  SetSel(0, 0);
  return 0;
}

// Enter and Escape end the edit here, so the window holding the list must not take them as its
// OK and Cancel.
UINT CEditItem::OnGetDlgCode() { return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS; }

void CEditItem::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_RETURN || nChar == VK_ESCAPE) {
    if (nChar == VK_ESCAPE) m_bCancelled = TRUE;
    // OnKillFocus runs inside this call and deletes the object, so the cancel flag is set before
    // it and no member may be touched after it.
    if (CWnd* list = GetParent()) list->SetFocus();  // the loss of focus ends the edit
    return;
  }
  CEdit::OnChar(nChar, nRepCnt, nFlags);
  CWnd* list = GetParent();
  if (!list || !::IsWindow(m_hWnd)) return;
  CClientDC dc(this);
  CFont* old = dc.SelectObject(CFont::FromHandle(list->GetFont()));
  const int wanted = dc.GetTextExtent(GetWindowText()).cx + 5;
  dc.SelectObject(old);
  CRect client;
  GetClientRect(&client);
  // The editor only ever grows. With a client width of 100, a text of 120 pixels wants 125 and
  // widens it, though never past the list's right edge.
  if (wanted <= client.Width()) return;
  CRect rect;
  GetWindowRect(&rect);
  list->ScreenToClient(&rect);
  CRect listClient;
  list->GetClientRect(&listClient);
  rect.right = std::min<LONG>(rect.left + wanted, listClient.right);
  MoveWindow(&rect);
}

void CEditItem::Abandon() {
  // Set first, because destroying the focused window makes it lose the focus, and OnKillFocus
  // would report.
  m_bEnded = TRUE;
  DestroyWindow();
}

void CEditItem::OnKillFocus(CWnd* newWindow) {
  CEdit::OnKillFocus(newWindow);
  if (m_bEnded) return;
  m_bEnded = TRUE;
  CWnd* list = GetParent();
  CWnd* owner = list ? list->GetParent() : nullptr;
  if (owner) {
    NMLVDISPINFO info{};
    info.hdr.hwndFrom = list->m_hWnd;
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    info.hdr.code = LVN_ENDLABELEDIT;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = m_nRow;
    info.item.iSubItem = m_nColumn;
    if (!m_bCancelled) {
      info.item.pszText = GetWindowText();
      if (info.item.pszText.isNull()) info.item.pszText = QStringLiteral("");  // an empty text, not a cancel
    }
    info.item.cchTextMax = info.item.pszText.size();
    owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(list->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
  }
  DestroyWindow();
}
