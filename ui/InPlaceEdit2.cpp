#include "ui/InPlaceEdit2.h"

#include "core/VTMessages.h"
#include "platform/win/AfxGdi.h"
#include "ui/DirectUIItem.h"
#include "ui/WndDirectUI.h"

BEGIN_MESSAGE_MAP(CInPlaceEdit2, CEdit)
  ON_WM_CREATE()
  ON_WM_KILLFOCUS()
  ON_WM_DESTROY()
  ON_WM_NCDESTROY()
  ON_WM_GETDLGCODE()
  ON_COMMAND(CInPlaceEdit2::kCloseCommand, &CInPlaceEdit2::OnClose)
END_MESSAGE_MAP()

CInPlaceEdit2::CInPlaceEdit2(const QString& oldName, CDirectUIItem* item) : m_strOldName(oldName), m_pItem(item) {}

int CInPlaceEdit2::OnCreate(LPCREATESTRUCT create) {
  if (CEdit::OnCreate(create) == -1) return -1;
  SetFont(static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT)));
  SetWindowText(m_strOldName);
  SetFocus();
  SetSel(0, -1);
  return 0;
}

// Enter and Escape belong to the edit, not to the dialog that holds the tree.
UINT CInPlaceEdit2::OnGetDlgCode() { return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS; }

BOOL CInPlaceEdit2::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    if (pMsg->wParam == VK_ESCAPE) m_bCancelled = TRUE;
    DestroyWindow();
    return FALSE;
  }
  return CEdit::PreTranslateMessage(pMsg);
}

void CInPlaceEdit2::OnKillFocus(CWnd* newWindow) {
  CEdit::OnKillFocus(newWindow);
  PostMessage(WM_COMMAND, kCloseCommand, 0);
}

void CInPlaceEdit2::OnClose() { DestroyWindow(); }

void CInPlaceEdit2::Abandon() {
  m_pItem = nullptr;
  DestroyWindow();
}

// The last moment the window still holds its text.
void CInPlaceEdit2::OnDestroy() {
  m_strResult = m_bCancelled ? m_strOldName : GetWindowText();
  CEdit::OnDestroy();
}

void CInPlaceEdit2::OnNcDestroy() {
  const BOOL cancelled = m_bCancelled;
  const QString text = m_strResult;
  CDirectUIItem* item = m_pItem;
  CEdit::OnNcDestroy();  // the object deletes itself: only locals from here on
  if (!item) return;
  item->SetName(text);
  item->m_pEdit = nullptr;
  CWnd* tree = item->m_pTree;
  if (!tree || !::IsWindow(tree->m_hWnd)) return;
  if (cancelled) {
    tree->Invalidate();
  } else {
    tree->SendMessage(WM_VT_RENAME_NODE, reinterpret_cast<WPARAM>(item->GetNode()), reinterpret_cast<LPARAM>(&text));
  }
}
