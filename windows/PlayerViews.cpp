#include "windows/PlayerViews.h"

#include "core/StartupTrace.h"
#include "core/Trace.h"
#include "core/VTMessages.h"
#include "core/ControllerTimers.h"
#include "controller/MainDlg.h"
#include "media/IVTNode.h"
#include "online/web/PageViewPlace.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PaintCycles.h"
#include "platform/win/TrayIcon.h"
#include "ui/BitmapSlider.h"
#include "ui/DirectUIGroup.h"
#include "ui/DirectUIItem.h"
#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "ui/PicView.h"
#include "ui/PictureEx.h"
#include "ui/SkinPosManage.h"
#include "ui/VTUIRender.h"
#include "ui/WndDirectUI.h"
#include "ui/XTHyperLink.h"
#include "windows/AboutDlg.h"
#include "windows/AddMusicDoneDlg.h"
#include "windows/FirstSearchDlg.h"
#include "windows/SongListRows.h"
#include "windows/VTLyrics.h"
#include "windows/VelotuneDlg.h"
#include "windows/ViewDlg.h"

namespace {

// An opened file's row is scrolled to this far below the list's top.
constexpr int kRevealOffset = 50;

// With SONVIA_TRACE_PAINTS set, every paint cycle of a window is traced with its times
// ("paint: Sonvia 3.21 ms, 2.80 ms CPU"), for the benchmarks and for finding a slow paint.
void TracePaintCyclesWhenAsked() {
  if (!qEnvironmentVariableIsSet("SONVIA_TRACE_PAINTS")) return;
  win::ObservePaintCycles([](HWND window, double wallMs, double cpuMs) {
    QString title;
    if (CWnd* wnd = CWnd::FromHandle(window)) wnd->GetWindowText(title);
    TraceA("paint: %s %.2f ms, %.2f ms CPU", qUtf8Printable(title.isEmpty() ? QStringLiteral("-") : title), wallMs,
           cpuMs);
  });
}

}  // namespace

CPlayerViews::CPlayerViews(CMainDlg& controller)
    : m_controller(controller),
      m_pPicture(std::make_unique<CViewDlg>(*this)),
      m_pMain(std::make_unique<CVelotuneDlg>(controller)) {
  m_pMain->SetPictureView(m_pPicture.get());
}

CPlayerViews::~CPlayerViews() = default;

// ---- The windows ---------------------------------------------------------------------------

bool CPlayerViews::CreateWindows(CWnd& controller, const QString& layoutFile) {
  // The skin and the colour theme are set up by the controller before its windows are made.
  CSkinPosManage::GetInstance()->Load(layoutFile);
  TraceStartupPhase(startup_phase::kSkinLoaded);
  TracePaintCyclesWhenAsked();
  CVTUIRender render;
  render.RenderDialog(&controller, m_pPicture.get(), CViewDlg::IDD);
  render.RenderDialog(&controller, m_pMain.get(), CVelotuneDlg::IDD);
  return m_pMain->m_hWnd != nullptr;
}

HWND CPlayerViews::MainWindow() const { return m_pMain->m_hWnd; }
HWND CPlayerViews::PictureWindow() const { return m_pPicture->m_hWnd; }

// ---- The navigation tree -------------------------------------------------------------------

void CPlayerViews::SelectTreeEntry(const DirectUIPath& path) {
  if (m_pMain->m_wndTree->m_hWnd) m_pMain->m_wndTree->Select(path);
}

void CPlayerViews::SelectTreeItemByName(int group, const QString& name) {
  if (!m_pMain->m_wndTree->m_hWnd) return;
  if (CDirectUIItem* item = m_pMain->m_wndTree->FindItemByName(group, name)) m_pMain->m_wndTree->Select(item->Path());
}

void CPlayerViews::ToggleTreeGroups() {
  CWndDirectUI& tree = *m_pMain->m_wndTree;
  for (int i = 0; i < tree.GetGroupCount(); ++i)
    if (CDirectUIGroup* group = tree.GetGroup(i)) group->ToggleCollapsed();
  if (tree.m_hWnd) tree.Invalidate();
}

void CPlayerViews::AddTreeSubItem(int group, int item, IVTNode* node) {
  if (node) m_pMain->m_wndTree->AddSubItem(group, item, node->GetName(), node, node->GetIconId());
}

void CPlayerViews::ShowListCount(IVTNode* node) {
  if (node) WriteListCount(*m_pMain, node->GetName(), node);
}

// ---- The song list -------------------------------------------------------------------------

void CPlayerViews::SetSongCount(int count) {
  CEditList* list = m_pMain->m_pSongList.get();
  if (!list || !list->m_hWnd) return;
  list->SetItemCountEx(count, LVSICF_NOSCROLL);
  m_pMain->SyncPlayingRow();
  list->Invalidate();
}

void CPlayerViews::SetPlayingRow(int row) {
  if (CEditList* list = m_pMain->m_pSongList.get()) list->SetPlayingItem(row);
}

void CPlayerViews::ClearSongSelection() { m_pMain->DeselectAllSongs(); }

void CPlayerViews::RevealSong(int row, bool startRow) {
  if (startRow) m_pMain->m_nPendingPlayIndex = row;
  CEditList* list = m_pMain->m_pSongList.get();
  if (!list || !list->m_hWnd) return;
  CRect rect;
  if (list->GetItemRect(row, &rect, LVIR_BOUNDS)) list->Scroll(CSize(0, rect.top - kRevealOffset));
  list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list->SetFocus();
}

void CPlayerViews::HideLoadingNotice() {
  if (m_pMain->m_picLoading->m_hWnd) m_pMain->m_picLoading->ShowWindow(SW_HIDE);
}

// ---- Controls and commands of the main window ----------------------------------------------

void CPlayerViews::RunPlayCommand() { m_pMain->OnPlay(); }
void CPlayerViews::ShowSongRating(int stars) { m_pMain->ShowSongRating(stars); }
void CPlayerViews::SetPlayButtonPressed() { m_pMain->m_btnPlay->SetCheck(1); }
int CPlayerViews::ProgressPercent() const { return m_pMain->m_sliderProgress->GetPos(); }
bool CPlayerViews::PictureViewPaused() const { return m_pPicture->m_bPaused != 0; }

void CPlayerViews::ShowCover(const QString& mainImage, const QString& pictureImage) {
  m_pMain->m_viewCover->SetImage(mainImage);
  m_pPicture->m_pPicView->SetImage(pictureImage);
}

void CPlayerViews::SetTrayTip(const QString& tip) {
  m_pMain->NotifyTrayIcon(CVelotuneDlg::kIconResource, NIM_MODIFY, WM_VT_TRAY_ICON, tip);
}

void CPlayerViews::RemoveTrayIcon() {
  m_pMain->NotifyTrayIcon(CVelotuneDlg::kIconResource, NIM_DELETE, WM_VT_TRAY_ICON, QString());
}

void CPlayerViews::CallPageScript(const QString& function, const QString& argument) {
  if (m_pMain->m_pPageView && m_pMain->m_pPageView->m_hWnd) m_pMain->m_pPageView->CallScript(function, argument);
}

void CPlayerViews::ShowScanNotice(bool show) {
  if (m_pMain->m_picScanning->m_hWnd) m_pMain->m_picScanning->ShowWindow(show ? SW_SHOW : SW_HIDE);
  m_pMain->ShowScanControls(show);
}

void CPlayerViews::SetScanNoticeText(const QString& text) { m_pMain->SetControlText(&m_pMain->m_stcStatus, text); }

void CPlayerViews::ShowSignedInUser(const QString& name) {
  if (m_pMain->m_linkLogin->m_hWnd) m_pMain->m_linkLogin->ShowWindow(SW_HIDE);
  // The register link's place shows who is signed in.
  m_pMain->SetControlText(m_pMain->m_linkRegister.get(), name);
}

void CPlayerViews::ShowPageAwaitingSession() { m_pMain->ShowAwaitedMusicSpace(); }

void CPlayerViews::ShowLyricsIdleText(const QString& text) {
  if (CVTLyrics* view = m_pMain->LyricView()) {
    view->m_strIdleText = text;
    view->Invalidate();
  }
}

// ---- Modal dialogs -------------------------------------------------------------------------

void CPlayerViews::RunFirstSearchDialog() {
  CFirstSearchDlg dialog(m_pMain.get());
  dialog.DoModal();
}

void CPlayerViews::RunAddMusicDoneDialog(int added) {
  m_pMain->m_nAddCount = added;
  CAddMusicDoneDlg dialog(added, m_pMain.get());
  dialog.DoModal();
}

void CPlayerViews::RunAboutBox() { m_pMain->OnAbout(); }

int CPlayerViews::ShowMessageBox(TaskBoxOwner owner, const QString& text, const QString& caption,
                                 TaskBoxButtons buttons) {
  HWND window = owner == TaskBoxOwner::MainView      ? m_pMain->m_hWnd
                : owner == TaskBoxOwner::PictureView ? m_pPicture->m_hWnd
                                                     : m_controller.m_hWnd;
  const int answer = ::MessageBox(window, text, caption, buttons == TaskBoxButtons::YesNo ? MB_YESNO : MB_OK);
  return answer == IDOK || answer == IDYES || answer == IDNO ? answer : kBoxNotShown;
}

// ---- The picture window's and compact bar's calls ------------------------------------------

void CPlayerViews::OnPlay() { m_pMain->OnPlay(); }
void CPlayerViews::OnPrevious() { m_pMain->OnPrevious(); }
void CPlayerViews::OnNext() { m_pMain->OnNext(); }
void CPlayerViews::OnOK() { m_pMain->OnOK(); }
void CPlayerViews::OnVolumeUp() { m_pMain->OnVolumeUp(); }
void CPlayerViews::OnVolumeDown() { m_pMain->OnVolumeDown(); }
void CPlayerViews::SetLikeCheck(int checked) { m_pMain->m_btnLike->SetCheck(checked); }
void CPlayerViews::OnLike() { m_pMain->OnLike(); }
void CPlayerViews::OnListLoop() { m_pMain->OnListLoop(); }
void CPlayerViews::OnShuffle() { m_pMain->OnShuffle(); }
void CPlayerViews::OnRepeatOne() { m_pMain->OnRepeatOne(); }
void CPlayerViews::OnPictureMode() { m_pMain->OnPictureMode(); }
void CPlayerViews::OnCompactMode() { m_pMain->OnCompactMode(); }
void CPlayerViews::OnAbout() { m_pMain->OnAbout(); }

void CPlayerViews::NotifyTrayIcon(UINT iconId, DWORD message, UINT callbackMessage, const QString& tip) {
  m_pMain->NotifyTrayIcon(iconId, message, callbackMessage, tip);
}

void CPlayerViews::SetProgressSliderPos(int percent) { m_pMain->m_sliderProgress->SetPos(percent); }
void CPlayerViews::SeekToPercent(int percent) { m_pMain->SeekToPercent(percent); }
void CPlayerViews::SetVolumeSliderPos(int volume) { m_pMain->m_sliderVolume->SetPos(volume); }
void CPlayerViews::ApplyVolume(int volume) { m_pMain->ApplyVolume(volume); }
CWnd* CPlayerViews::GetMainWindow() { return m_pMain->m_hWnd ? m_pMain.get() : nullptr; }

IMedia* CPlayerViews::GetCurMedia() { return m_controller.m_pCurMedia; }
BOOL CPlayerViews::GetPlayPosition(qint64& milliseconds) { return m_controller.GetPlayPosition(milliseconds); }
BOOL CPlayerViews::GetSongLength(int& seconds) { return m_controller.GetSongLength(seconds); }
BOOL CPlayerViews::IsWin7Layout() { return m_controller.m_bWin7Layout; }
CLyrics* CPlayerViews::GetLyrics() { return m_controller.m_pLyrics.get(); }

void CPlayerViews::StartManualUpdateCheck() { m_controller.SetControllerTimer(static_cast<int>(controller::kTimerManualUpdate), 1000); }

void CPlayerViews::AddUsageLog(QStringView type, const QString& f1, const QString& f2) {
  m_controller.m_serviceClient.AddUsageLog(type, f1, f2);
}

void RegisterPlayerViews() {
  RegisterControllerViews([](CMainDlg& controller) { return std::make_unique<CPlayerViews>(controller); });
}
