#include "windows/ChangeListName.h"

#include "core/UIText.h"
#include "controller/MainDlg.h"
#include "media/IVTNode.h"
#include "windows/DialogContext.h"

#include <mutex>

namespace {

constexpr int kNameEdit = 1620;

void RegisterTemplate() {
  DialogTemplate t;
  t.id = CChangeListName::IDD;
  t.caption = QStringLiteral("列表名编辑对话框");
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 160, t.cy = 51;
  t.fontFace = QStringLiteral("MS Shell Dlg");
  t.pointSize = 8;
  t.items = {dlg::LText(QStringLiteral("该列表命名为："), -1, 7, 7, 120, 8),
             dlg::EditText(kNameEdit, 14, 18, 131, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
             dlg::DefPushButton(QStringLiteral("确定"), IDOK, 81, 33, 29, 12, WS_TABSTOP),
             dlg::PushButton(QStringLiteral("取消"), IDCANCEL, 115, 33, 29, 12, WS_TABSTOP)};
  RegisterDialogTemplate(t);
}

}  // namespace

CChangeListName::CChangeListName(CWnd* pParent) : CDialog(IDD, pParent) { RegisterTemplate(); }

void CChangeListName::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kNameEdit, m_edName);
}

BOOL CChangeListName::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_pNode) {
    m_edName.SetWindowText(m_pNode->GetName());
  } else if (m_pName) {
    m_edName.SetWindowText(*m_pName);
  }
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return TRUE;
}

void CChangeListName::OnOK() {
  const QString name = m_edName.GetWindowText();
  if (name.isEmpty()) {
    MessageBox(g_UIText.NameEmpty, QString(), MB_OK);
    return;
  }
  if (m_pNode) {
    // The scans walk the tree under the library lock; a rename re-keys the node in its parent.
    if (CMainDlg* controller = TheController()) {
      std::lock_guard<CVTMediaData> guard(controller->MediaData());
      m_pNode->SetName(name);
    } else {
      m_pNode->SetName(name);
    }
  } else if (m_pName) {
    *m_pName = name;
  }
  EndDialog(IDOK);
}
