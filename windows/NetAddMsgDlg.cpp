#include "windows/NetAddMsgDlg.h"

#include "core/VTConf.h"

namespace {

constexpr int kNoticeStatic = 1135;
constexpr int kNoMoreCheck = 1136;

void RegisterTemplate() {
  DialogTemplate t;
  t.id = CNetAddMsgDlg::IDD;
  t.caption = QStringLiteral("添加成功");
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 186, t.cy = 90;
  t.fontFace = QStringLiteral("MS Shell Dlg");
  t.pointSize = 8;
  t.items = {dlg::LText(QStringLiteral("所选音乐已经被成功的添加到音乐库中，\n您可以在“试听列表”或“最新加入”列表中找到。"),
                        kNoticeStatic, 7, 19, 172, 26),
             dlg::DefPushButton(QStringLiteral("确定"), IDOK, 66, 55, 50, 14, WS_TABSTOP),
             dlg::AutoCheckBox(QStringLiteral("下次不再提示"), kNoMoreCheck, 23, 73, 100, 10, WS_TABSTOP)};
  RegisterDialogTemplate(t);
}

}  // namespace

BEGIN_MESSAGE_MAP(CNetAddMsgDlg, CDialog)
  ON_BN_CLICKED(kNoMoreCheck, &CNetAddMsgDlg::OnNoMore)
END_MESSAGE_MAP()

CNetAddMsgDlg::CNetAddMsgDlg(CWnd* pParent) : CDialog(IDD, pParent) { RegisterTemplate(); }

void CNetAddMsgDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kNoMoreCheck, m_chkNoMore);
}

void CNetAddMsgDlg::OnNoMore() {
  CVTConf::GetInstance()->m_nShowAddNetMsg = m_chkNoMore.GetCheck() == BST_CHECKED ? 0 : 1;
}
