// The picture window's buttons, display-mode switches and right-click menu.

#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "platform/win/Layered.h"
#include "platform/win/TrayIcon.h"
#include "ui/HoverButtonEx.h"
#include "windows/KLrcChildDlg.h"
#include "windows/ProductWebsite.h"
#include "windows/ViewActions.h"
#include "windows/ViewDlg.h"
#include "windows/ViewHost.h"
#include "windows/ViewMiniDlg.h"

namespace {

// The right-click menu's commands.
enum MenuCommand : UINT {
  kMenuMainView = 1,
  kMenuPictureMode = 2,
  kMenuCompactMode = 3,
  kMenuRepeatOne = 4,
  kMenuListLoop = 5,
  kMenuShuffle = 6,
  kMenuDesktopLyrics = 12,
  kMenuWebsite = 16,
  kMenuAbout = 18,
  kMenuUpdate = 19,
};

// The play modes of CVTConf::m_nRollType.
constexpr int kRollListLoop = 1;
constexpr int kRollShuffle = 2;
constexpr int kRollRepeatOne = 3;

UINT Checked(bool checked) { return checked ? MF_CHECKED : MF_UNCHECKED; }

}  // namespace

void CViewDlg::OnCompactMode() {
  LogViewClick(m_host, IDD, viewlog::kCompactMode, viewlog::kControlPicture);
  if (IsWindowVisible()) ShowWindow(SW_HIDE);
  if (CWnd* main = m_host.GetMainWindow()) main->ShowWindow(SW_HIDE);
  ShowView(SW_HIDE);
  // Its owner hidden, the bar drags from anywhere.
  m_pMiniDlg->ShowMini(SW_SHOW);
  m_pMiniDlg->BringWindowToTop();
  if (!m_pLrcDlg->IsWindowVisible()) m_pLrcDlg->ShowLyrics(SW_SHOW);
  m_pLrcDlg->BringWindowToTop();
  SetConfigValue(&CVTConf::m_nDlgState, kDisplayCompact);
  // The bar, an owned window, is top-most with this one.
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  RecordAppearanceStyle(m_host, kDisplayCompact);
}

void CViewDlg::OnMainView() {
  LogViewClick(m_host, IDD, viewlog::kMainView, viewlog::kControlMainView);
  if (IsWindowVisible()) ShowView(SW_HIDE);
  m_pLrcDlg->ShowLyrics(SW_HIDE);
  if (CWnd* main = m_host.GetMainWindow()) {
    main->ShowWindow(SW_SHOW);
    main->BringWindowToTop();
    main->SetForegroundWindow();
  }
  m_host.NotifyTrayIcon(kTrayIconId, NIM_DELETE, WM_VT_TRAY_ICON, QString());
  SetConfigValue(&CVTConf::m_nDlgState, kDisplayMainWindow);
  RecordAppearanceStyle(m_host, kDisplayMainWindow);
}

void CViewDlg::OnMinimize() {
  ShowView(SW_HIDE);
  m_host.NotifyTrayIcon(kTrayIconId, NIM_ADD, WM_VT_TRAY_ICON, CurrentSongTip(m_host));
}

UINT CViewDlg::ShowContextMenu() {
  CMenu menu;
  menu.CreatePopupMenu();

  CMenu views;
  views.CreatePopupMenu();
  views.AppendMenu(MF_STRING, kMenuMainView, g_UIText.MainView);
  views.AppendMenu(MF_STRING | MF_CHECKED, kMenuPictureMode, g_UIText.PictureMode);
  views.AppendMenu(MF_STRING, kMenuCompactMode, g_UIText.CompactMode);
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(views.Detach()), g_UIText.SwitchViewMenu);

  const int rollType = CVTConf::GetInstance()->m_nRollType;
  const bool listLoop = rollType == kRollListLoop;
  const bool shuffle = rollType == kRollShuffle;
  CMenu modes;
  modes.CreatePopupMenu();
  modes.AppendMenu(MF_STRING | Checked(!listLoop && !shuffle), kMenuRepeatOne, g_UIText.RepeatOne);
  modes.AppendMenu(MF_STRING | Checked(listLoop), kMenuListLoop, g_UIText.ListLoop);
  modes.AppendMenu(MF_STRING | Checked(shuffle), kMenuShuffle, g_UIText.Shuffle);
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(modes.Detach()), g_UIText.PlayModeMenu);

  menu.AppendMenu(MF_STRING | Checked(m_pLrcDlg->IsWindowVisible()), kMenuDesktopLyrics, g_UIText.DesktopLyricsMenu);
  menu.AppendMenu(MF_SEPARATOR);

  CMenu help;
  help.CreatePopupMenu();
  help.AppendMenu(MF_STRING, kMenuWebsite, g_UIText.ProductWebsite);
  help.AppendMenu(MF_SEPARATOR);
  help.AppendMenu(MF_STRING, kMenuAbout, g_UIText.AboutProduct);
  help.AppendMenu(MF_STRING, kMenuUpdate, g_UIText.CheckForUpdate);
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(help.Detach()), g_UIText.Help);

  // Where layered windows and menus do not mix, the window is plain while its menu is open.
  const bool plainWhileOpen = !m_host.IsWin7Layout();
  if (plainWhileOpen) ModifyStyleEx(WS_EX_LAYERED, 0);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  const auto command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, cursor.x, cursor.y, this));
  if (plainWhileOpen) {
    ApplyColorKey();
    Invalidate();
    UpdateWindow();
  }
  RunMenuCommand(command);
  return command;
}

void CViewDlg::RunMenuCommand(UINT command) {
  switch (command) {
    case kMenuMainView: return m_pMiniDlg->OnMainView();
    case kMenuCompactMode: return m_host.OnCompactMode();
    case kMenuRepeatOne:
      m_host.OnRepeatOne();
      return SetConfigValue(&CVTConf::m_nRollType, kRollRepeatOne);
    case kMenuListLoop:
      m_host.OnListLoop();
      return SetConfigValue(&CVTConf::m_nRollType, kRollListLoop);
    case kMenuShuffle:
      m_host.OnShuffle();
      return SetConfigValue(&CVTConf::m_nRollType, kRollShuffle);
    case kMenuDesktopLyrics: return m_pLrcDlg->ShowLyrics(m_pLrcDlg->IsWindowVisible() ? SW_HIDE : SW_SHOW);
    case kMenuWebsite: return OpenProductWebsite(m_hWnd, SW_SHOW);
    case kMenuAbout: return m_host.OnAbout();
    case kMenuUpdate: return m_host.StartManualUpdateCheck();
    default: CVTConf::GetInstance()->SaveConfig();
  }
}
