#include "windows/AllDiskScanDlg.h"

#include "controller/MainDlg.h"
#include "windows/DialogContext.h"

namespace {

constexpr int kSkipDeletedCheck = 1193;
// The log names the answers as the Yes and No of a question.
constexpr int kYesControl = 6;
constexpr int kNoControl = 7;
constexpr int kCloseControl = 1756;
constexpr int kOkCode = 919;
constexpr int kCancelCode = 918;
constexpr int kCloseCode = 847;
// The scan stamps the add date of the songs it files.
constexpr int kScanStampingDates = 1;

void RegisterTemplate() {
  DialogTemplate t;
  t.id = CAllDiskScanDlg::IDD;
  t.caption = QStringLiteral("添加全部");
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 207, t.cy = 102;
  t.fontFace = QStringLiteral("MS Shell Dlg");
  t.pointSize = 8;
  t.items = {dlg::LText(QStringLiteral("添加全部音乐的过程可能需要几分钟"), -1, 26, 26, 160, 8),
             dlg::AutoCheckBox(QStringLiteral("忽略曾经删除的音乐"), kSkipDeletedCheck, 27, 41, 150, 10, WS_TABSTOP),
             dlg::DefPushButton(QStringLiteral("确定"), IDOK, 80, 73, 50, 14, WS_TABSTOP),
             dlg::PushButton(QStringLiteral("取消"), IDCANCEL, 137, 73, 50, 14, WS_TABSTOP)};
  RegisterDialogTemplate(t);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAllDiskScanDlg, CDialog)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CAllDiskScanDlg::CAllDiskScanDlg(CWnd* pParent) : CDialog(IDD, pParent) { RegisterTemplate(); }

void CAllDiskScanDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kSkipDeletedCheck, m_chkSkipDeleted);
}

BOOL CAllDiskScanDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_chkSkipDeleted.SetCheck(BST_CHECKED);
  return TRUE;
}

void CAllDiskScanDlg::OnOK() {
  LogCommand(IDD, kOkCode, kYesControl);
  if (CMainDlg* controller = TheController()) {
    controller->m_scanFlags.m_bScanOption = m_chkSkipDeleted.GetCheck() == BST_CHECKED;
    controller->m_scanFlags.m_bBusy = true;
    controller->m_scanFlags.addedSongs = 0;
    controller->StartScanAllDisks(kScanStampingDates);
  }
  EndDialog(IDOK);
}

void CAllDiskScanDlg::OnCancel() {
  LogCommand(IDD, kCancelCode, kNoControl);
  CDialog::OnCancel();
}

void CAllDiskScanDlg::OnClose() {
  LogCommand(IDD, kCloseCode, kCloseControl);
  Default();
}
