#include "windows/ViewMiniDlg.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "platform/win/Layered.h"
#include "platform/win/Regions.h"
#include "platform/win/TrayIcon.h"
#include "ui/BitmapSlider.h"
#include "ui/HRollText.h"
#include "ui/HoverButtonEx.h"
#include "ui/SkinPosManage.h"
#include "ui/VTSkinEngine.h"
#include "ui/VTUIRender.h"
#include "windows/ElapsedTime.h"
#include "windows/KLrcChildDlg.h"
#include "windows/ViewActions.h"
#include "windows/ViewDlg.h"
#include "windows/ViewHost.h"

namespace {

constexpr UINT kTimeStaticId = 1188;
constexpr UINT kRollTextId = 1189;
constexpr UINT kProgressId = 1447;
constexpr UINT kVolumeId = 1448;
constexpr UINT kLikeId = 1449;
constexpr int kCornerEllipse = 12;

void RegisterMiniTemplate() {
  static const bool registered = [] {
    DialogTemplate t;
    t.id = CViewMiniDlg::IDD;
    t.style = DS_SETFONT | WS_POPUP | WS_SYSMENU;
    t.cx = 371, t.cy = 28;
    t.fontFace = QStringLiteral("MS Shell Dlg");
    t.pointSize = 8;
    // Centred in both directions: the time sits in the middle of the pill the skin draws under it.
    // The time reads as the main window's does before the first progress.
    t.items = {dlg::CText(ElapsedTimeText(0), kTimeStaticId, 119, 6, 22, 11, SS_CENTERIMAGE)};
    return RegisterDialogTemplate(t);
  }();
  (void)registered;
}

}  // namespace

BEGIN_MESSAGE_MAP(CViewMiniDlg, CSkinDialog)
  ON_WM_SIZE()
  ON_WM_SYSCOLORCHANGE()
  ON_MESSAGE(WM_VT_SLIDER_CHANGED, &CViewMiniDlg::OnSliderChanged)
  ON_BN_CLICKED(1190, &CViewMiniDlg::OnPlay)
  ON_BN_CLICKED(1191, &CViewMiniDlg::OnPrevious)
  ON_BN_CLICKED(1192, &CViewMiniDlg::OnNext)
  ON_BN_CLICKED(1196, &CViewMiniDlg::OnPictureMode)
  ON_BN_CLICKED(1194, &CViewMiniDlg::OnMainView)
  ON_BN_CLICKED(1195, &CViewMiniDlg::OnExit)
  ON_BN_CLICKED(1256, &CViewMiniDlg::OnMinimize)
  ON_BN_CLICKED(1445, &CViewMiniDlg::OnVolumeUp)
  ON_BN_CLICKED(1446, &CViewMiniDlg::OnVolumeDown)
  ON_BN_CLICKED(1449, &CViewMiniDlg::OnLike)
  ON_BN_CLICKED(1450, &CViewMiniDlg::OnListLoop)
  ON_BN_CLICKED(1451, &CViewMiniDlg::OnShuffle)
  ON_BN_CLICKED(1452, &CViewMiniDlg::OnRepeatOne)
END_MESSAGE_MAP()

CViewMiniDlg::CViewMiniDlg(CViewDlg& view, IViewHost& host, CWnd* pParent)
    : CSkinDialog(IDD, pParent), ViewTransport(host, IDD), m_view(view) {
  RegisterMiniTemplate();
  m_pBtnPicture = std::make_unique<CHoverButtonEx>();
}

CViewMiniDlg::~CViewMiniDlg() = default;

void CViewMiniDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kTimeStaticId, m_stTime);
}

BOOL CViewMiniDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_LAYERED);
  ::SetLayeredWindowAttributes(m_hWnd, kColorKey, 0, LWA_COLORKEY);
  CreateControls();
  return TRUE;
}

void CViewMiniDlg::CreateControls() {
  CVTUIRender render;
  RenderViewButton(this, m_pBtnPlay.get(), 1190, TRUE, QString());
  RenderViewButton(this, m_pBtnPrev.get(), 1191, FALSE, g_UIText.PreviousTrack);
  RenderViewButton(this, m_pBtnNext.get(), 1192, FALSE, g_UIText.NextTrack);
  RenderViewButton(this, m_pBtnPicture.get(), 1196, FALSE, g_UIText.CompactMode);
  RenderViewButton(this, m_pBtnMain.get(), 1194, FALSE, g_UIText.MainView);
  RenderViewButton(this, m_pBtnExit.get(), 1195, FALSE, g_UIText.Exit);
  render.RenderRollText(this, m_pRollText.get(), kRollTextId);
  m_pRollText->SetText(g_UIText.WelcomeText);
  RenderViewButton(this, m_pBtnMinimize.get(), 1256, FALSE, g_UIText.MinimizeButton);
  RenderViewButton(this, m_pBtnVolumeUp.get(), 1445, FALSE, QStringLiteral("增加音量"));
  RenderViewButton(this, m_pBtnVolumeDown.get(), 1446, FALSE, QStringLiteral("减少音量"));
  RenderViewButton(this, m_pBtnLike.get(), kLikeId, TRUE, QStringLiteral("喜欢"));
  m_pBtnLike->SetTransparentColor(kColorKey);
  RenderViewButton(this, m_pBtnListLoop.get(), 1450, TRUE, g_UIText.ListLoop);
  RenderViewButton(this, m_pBtnShuffle.get(), 1451, TRUE, g_UIText.Shuffle);
  RenderViewButton(this, m_pBtnRepeatOne.get(), 1452, TRUE, g_UIText.RepeatOne);

  EnableThemeReload();
  if (const SkinPosEntry* entry = CSkinPosManage::GetInstance()->GetEntry(IDD))
    SetWindowPos(nullptr, 0, 0, entry->width, entry->height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  render.RenderSlider(this, m_pProgress.get(), kProgressId, CVTUIRender::EntryImage(kProgressId), FALSE, TRUE);
  render.RenderSlider(this, m_pVolume.get(), kVolumeId, CVTUIRender::EntryImage(kVolumeId), FALSE, FALSE);
  m_pProgress->MoveWindow(CVTUIRender::LayoutRect(this, kProgressId));
  m_pVolume->MoveWindow(CVTUIRender::LayoutRect(this, kVolumeId));
  m_stTime.MoveWindow(CVTUIRender::LayoutRect(this, kTimeStaticId));
}

BOOL CViewMiniDlg::ShowMini(int nCmdShow) {
  CWnd* owner = GetParent();
  SetDragAnywhere(owner && owner->IsWindowVisible() ? FALSE : TRUE);
  const BOOL shown = ShowWindow(nCmdShow);
  if (nCmdShow == SW_SHOW) m_view.CatchUpTimes();
  return shown;
}

void CViewMiniDlg::SetControlText(CWnd* control, const QString& text) { SetTextOverParent(*this, control, text); }

void CViewMiniDlg::OnSize(UINT nType, int cx, int cy) {
  CSkinDialog::OnSize(nType, cx, cy);
  ::SetWindowRgn(m_hWnd, ::CreateRoundRectRgn(0, 0, cx + 1, cy, kCornerEllipse, kCornerEllipse), TRUE);
}

void CViewMiniDlg::OnSysColorChange() {
  CSkinDialog::OnSysColorChange();
  if (!CVTSkinEngine::GetInstance()->IsThemeApplied() || !IsThemeReload()) return;
  CVTUIRender().RenderRollText(this, m_pRollText.get(), kRollTextId);
  Invalidate();
}

LRESULT CViewMiniDlg::OnSliderChanged(WPARAM wParam, LPARAM) {
  // Only compared: the slider is one of this bar's own.
  const auto* slider = reinterpret_cast<const CBitmapSlider*>(wParam);
  if (slider == m_pProgress.get()) {
    const int percent = m_pProgress->GetPos();
    m_host.SetProgressSliderPos(percent);
    m_view.m_pProgress->SetPos(percent);
    m_host.SeekToPercent(percent);
  } else if (slider == m_pVolume.get()) {
    const int volume = m_pVolume->GetPos();
    m_host.SetVolumeSliderPos(volume);
    m_view.m_pVolume->SetPos(volume);
    m_host.ApplyVolume(volume);
  }
  return 0;
}

void CViewMiniDlg::OnPictureMode() {
  ShowMini(SW_HIDE);
  LogViewClick(m_host, IDD, viewlog::kPictureMode, viewlog::kControlPicture);
  m_host.OnPictureMode();
  CKLrcChildDlg* lyrics = m_view.m_pLrcDlg.get();
  if (!lyrics->IsWindowVisible()) lyrics->ShowLyrics(SW_SHOW);
  lyrics->BringWindowToTop();
}

void CViewMiniDlg::OnMainView() {
  LogViewClick(m_host, IDD, viewlog::kMainView, viewlog::kControlMainView);
  if (m_view.IsWindowVisible()) m_view.ShowView(SW_HIDE);
  m_view.m_pLrcDlg->ShowLyrics(SW_HIDE);
  SetWindowPos(&wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ShowMini(SW_HIDE);
  m_host.NotifyTrayIcon(CViewDlg::kTrayIconId, NIM_DELETE, WM_VT_TRAY_ICON, QString());
  if (CWnd* main = m_host.GetMainWindow()) main->ShowWindow(SW_SHOW);
  SetConfigValue(&CVTConf::m_nDlgState, kDisplayMainWindow);
  RecordAppearanceStyle(m_host, kDisplayMainWindow);
}

void CViewMiniDlg::OnMinimize() {
  ShowMini(SW_HIDE);
  m_view.ShowWindow(SW_HIDE);
  m_host.NotifyTrayIcon(CViewDlg::kTrayIconId, NIM_ADD, WM_VT_TRAY_ICON, CurrentSongTip(m_host));
}
