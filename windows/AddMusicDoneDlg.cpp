#include "windows/AddMusicDoneDlg.h"

#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "controller/MainDlg.h"
#include "windows/DialogContext.h"
#include "windows/ResourcePicture.h"

namespace {

constexpr int kCountStatic = 1196;
constexpr int kNoMoreCheck = 1200;
constexpr int kPicture = 168;
constexpr int kPictureX = 19, kPictureY = 10;  // dialog units
constexpr int kCloseControl = 1700;
constexpr int kCloseCode = 815;
constexpr int kButtonCode = 816;

void RegisterTemplate() {
  DialogTemplate t;
  t.id = CAddMusicDoneDlg::IDD;
  t.caption = QStringLiteral("成功添加音乐");
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 236, t.cy = 81;
  t.fontFace = QStringLiteral("MS Shell Dlg");
  t.pointSize = 8;
  t.items = {dlg::LText(QStringLiteral("您共有"), -1, 77, 23, 38, 8),
             dlg::CText(QString(), kCountStatic, 117, 23, 20, 8),
             dlg::LText(QStringLiteral("首音乐被成功添加。"), -1, 138, 23, 90, 8),
             dlg::AutoCheckBox(QStringLiteral("不再提示"), kNoMoreCheck, 21, 51, 80, 10, WS_TABSTOP),
             dlg::DefPushButton(QStringLiteral("确定"), IDCANCEL, 153, 49, 50, 14, WS_TABSTOP)};
  RegisterDialogTemplate(t);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAddMusicDoneDlg, CDialog)
  ON_WM_CLOSE()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CAddMusicDoneDlg::CAddMusicDoneDlg(int added, CWnd* pParent) : CDialog(IDD, pParent), m_nAdded(added) {
  RegisterTemplate();
}

void CAddMusicDoneDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kCountStatic, m_stCount);
  DDX_Control(pDX, kNoMoreCheck, m_chkNoMore);
}

BOOL CAddMusicDoneDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CMainDlg* controller = TheController()) controller->m_scanFlags.m_bCancelScan = false;
  m_stCount.SetWindowText(QString::number(m_nAdded));
  return TRUE;
}

void CAddMusicDoneDlg::OnPaint() {
  CPaintDC dc(this);
  CRect at(kPictureX, kPictureY, kPictureX, kPictureY);
  MapDialogRect(&at);
  DrawResourcePicture(&dc, kPicture, at.left, at.top);
}

void CAddMusicDoneDlg::KeepNoMoreChoice() {
  if (m_chkNoMore.GetCheck() == BST_CHECKED) CVTConf::GetInstance()->m_nShowAddMusicDone = 0;
}

void CAddMusicDoneDlg::OnCancel() {
  KeepNoMoreChoice();
  LogCommand(IDD, kButtonCode, IDCANCEL);
  if (CMainDlg* controller = TheController()) {
    if (const HWND main = controller->Views().MainWindow()) ::SendMessage(main, WM_VT_ADD_DONE_PLAY, 0, 0);
  }
  CDialog::OnCancel();
}

void CAddMusicDoneDlg::OnClose() {
  KeepNoMoreChoice();
  LogCommand(IDD, kCloseCode, kCloseControl);
  Default();
}
