#include "windows/AboutDlg.h"

#include "core/VTConf.h"
#include "windows/ResourcePicture.h"

namespace {

constexpr int kProgramIcon = 127;
constexpr int kIconX = 11, kIconY = 17;  // dialog units
constexpr int kVersionStatic = 1001;

void RegisterTemplate() {
  DialogTemplate t;
  t.id = CAboutDlg::IDD;
  t.caption = QStringLiteral("About Sonvia");
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 235, t.cy = 55;
  t.fontFace = QStringLiteral("MS Shell Dlg");
  t.pointSize = 8;
  t.items = {dlg::LText(QStringLiteral("Sonvia Version 1.0 release"), -1, 40, 10, 119, 8, SS_NOPREFIX),
             dlg::LText(QString(), kVersionStatic, 40, 25, 119, 8, SS_NOPREFIX),
             dlg::DefPushButton(QStringLiteral("OK"), IDOK, 178, 7, 50, 16, WS_GROUP | WS_TABSTOP)};
  RegisterDialogTemplate(t);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD) { RegisterTemplate(); }

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The version the updater last installed, which may be newer than the program's own text; in
  // the language of the program's texts.
  const QString installed = CVTConf::GetInstance()->m_strVersion;
  if (!installed.isEmpty()) SetDlgItemText(kVersionStatic, QStringLiteral("已安装版本 ") + installed);
  return TRUE;
}

void CAboutDlg::OnPaint() {
  CPaintDC dc(this);
  CRect at(kIconX, kIconY, kIconX, kIconY);
  MapDialogRect(&at);
  DrawResourcePicture(&dc, kProgramIcon, at.left, at.top);
}
