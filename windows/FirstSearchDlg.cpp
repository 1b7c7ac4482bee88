#include "windows/FirstSearchDlg.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "controller/MainDlg.h"
#include "windows/BrowseForFolder.h"
#include "windows/DialogContext.h"

#include <QFileInfo>
#include <mutex>

namespace {

constexpr int kAllRadio = 1130;
constexpr int kFolderRadio = 1131;
constexpr int kFolderEdit = 1132;
constexpr int kBrowseButton = 1133;
constexpr int kOkControl = 1758;
constexpr int kCancelControl = 1116;
constexpr int kOkCode = 841;
constexpr int kCancelCode = 842;
constexpr int kBrowseCode = 843;
constexpr int kFolderCode = 844;
constexpr int kAllCode = 845;
constexpr int kWelcomeX = 3, kWelcomeY = 3;  // pixels

void RegisterTemplate() {
  DialogTemplate t;
  t.id = CFirstSearchDlg::IDD;
  t.caption = QStringLiteral("欢迎使用Sonvia");
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 217, t.cy = 230;
  t.fontFace = QStringLiteral("MS Shell Dlg");
  t.pointSize = 8;
  t.items = {dlg::LText(QStringLiteral("      您可以通过以下两种方式添加音乐到Sonvia"), -1, 7, 133, 200, 8),
             dlg::AutoRadioButton(QStringLiteral("添加全部音乐(此过程可能需要几分钟时间)"), kAllRadio, 19, 152, 190, 10,
                                  WS_GROUP | WS_TABSTOP),
             dlg::AutoRadioButton(QStringLiteral("指定文件夹添加音乐"), kFolderRadio, 19, 169, 190, 10),
             dlg::EditText(kFolderEdit, 19, 185, 109, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP),
             dlg::PushButton(QStringLiteral("浏览"), kBrowseButton, 150, 185, 50, 14, WS_TABSTOP),
             dlg::DefPushButton(QStringLiteral(" 确定"), IDOK, 78, 209, 50, 14, WS_TABSTOP),
             dlg::PushButton(QStringLiteral("取消"), IDCANCEL, 148, 209, 50, 14, WS_TABSTOP)};
  RegisterDialogTemplate(t);
}

void SetBusy(bool busy) {
  if (CMainDlg* controller = TheController()) controller->m_scanFlags.m_bBusy = busy;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFirstSearchDlg, CDialog)
  ON_WM_PAINT()
  ON_BN_CLICKED(kAllRadio, &CFirstSearchDlg::OnChooseAll)
  ON_BN_CLICKED(kFolderRadio, &CFirstSearchDlg::OnChooseFolder)
  ON_BN_CLICKED(kBrowseButton, &CFirstSearchDlg::OnBrowse)
END_MESSAGE_MAP()

CFirstSearchDlg::CFirstSearchDlg(CWnd* pParent) : CDialog(IDD, pParent) { RegisterTemplate(); }

void CFirstSearchDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kAllRadio, m_rbAll);
  DDX_Control(pDX, kFolderRadio, m_rbFolder);
  DDX_Control(pDX, kFolderEdit, m_edFolder);
  DDX_Control(pDX, kBrowseButton, m_btnBrowse);
  DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CFirstSearchDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_rbFolder.SetCheck(BST_CHECKED);
  m_btnOK.EnableWindow(FALSE);
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return TRUE;
}

void CFirstSearchDlg::OnPaint() {
  CPaintDC dc(this);
  const QString path = CVTConf::GetInstance()->m_strSkinPath + QStringLiteral("Welcome.bmp");
  const auto welcome =
      static_cast<HBITMAP>(::LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!welcome) return;
  BITMAP size{};
  ::GetObject(welcome, sizeof size, &size);
  CDC memDC;
  memDC.CreateCompatibleDC(&dc);
  const HGDIOBJ previous = memDC.SelectObject(welcome);
  dc.BitBlt(kWelcomeX, kWelcomeY, size.bmWidth, size.bmHeight, &memDC, 0, 0, SRCCOPY);
  memDC.SelectObject(previous);
  ::DeleteObject(welcome);
}

void CFirstSearchDlg::EnableFolderChoice(BOOL enable) {
  m_edFolder.EnableWindow(enable);
  m_btnBrowse.EnableWindow(enable);
}

void CFirstSearchDlg::OnChooseAll() {
  LogCommand(IDD, kAllCode, kAllRadio);
  m_rbFolder.SetCheck(BST_UNCHECKED);
  EnableFolderChoice(FALSE);
  m_btnOK.EnableWindow(TRUE);
}

void CFirstSearchDlg::OnChooseFolder() {
  LogCommand(IDD, kFolderCode, kFolderRadio);
  m_rbAll.SetCheck(BST_UNCHECKED);
  EnableFolderChoice(TRUE);
  m_btnOK.EnableWindow(FALSE);
}

void CFirstSearchDlg::OnBrowse() {
  LogCommand(IDD, kBrowseCode, kBrowseButton);
  QString folder;
  if (!BrowseForFolder(this, g_UIText.SpecifyScanFolder, folder)) return;
  m_edFolder.SetWindowText(folder);
  m_btnOK.EnableWindow(TRUE);
}

void CFirstSearchDlg::OnOK() {
  LogCommand(IDD, kOkCode, kOkControl, false);
  CVTConf& conf = *CVTConf::GetInstance();
  {
    std::lock_guard<std::recursive_mutex> hold(conf.m_lock);
    conf.m_nShowSearch = 1;
  }
  SetBusy(true);
  if (m_rbAll.GetCheck() == BST_CHECKED) {
    std::lock_guard<std::recursive_mutex> hold(conf.m_lock);
    conf.m_arrAutoScanPaths.clear();
  } else if (m_rbFolder.GetCheck() == BST_CHECKED) {
    // The edit can be changed by hand after browsing: only an existing folder is scanned.
    const QString folder = m_edFolder.GetWindowText();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
      MessageBox(g_UIText.ChooseAFolder, QString(), MB_OK);
      return;
    }
    std::lock_guard<std::recursive_mutex> hold(conf.m_lock);
    conf.m_arrAutoScanPaths.prepend(folder);
  }
  SetBusy(false);
  EndDialog(IDOK);
  if (CMainDlg* controller = TheController()) {
    controller->FollowWatchedFolders();
    controller->Views().SelectTreeEntry(DirectUIPath{1, 0, -1, QString()});
  }
}

void CFirstSearchDlg::OnCancel() {
  LogCommand(IDD, kCancelCode, kCancelControl, false);
  {
    CVTConf& conf = *CVTConf::GetInstance();
    std::lock_guard<std::recursive_mutex> hold(conf.m_lock);
    conf.m_nShowSearch = 0;
  }
  SetBusy(false);
  CDialog::OnCancel();
}
