#include "windows/SettingDlg.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "controller/MainDlg.h"
#include "ui/VTUIRender.h"
#include "windows/DialogContext.h"
#include "windows/SettingLyricsDlg.h"
#include "windows/SettingManageDlg.h"


namespace {

constexpr int kApplyButton = 1093;
constexpr int kTabControl = 1092;
constexpr int kCloseControl = 1757;
constexpr int kApplyManageControl = 1755;
constexpr int kApplyLyricsControl = 1754;
constexpr int kCloseCode = 846;
constexpr int kApplyManageCode = 851;
constexpr int kApplyLyricsCode = 852;
constexpr int kOkOrCancelCode = 940;
constexpr int kApplyCode = 941;

void RegisterTemplate() {
  DialogTemplate t;
  t.id = CSettingDlg::IDD;
  t.caption = QStringLiteral("设置");
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 339, t.cy = 222;
  t.fontFace = QStringLiteral("MS Shell Dlg");
  t.pointSize = 8;
  t.items = {dlg::DefPushButton(QStringLiteral("确定"), IDOK, 151, 208, 50, 14, WS_TABSTOP),
             dlg::PushButton(QStringLiteral("取消"), IDCANCEL, 217, 208, 50, 14, WS_TABSTOP),
             dlg::PushButton(QStringLiteral("应用"), kApplyButton, 283, 208, 50, 14, WS_TABSTOP)};
  RegisterDialogTemplate(t);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSettingDlg, CDialog)
  ON_BN_CLICKED(kApplyButton, &CSettingDlg::OnApply)
  ON_WM_CLOSE()
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CSettingDlg::CSettingDlg(CWnd* pParent)
    : CDialog(IDD, pParent),
      m_pLyricsPage(std::make_unique<CSettingLyricsDlg>()),
      m_pManagePage(std::make_unique<CSettingManageDlg>()) {
  RegisterTemplate();
}

CSettingDlg::~CSettingDlg() {
  // The pages are children of the dialog's window: it goes first.
  DestroyWindow();
}

void CSettingDlg::SetLyricsToolBar(CFloatLrcCtrlBar* toolBar) { m_pLyricsPage->SetLyricsToolBar(toolBar); }

BOOL CSettingDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

BOOL CSettingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CVTUIRender render;
  render.RenderDialog(this, m_pLyricsPage.get(), CSettingLyricsDlg::IDD);
  render.RenderDialog(this, m_pManagePage.get(), CSettingManageDlg::IDD);

  CRect tabArea;
  GetClientRect(&tabArea);
  if (CWnd* apply = GetDlgItem(kApplyButton)) {
    CRect button;
    apply->GetWindowRect(&button);
    tabArea.bottom -= button.Height();
  }
  m_wndTab.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, tabArea, this, kTabControl);
  m_wndTab.SetImageStrip(CVTConf::GetInstance()->m_strSkinPath + QStringLiteral("settingicon.bmp"));
  m_wndTab.InsertItem(kManageTab, g_UIText.ManageSettingsTab, m_pManagePage.get(), 0);
  m_wndTab.InsertItem(kLyricsTab, g_UIText.DesktopLyricsTab, m_pLyricsPage.get(), 0);
  m_wndTab.SetCurSel(kManageTab);
  return TRUE;
}

void CSettingDlg::OnApply() {
  LogCommand(IDD, kApplyCode, kApplyButton);
  if (m_wndTab.GetCurSel() == kManageTab) {
    LogCommand(IDD, kApplyManageCode, kApplyManageControl);
    ApplyManagePage();
  } else if (m_wndTab.GetCurSel() == kLyricsTab) {
    LogCommand(IDD, kApplyLyricsCode, kApplyLyricsControl);
    m_pLyricsPage->ApplyToLyrics();
  }
  CVTConf::GetInstance()->SaveConfig();
}

void CSettingDlg::ApplyManagePage() {
  m_pManagePage->StorePaths();
  if (CMainDlg* controller = TheController()) controller->FollowWatchedFolders();
}

void CSettingDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  CDialog::OnShowWindow(bShow, nStatus);
  if (bShow && m_pManagePage->m_hWnd) m_pManagePage->FollowConfiguration();
}

void CSettingDlg::OnOK() {
  LogCommand(IDD, kOkOrCancelCode, IDOK);
  // The page not shown is taken as well: the folders the user chose there would be lost, while
  // the dialog still lists them.
  if (m_wndTab.GetCurSel() == kLyricsTab) ApplyManagePage();
  else m_pLyricsPage->ApplyToLyrics();
  OnApply();
  ShowWindow(SW_HIDE);
}

void CSettingDlg::OnCancel() {
  ShowWindow(SW_HIDE);
  LogCommand(IDD, kOkOrCancelCode, IDOK);
}

void CSettingDlg::OnClose() {
  LogCommand(IDD, kCloseCode, kCloseControl);
  Default();
}
