#include "windows/SettingManageDlg.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "windows/BrowseForFolder.h"
#include "windows/DialogContext.h"

#include <mutex>

namespace {

constexpr int kPathList = 1109;
constexpr int kAutoAddCheck = 1156;
constexpr int kAddButton = 1158;
constexpr int kDeleteButton = 1520;
constexpr int kAutoAddCode = 936;
constexpr int kDeleteCode = 937;
constexpr int kAddCode = 938;

void RegisterTemplate() {
  DialogTemplate t;
  t.id = CSettingManageDlg::IDD;
  t.style = DS_SETFONT | DS_CONTROL | WS_CHILD;
  t.cx = 288, t.cy = 194;
  t.fontFace = QStringLiteral("MS Shell Dlg");
  t.pointSize = 8;
  t.items = {dlg::AutoCheckBox(QStringLiteral("自动添加音乐"), kAutoAddCheck, 21, 14, 120, 10, WS_TABSTOP),
             dlg::LText(QStringLiteral("设置自动添加路径："), 1159, 31, 30, 150, 8),
             dlg::ListBox(kPathList, 33, 50, 210, 55, WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOTIFY),
             dlg::PushButton(QStringLiteral("添加"), kAddButton, 142, 113, 50, 14, WS_TABSTOP),
             dlg::PushButton(QStringLiteral("删除"), kDeleteButton, 202, 113, 50, 14, WS_TABSTOP)};
  RegisterDialogTemplate(t);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSettingManageDlg, CDialog)
  ON_BN_CLICKED(kAutoAddCheck, &CSettingManageDlg::OnAutoAdd)
  ON_BN_CLICKED(kAddButton, &CSettingManageDlg::OnAddPath)
  ON_BN_CLICKED(kDeleteButton, &CSettingManageDlg::OnDeletePath)
END_MESSAGE_MAP()

CSettingManageDlg::CSettingManageDlg(CWnd* pParent) : CDialog(IDD, pParent) { RegisterTemplate(); }

void CSettingManageDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kPathList, m_lbPaths);
  DDX_Control(pDX, kAutoAddCheck, m_chkAutoAdd);
}

BOOL CSettingManageDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CVTConf& conf = *CVTConf::GetInstance();
  std::lock_guard<std::recursive_mutex> hold(conf.m_lock);
  ShowPaths(conf.m_arrAutoScanPaths);
  m_chkAutoAdd.SetCheck(conf.m_nAutoAddMusic != 0 ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CSettingManageDlg::ShowPaths(const QStringList& configured) {
  m_arrConfigured = configured;
  m_arrPaths.clear();
  m_lbPaths.ResetContent();
  // Empty entries are left out of the copy too, so that a row of the list box is always the
  // entry of the same index.
  for (const QString& path : configured) {
    if (path.isEmpty()) continue;
    m_arrPaths << path;
    m_lbPaths.AddString(path);
  }
}

void CSettingManageDlg::FollowConfiguration() {
  CVTConf& conf = *CVTConf::GetInstance();
  std::lock_guard<std::recursive_mutex> hold(conf.m_lock);
  if (conf.m_arrAutoScanPaths != m_arrConfigured) ShowPaths(conf.m_arrAutoScanPaths);
}

void CSettingManageDlg::StorePaths() {
  CVTConf& conf = *CVTConf::GetInstance();
  std::lock_guard<std::recursive_mutex> hold(conf.m_lock);
  conf.m_arrAutoScanPaths = m_arrPaths;
  m_arrConfigured = m_arrPaths;
}

BOOL CSettingManageDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

void CSettingManageDlg::OnAutoAdd() {
  LogCommand(IDD, kAutoAddCode, kAutoAddCheck);
  CVTConf& conf = *CVTConf::GetInstance();
  std::lock_guard<std::recursive_mutex> hold(conf.m_lock);
  conf.m_nAutoAddMusic = conf.m_nAutoAddMusic == 1 ? 0 : 1;
}

void CSettingManageDlg::OnAddPath() {
  LogCommand(IDD, kAddCode, kAddButton);
  QString folder;
  if (!BrowseForFolder(this, g_UIText.ChooseFolder, folder)) return;
  m_arrPaths << folder;
  m_lbPaths.AddString(folder);
}

void CSettingManageDlg::OnDeletePath() {
  LogCommand(IDD, kDeleteCode, kDeleteButton);
  const int row = m_lbPaths.GetCurSel();
  if (row < 0 || row >= m_arrPaths.size()) return;
  m_arrPaths.removeAt(row);
  m_lbPaths.DeleteString(static_cast<UINT>(row));
}
