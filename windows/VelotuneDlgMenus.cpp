// The main window's main menu, colour themes, lyrics-panel toggle, display modes and tray icon.

#include "windows/VelotuneDlg.h"

#include "core/VTLog.h"
#include "core/ControllerTimers.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "controller/MainDlg.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/web/PageViewPlace.h"
#include "online/web/MessageDlg.h"
#include "platform/win/Cursors.h"
#include "platform/win/Layered.h"
#include "platform/win/Menus.h"
#include "platform/win/Resources.h"
#include "platform/win/TrayIcon.h"
#include "ui/EditList.h"
#include "ui/HRollText.h"
#include "ui/HoverButtonEx.h"
#include "ui/SSplitter.h"
#include "ui/VTSkinEngine.h"
#include "windows/AboutDlg.h"
#include "windows/MainWindowRules.h"
#include "windows/ProductWebsite.h"
#include "windows/SettingDlg.h"
#include "windows/ViewDlg.h"
#include "windows/ViewMiniDlg.h"

namespace {

// Main menu items.
enum : UINT {
  kMenuAddFiles = 1,
  kMenuAddFolder = 2,
  kMenuAddAll = 3,
  kMenuNewPlaylist = 5,
  kMenuMainView = 10,
  kMenuPictureMode = 11,
  kMenuCompactMode = 12,
  kMenuSettings = 13,
  kMenuFeedback = 15,
  kMenuWebsite = 16,
  kMenuUpdate = 18,
  kMenuAbout = 19,
};

constexpr int kLogMenuButton = 964;
constexpr int kLogBackgroundMenu = 832;
constexpr UINT kBackgroundMenuControl = 1763;
constexpr int kLogToTray = 972;
constexpr int kLogPictureMode = 986;
constexpr int kLogRestore = 822;
constexpr UINT kRestoreControl = 1771;
constexpr UINT kUpdateCheckDelayMs = 1000;
constexpr DWORD kDelayedShowMs = 500;

// Log codes and controls of the main menu's logged items.
struct MenuLog {
  UINT item;
  int code;
  UINT control;
};
constexpr MenuLog kMenuLogs[] = {{kMenuAddFiles, 927, 1705}, {kMenuAddFolder, 925, 1707}, {kMenuAddAll, 924, 1708},
                                 {kMenuNewPlaylist, 916, 1710}, {kMenuFeedback, 910, 1716},
                                 {kMenuWebsite, 912, 1714},   {kMenuAbout, 913, 1713}};

}  // namespace

// ---- Main menu ---------------------------------------------------------------------------

void CVelotuneDlg::OnMenuButton() {
  Log(kLogMenuButton, kIdMenu);
  ShowMainMenu();
}

void CVelotuneDlg::OnRButtonUp(UINT nFlags, CPoint point) {
  Log(kLogMenuButton, kIdMenu);
  ShowMainMenu();
  CDialog::OnRButtonUp(nFlags, point);
}

void CVelotuneDlg::OnNcRButtonUp(UINT nHitTest, CPoint point) {
  Log(kLogBackgroundMenu, kBackgroundMenuControl, kOperationContextMenu);
  ShowMainMenu();
  CDialog::OnNcRButtonUp(nHitTest, point);
}

void CVelotuneDlg::BeginMenu() {
  if (!m_controller.m_bWin7Layout) ModifyStyleEx(WS_EX_LAYERED, 0);
}

void CVelotuneDlg::EndMenu() {
  if (m_controller.m_bWin7Layout) return;
  ModifyStyleEx(0, WS_EX_LAYERED);
  ::SetLayeredWindowAttributes(m_hWnd, kColorKey, 0, LWA_COLORKEY);
  SendMessage(WM_PAINT, 0, 0);
  Invalidate();
}

UINT CVelotuneDlg::ShowMainMenu() {
  const UINT busy = m_controller.m_scanFlags.m_bBusy ? MF_GRAYED : 0;
  CMenu file, view, help, menu;
  file.CreatePopupMenu();
  file.AppendMenu(MF_STRING | busy, kMenuAddFiles, QStringLiteral("添加音乐"));
  file.AppendMenu(MF_STRING | busy, kMenuAddFolder, QStringLiteral("添加文件夹..."));
  file.AppendMenu(MF_STRING | busy, kMenuAddAll, QStringLiteral("添加全部..."));
  file.AppendMenu(MF_SEPARATOR);
  file.AppendMenu(MF_STRING, kMenuNewPlaylist, g_UIText.NewPlaylist);
  view.CreatePopupMenu();
  view.AppendMenu(MF_STRING | MF_CHECKED, kMenuMainView, g_UIText.MainView);
  view.AppendMenu(MF_STRING, kMenuPictureMode, g_UIText.PictureMode);
  view.AppendMenu(MF_STRING, kMenuCompactMode, g_UIText.CompactMode);
  help.CreatePopupMenu();
  help.AppendMenu(MF_STRING, kMenuFeedback, QStringLiteral("意见反馈"));
  help.AppendMenu(MF_STRING, kMenuWebsite, g_UIText.ProductWebsite);
  help.AppendMenu(MF_SEPARATOR);
  help.AppendMenu(MF_STRING, kMenuUpdate, g_UIText.CheckForUpdate);
  help.AppendMenu(MF_STRING, kMenuAbout, g_UIText.AboutProduct);
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), QStringLiteral("文件"));
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(view.Detach()), QStringLiteral("视图"));
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, kMenuSettings, QStringLiteral("设置..."));
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(help.Detach()), g_UIText.Help);

  BeginMenu();
  POINT cursor{};
  ::GetCursorPos(&cursor);
  const UINT chosen =
      static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x, cursor.y, this));
  EndMenu();

  for (const MenuLog& entry : kMenuLogs)
    if (entry.item == chosen) Log(entry.code, entry.control);
  switch (chosen) {
    case kMenuAddFiles: OnAddFiles(); break;
    case kMenuAddFolder: OnAddFolder(); break;
    case kMenuAddAll: OnAddAllDisks(); break;
    case kMenuNewPlaylist: NewPlaylist(); break;
    case kMenuPictureMode: OnPictureMode(); break;
    case kMenuCompactMode: OnCompactMode(); break;
    case kMenuSettings: ShowSettings(); break;
    case kMenuFeedback: {
      CMessageDlg feedback(this);
      feedback.SetHost(WebHost());
      feedback.DoModal();
      break;
    }
    case kMenuWebsite: OpenProductWebsite(m_hWnd, SW_SHOW); break;
    case kMenuUpdate: m_controller.SetControllerTimer(static_cast<int>(controller::kTimerManualUpdate), kUpdateCheckDelayMs); break;
    case kMenuAbout: OnAbout(); break;
    default: break;  // the main view (always checked) and nothing chosen do nothing
  }
  menu.DestroyMenu();
  return chosen;
}

void CVelotuneDlg::ShowSettings() {
  if (m_pSettingDlg && m_pSettingDlg->m_hWnd) m_pSettingDlg->ShowWindow(SW_SHOW);
}

void CVelotuneDlg::OnAbout() {
  CAboutDlg about;
  about.DoModal();
}

// ---- Colour themes and the lyrics panel ----------------------------------------------------

void CVelotuneDlg::OnThemeBlue() { SetThemeFrom(0); }
void CVelotuneDlg::OnThemeOrange() { SetThemeFrom(1); }
void CVelotuneDlg::OnThemePurple() { SetThemeFrom(2); }

void CVelotuneDlg::SetThemeFrom(int theme) {
  CVTSkinEngine* engine = CVTSkinEngine::GetInstance();
  const int previous = engine->GetThemeIndex();
  if (previous == theme) return;
  m_controller.m_serviceClient.AddUsageLog(u"ysqh", QString::number(previous), QString::number(theme));
  ShowWindow(SW_HIDE);
  // The blue and purple order pictures differ in shape from the orange ones: the list is made
  // again with the new theme's pictures once the skin has been reloaded (OnSysColorChange).
  // The list's own visibility: the window that holds it has just been hidden.
  if (theme != 1 && m_pSongList && m_pSongList->m_hWnd && (m_pSongList->GetStyle() & WS_VISIBLE)) {
    m_splitList->RemoveTopPane(kIdSongList);
    m_pSongList->SendMessage(WM_CLOSE, 0, 0);
    m_pSongList.reset();
    m_nListRebuild = 1;
  }
  if (m_pPictureView && m_pPictureView->m_pRollText) m_pPictureView->m_pRollText->ClearBackgroundSnapshot();
  engine->ApplyTheme(theme);
  CVTConf::GetInstance()->SetSkin(theme);
  if (m_pPageView && m_pPageView->m_hWnd) m_pPageView->SetTheme(theme);
  PostMessage(WM_VT_DELAYED_SHOW, 0, 0);
}

LRESULT CVelotuneDlg::OnDelayedShow(WPARAM, LPARAM) {
  ::Sleep(kDelayedShowMs);
  ShowWindow(SW_SHOW);
  return 0;
}

CWnd* CVelotuneDlg::SideButton() const {
  return m_splitRight && m_splitRight->m_hWnd ? m_splitRight->GetDlgItem(CSSplitter::kSideButtonId) : nullptr;
}

BOOL CVelotuneDlg::IsLyricsCollapsed() {
  CWnd* button = SideButton();
  return button && button->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CVelotuneDlg::SetLyricsCollapsed(BOOL collapsed) {
  CWnd* button = SideButton();
  if (!button) return;
  button->SendMessage(BM_SETCHECK, collapsed ? BST_CHECKED : BST_UNCHECKED, 0);
  // The splitter collapses or restores the panel by its button's state. Sent as a command of no
  // control, so that the button does not take it as a click of its own and toggle again.
  m_splitRight->SendMessage(WM_COMMAND, MAKEWPARAM(CSSplitter::kSideButtonId, BN_CLICKED), 0);
}

void CVelotuneDlg::OnLyricsToggle() {
  const BOOL collapse = !IsLyricsCollapsed();
  m_controller.m_serviceClient.AddUsageLog(u"xsgc", QString::number(collapse));
  SetLyricsCollapsed(collapse);
}

// ---- Display modes and the tray ------------------------------------------------------------

QString CVelotuneDlg::TrayTitle() const {
  const MusicRecord* record = m_controller.m_pCurMedia ? m_controller.m_pCurMedia->GetRecord() : nullptr;
  return record ? record->Song : g_UIText.ProductName;
}

void CVelotuneDlg::OnPictureMode() {
  Log(kLogPictureMode, kIdPictureMode);
  if (m_pPictureView) m_pPictureView->ShowView(SW_SHOW);
  ShowWindow(SW_HIDE);
  CVTConf* conf = CVTConf::GetInstance();
  conf->m_nDlgState = 1;
  if (m_pPictureView) m_pPictureView->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  NotifyTrayIcon(kIconResource, NIM_ADD, WM_VT_TRAY_ICON, TrayTitle());
  m_controller.m_serviceClient.AddUsageLog(u"msqh", QString::number(conf->m_nAppearanceStyle), QStringLiteral("1"));
  conf->m_nAppearanceStyle = 1;
}

void CVelotuneDlg::OnCompactMode() {
  if (m_pPictureView) m_pPictureView->OnCompactMode();
}

void CVelotuneDlg::OnMinimize() {
  Log(kLogToTray, kIdMinimize);
  ShowWindow(SW_HIDE);
  NotifyTrayIcon(kIconResource, NIM_ADD, WM_VT_TRAY_ICON, TrayTitle());
}

void CVelotuneDlg::OnRestore() {
  Log(kLogRestore, kRestoreControl);
  if (m_pPictureView && m_pPictureView->m_pMiniDlg) m_pPictureView->m_pMiniDlg->OnMainView();
}

LRESULT CVelotuneDlg::OnTrayIcon(WPARAM, LPARAM lParam) {
  if (lParam == WM_LBUTTONDOWN) {
    if (!m_pPictureView) return 0;
    const int state = CVTConf::GetInstance()->m_nDlgState;
    if (state == 0) m_pPictureView->OnMainView();
    else if (state == 1) m_pPictureView->m_pMiniDlg->OnPictureMode();
    else m_pPictureView->OnCompactMode();
  } else if (lParam == WM_RBUTTONDOWN) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kIdTrayRestore, QStringLiteral("返回"));
    menu.AppendMenu(MF_STRING, kIdTrayExit, g_UIText.Exit);
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kIdTrayAbout, QStringLiteral("关于..."));
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // The chosen item arrives as a command of this window.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    menu.DestroyMenu();
  }
  return 0;
}

void CVelotuneDlg::NotifyTrayIcon(UINT iconId, DWORD operation, UINT callbackMessage, const QString& tip) {
  NOTIFYICONDATAW data;
  data.hWnd = m_hWnd;
  data.uID = kTrayIconId;
  data.uCallbackMessage = callbackMessage;
  data.uFlags = NIF_MESSAGE | NIF_ICON;
  if (!tip.isEmpty()) {
    data.uFlags |= NIF_TIP;
    data.szTip = TrayTipText(tip);
  }
  data.hIcon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(static_cast<int>(iconId)));
  ::Shell_NotifyIconW(operation, &data);
  // The tray keeps its own copy of the picture.
  if (data.hIcon) ::DestroyIcon(data.hIcon);
}
