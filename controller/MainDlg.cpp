// The controller's construction, start-up, timers, message map, relay, exit and destruction.

#include "controller/MainDlg.h"

#include "core/MachineIds.h"
#include "core/StartupTrace.h"
#include "core/Trace.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTLog.h"
#include "core/VTMessages.h"
#include "controller/CloseOnSignal.h"
#include "controller/DataFileReports.h"
#include "core/ControllerTimers.h"
#include "controller/LayoutChoice.h"
#include "controller/ServiceBridge.h"
#include "controller/SkinStartup.h"
#include "controller/VelotuneApp.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/PlayCore.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/LiveNode.h"
#include "online/service/ServiceTasks.h"
#include "online/service/ServiceThreads.h"
#include "online/service/UpdateCheck.h"
#include "platform/audio/Bass.h"
#include "platform/os/MachineFacts.h"
#include "platform/os/QueuedCall.h"
#include "platform/text/AnsiText.h"
#include "platform/win/ModalScope.h"
#include "platform/win/RemoteWindowProvider.h"
#include "platform/win/WinThread.h"
#include "ui/VTSkinEngine.h"
#include "media/Lyrics.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <thread>

using namespace controller;

namespace {

// The system menu's About command.
constexpr UINT kSysCommandAbout = 0x10;

// Operation-log entry of the exit command: main window, code 971, control 1016.
constexpr int kExitOperationCode = 971;
constexpr int kExitControlId = 1016;
// The tree selection and node name that the exit stores for the next start.
constexpr char16_t kNextStartNodeName[] = u"音乐推荐";

// Gives the heap's free pages back to the system, as the working-set trim did.
void TrimWorkingSet() { ::malloc_trim(0); }

void RegisterControllerTemplate() {
  DialogTemplate t;
  t.id = CMainDlg::IDD;
  t.style = WS_POPUP | WS_SYSMENU;
  // Off the task bar: the window is never seen, and the main window has its own button.
  t.exStyle = WS_EX_TOOLWINDOW;
  RegisterDialogTemplate(t);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
  ON_WM_TIMER()
  ON_WM_CLOSE()
  ON_WM_SYSCOMMAND()
  ON_MESSAGE(WM_VT_PLAYSTATUS, &CMainDlg::OnPlayStatus)
  ON_MESSAGE(WM_VT_LYRICS_READY, &CMainDlg::OnLyricsReady)
  ON_MESSAGE(WM_VT_ADD_TEMP_SONG, &CMainDlg::OnAddToTempList)
  ON_MESSAGE(WM_VT_SHOW_MAIN, &CMainDlg::OnShowMain)
  ON_MESSAGE(WM_VT_OPEN_FILES, &CMainDlg::OnOpenHandedFiles)
  ON_MESSAGE(WM_VT_ADD_MEDIA, &CMainDlg::OnAddMedia)
  ON_MESSAGE(WM_VT_CLOUD_GROUPS_READY, &CMainDlg::OnFillCloudNode)
  ON_MESSAGE(WM_VT_ONLINE_SONGS, &CMainDlg::OnFillNetList)
  ON_MESSAGE(WM_VT_RENAME_NODE, &CMainDlg::OnRenameNode)
  ON_MESSAGE(WM_VT_LIST_DELETE_KEY, &CMainDlg::OnListDeleteKey)
  ON_MESSAGE(WM_VT_FIRST_SEARCH, &CMainDlg::OnShowFirstSearchMessage)
  ON_MESSAGE(WM_VT_SCAN_DONE, &CMainDlg::OnScanDoneMessage)
  ON_MESSAGE(WM_VT_LOGIN_RESULT, &CMainDlg::OnLoginResult)
  ON_MESSAGE(WM_VT_USER_INFO_READY, &CMainDlg::OnUserInfo)
END_MESSAGE_MAP()

CMainDlg::CMainDlg(CVelotuneApp& app, CWnd* pParent)
    : CDialog(IDD, pParent),
      m_app(app),
      m_pServiceBridge(std::make_shared<CControllerServiceBridge>(*this, m_uiContext)),
      m_scanHost(this, &m_uiContext, m_scanFlags, app.m_bExiting),
      m_scanThreads(m_scanHost),
      m_shellHandler(*this) {
  RegisterControllerTemplate();
  m_pViews = MakeControllerViews(*this);
  m_pLyrics = std::make_unique<CLyrics>(&m_mediaData);
  m_pLyrics->Clear();
  m_pPlayCore = CVTPlayCore::GetInstance();
  m_bOnline = os::InternetGetConnectedState(nullptr, 0) ? TRUE : FALSE;
  InitSkin();
  CStopSignals::NoteProgress();
}

CMainDlg::~CMainDlg() {
  Shutdown();
  m_pViews.reset();
  for (IMedia* song : m_tempList) song->Release();
  m_tempList.clear();
  for (IMedia* song : m_heldSongs) song->Release();
  m_heldSongs.clear();
  for (IVTNode* node : m_filledNetNodes) {
    if (!IsLibraryNode(node)) continue;
    for (IMedia* song : *node->GetMediaList()) song->Release();
    node->GetMediaList()->clear();
  }
}

BOOL CMainDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  CVTServiceHost::SetExiting(m_app.m_bExiting);
  m_pServiceBridge->SetWindow(m_hWnd);
  CVTServiceHost::SetReport(m_pServiceBridge.get());
  CVTServiceHost::SetTimers(m_pServiceBridge.get());
  CVTTaskHost::SetLibrary(&m_mediaData);
  CVTTaskHost::SetControllerWindow(m_hWnd);
  CVTTaskHost::SetReport(m_pServiceBridge);
  CVTServiceTasks::SetReport(m_pServiceBridge);
  CUnsavedChanges::Instance().SetReport([this](SaveFailure why) {
    os::QueueCall(&m_uiContext, [this, why] { ReportUnsavedChanges(why); });
  });
  SetTimer(kTimerGroupsSync, kGroupsSyncMs);
  SetTimer(kTimerSession, kSessionMs);

  for (UINT message : kVTMessagesFromOtherProcesses) ::ChangeWindowMessageFilter(message, MSGFLT_ADD);
  ModifyStyle(0, WS_SYSMENU | WS_MINIMIZEBOX);
  MoveWindow(0, 0, 0, 0);
  SetWindowText(QString::fromUtf16(kWindowTitle));
  // A stop ends the start-up's threads at once, whatever this thread is doing then.
  m_pCloseOnSignal = std::make_unique<CCloseOnSignal>(m_hWnd, [&exiting = m_app.m_bExiting] {
    exiting = true;
    CVTServiceHost::SetExiting(true);
  });

  if (m_pPlayCore) m_pPlayCore->Init(m_hWnd);
  CStopSignals::NoteProgress();
  SettleIds();

  CVTConf* conf = CVTConf::GetInstance();
  m_bWin7Layout = FALSE;  // no system here is the one those layouts were drawn for
  const QString layout = ChooseLayoutFile(::GetSystemMetrics(SM_CYSCREEN), false);
  // The windows do not reach the library: the song tables are read meanwhile.
  m_libraryLoad.Start(m_mediaData);
  m_pViews->CreateWindows(*this, conf->m_strSkinPath + layout);
  TraceStartupPhase(startup_phase::kWindowsMade);
  CStopSignals::NoteProgress();

  LoadLibraryAndTree();
  CStopSignals::NoteProgress();
  m_scanThreads.StartStartupWork();

  for (HWND view : {m_pViews->MainWindow(), m_pViews->PictureWindow()})
    if (view) m_arrViews.push_back(view);
  RegisterShellChanges();

  TrimWorkingSet();
  SetTimer(kTimerTrim, kTrimMs);
  if (HWND main = m_pViews->MainWindow()) {
    ::ShowWindow(main, SW_SHOW);
    TraceStartupPhase(startup_phase::kMainWindowShown);
  }
  // Neither the start nor the first song waits for the decoding module.
  SetTimer(kTimerDecoderLoad, kDecoderLoadMs);

  if (m_app.m_argc > 1) {
    m_pViews->SelectTreeEntry(DirectUIPath{0, -1, -1, QString()});
    m_pViews->SelectTreeEntry(DirectUIPath{1, 0, -1, QString()});
    OpenFiles(m_app.m_argv.mid(1));
    m_pViews->RunPlayCommand();
  }
  SetTimer(kTimerConnection, kConnectionMs);
  SetTimer(kTimerAutoUpdate, kAutoUpdateMs);
  HoldForTest();
  return TRUE;
}

void CMainDlg::HoldForTest() {
  // A user-interface thread that never comes back to its loop (a call that does not return),
  // from the main loop's start on, while the start-up work runs.
  if (!qEnvironmentVariableIsSet("SONVIA_TEST_HOLD_UI_THREAD")) return;
  QMetaObject::invokeMethod(
      &m_uiContext,
      [] {
        TraceA("test: the user-interface thread is held");
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
      },
      Qt::QueuedConnection);
}

void CMainDlg::OnMainWindowPainted() {
  if (m_bMainWindowPainted) return;
  m_bMainWindowPainted = true;
  // Its page views come as soon as the module has loaded.
  QMetaObject::invokeMethod(&m_uiContext, [this] { m_webViews.Start(); }, Qt::QueuedConnection);
}

void CMainDlg::InitSkin() { StartSkin(*CVTSkinEngine::GetInstance(), *CVTConf::GetInstance()); }

void CMainDlg::SettleIds() {
  CVTConf* conf = CVTConf::GetInstance();
  const RunIds ids = SettleMachineIds(*conf, SystemMachineFacts());
  m_strRunId = ids.strRunId;
  m_strClientIp = ids.strClientIp;
  m_strGatewayIp = ids.strGatewayIp;
  CVTServiceHost::SetRunIds(ids);
  CVTLog::GetInstance()->SetRunId(m_strRunId);
  StartServiceTask(service_task::kUploadLogFile);
  WriteClientIdFile(*conf);
}

void CMainDlg::RegisterShellChanges() {
  // The user's places rather than every drive: what other programs write in the system's
  // folders is no music of the user's.
  CVTConf* conf = CVTConf::GetInstance();
  QStringList watchedFolders;
  {
    std::lock_guard<std::recursive_mutex> guard(conf->m_lock);
    watchedFolders = conf->m_arrAutoScanPaths;
  }
  m_watchedFolders = watchedFolders;
  const WatchedPlaces places = CurrentWatchedPlaces(watchedFolders, m_scanHost.Drives());
  m_shellHandler.SetPlaces(places);
  m_pShellRelay = std::make_unique<CShellChangeRelay>(
      &m_uiContext, [this](const os::ShellChangeEvent& event) { OnShellChange(event); });
  m_nShellNotifyId = m_pShellRelay->Register(WatchEntries(places));
}

void CMainDlg::FollowWatchedFolders() {
  if (!m_pShellRelay || m_bExitStarted) return;
  CVTConf* conf = CVTConf::GetInstance();
  std::unique_lock<std::recursive_mutex> guard(conf->m_lock);
  const bool changed = conf->m_arrAutoScanPaths != m_watchedFolders;
  guard.unlock();
  if (changed) RegisterShellChanges();
}

void CMainDlg::OnShellChange(const os::ShellChangeEvent& event) {
  m_shellHandler.OnShellChange(event);
  // A drive plugged in later joins the places.
  if (event.event == os::SHCNE_DRIVEADD && !m_bExitStarted) RegisterShellChanges();
}

BOOL CMainDlg::PreTranslateMessage(MSG* pMsg) {
  // Neither key may end the program's main loop.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

void CMainDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  if ((nID & 0xFFF0) == kSysCommandAbout) {
    m_pViews->RunAboutBox();
    return;
  }
  CDialog::OnSysCommand(nID, lParam);
}

void CMainDlg::RestartTimer(UINT_PTR id, UINT elapseMs) {
  KillTimer(id);
  SetTimer(id, elapseMs);
}

void CMainDlg::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case kTimerMonitor: return MonitorPlayback();
    case kTimerTrim: return TrimWorkingSet();
    case kTimerConnection: return CheckConnection();
    case kTimerLogUpload: return StartServiceTask(service_task::kUploadLog);
    case kTimerLyrics: return CheckLyricsReady();
    case kTimerGroupsSync: return CheckGroupsSync();
    case kTimerCover: return CheckCover();
    case kTimerManualUpdate:
      KillTimer(kTimerManualUpdate);
      return StartServiceTask(service_task::kManualUpdateCheck);
    case kTimerAutoUpdate:
      KillTimer(kTimerAutoUpdate);
      return StartServiceTask(service_task::kAutoUpdateCheck);
    case kTimerSession:
      StartSessionThread();
      return;
    case kTimerDecoderLoad:
      KillTimer(kTimerDecoderLoad);
      if (m_pPlayCore) BASS_LoadDecoder();  // not once the exit has shut the engine down
      return;
    case kTimerExitWait:
      if (!m_scanFlags.m_bStartupDone) return;
      KillTimer(kTimerExitWait);
      m_bExitFinished = true;
      return EndDialog(IDCANCEL);
    default: return CDialog::OnTimer(nIDEvent);
  }
}

void CMainDlg::CheckConnection() {
  const BOOL online = os::InternetGetConnectedState(nullptr, 0) ? TRUE : FALSE;
  if (online == m_bOnline) return;
  m_bOnline = online;
  PostToViews(WM_VT_NET_STATE, 0, 0);
}

void CMainDlg::SendToViews(UINT message, WPARAM wParam, LPARAM lParam) {
  for (HWND view : m_arrViews) ::SendMessage(view, message, wParam, lParam);
}

void CMainDlg::PostToViews(UINT message, WPARAM wParam, LPARAM lParam) {
  for (HWND view : m_arrViews) ::PostMessage(view, message, wParam, lParam);
}

bool CMainDlg::IsExiting() const { return m_app.m_bExiting; }

void CMainDlg::StartServiceTask(int task) { ::StartServiceTask(task); }

void CMainDlg::SetControllerTimer(int id, int milliseconds) {
  SetTimer(static_cast<UINT_PTR>(id), static_cast<UINT>(milliseconds));
}

void CMainDlg::ReportUnsavedChanges(SaveFailure why) {
  if (m_bShutDown) return;
  CVTConf* conf = CVTConf::GetInstance();
  bool rescanned = false;
  {
    std::lock_guard<std::recursive_mutex> guard(conf->m_lock);
    rescanned = conf->m_nShowSearch != 0;
  }
  m_pViews->ShowMessageBox(TaskBoxOwner::MainView, UnsavedChangesText(why, rescanned), g_UIText.NoticeCaption.Str(),
                           TaskBoxButtons::Ok);
}

void CMainDlg::ReportNoOutputDevice() {
  if (m_bShutDown || IsExiting()) return;
  m_pViews->ShowMessageBox(TaskBoxOwner::MainView, g_UIText.DeviceInitFailed.Str(), g_UIText.NoticeCaption.Str(),
                           TaskBoxButtons::Ok);
}

void CMainDlg::ReportDataFileFindings() {
  const QString dataPath = CVTConf::GetInstance()->m_strDataPath;
  for (const CVTMediaData::DataFileFinding& finding : m_mediaData.DataFileFindings()) {
    // Once the user has chosen to exit, the findings still to tell wait for the next start.
    if (m_bShutDown || IsExiting()) return;
    const QString text = DataFileReportText(finding, dataPath);
    if (!text.isEmpty())
      m_pViews->ShowMessageBox(TaskBoxOwner::MainView, text, g_UIText.NoticeCaption.Str(), TaskBoxButtons::Ok);
  }
}

void CMainDlg::OnShowFirstSearch() {
  m_scanFlags.m_bBusy = true;
  m_pViews->RunFirstSearchDialog();
}

void CMainDlg::OnAddProgress(int state, IMedia* song, int datesStamped) {
  const HWND main = m_pViews->MainWindow();
  if (!main) return;
  if (state == kAddProgressDone) {
    ::PostMessage(main, WM_VT_ADD_PROGRESS, static_cast<WPARAM>(datesStamped), state);
    return;
  }
  const WPARAM wParam = state == kAddProgressSong ? reinterpret_cast<WPARAM>(song) : 0;
  ::SendMessage(main, WM_VT_ADD_PROGRESS, wParam, state);
}

void CMainDlg::SelectTreeItem(int group, const QString& name) { m_pViews->SelectTreeItemByName(group, name); }

void CMainDlg::ShowScanNotice(bool show) { m_pViews->ShowScanNotice(show); }

void CMainDlg::SetScanNoticeText(const QString& text) { m_pViews->SetScanNoticeText(text); }

LRESULT CMainDlg::OnShowFirstSearchMessage(WPARAM, LPARAM) {
  OnShowFirstSearch();
  return 0;
}

LRESULT CMainDlg::OnScanDoneMessage(WPARAM wParam, LPARAM) {
  OnScanDone(static_cast<int>(wParam));
  return 0;
}

void CMainDlg::ExitPlayer() {
  if (m_bExitStarted) return;
  m_bExitStarted = true;
  CVTLog::GetInstance()->AddLog(kMainWindowDialogId, kExitOperationCode, kOperationCommand, m_pCurMedia,
                                kExitControlId);
  for (HWND view : m_arrViews) ::ShowWindow(view, SW_HIDE);
  // The play index is kept for the next start while a song is still current.
  FollowPlayingSong();
  const int curMedia = m_pCurMedia ? m_nPlayIndex : -1;
  m_app.m_bExiting = true;
  CVTServiceHost::SetExiting(true);
  StopPlay();
  CVTConf* conf = CVTConf::GetInstance();
  {
    std::lock_guard<std::recursive_mutex> guard(conf->m_lock);
    conf->m_nCurMedia = curMedia;
    conf->m_treeSel = DirectUIPath{0, 0, -1, conf->m_treeSel.strName};
    conf->m_strNodeName = QString::fromUtf16(kNextStartNodeName);
    conf->SaveConfig();
  }
  m_pViews->RemoveTrayIcon();
  // The rest waits for the start-up work (timer 42) and then for the threads (Shutdown).
  SetTimer(kTimerExitWait, kExitWaitMs);
  // What the user had open when choosing to exit (a message box, a dialog, a page's dialog)
  // would keep the main loop from ending: it ends as cancelled. What the exit itself reports
  // still shows.
  win::EndModalsAbove(m_hWnd);
}

void CMainDlg::OnClose() {
  ExitPlayer();
  if (m_pPlayCore) {
    m_pPlayCore->Shutdown();
    m_pPlayCore = nullptr;
  }
  m_pShellRelay.reset();
  m_nShellNotifyId = 0;
}

void CMainDlg::Shutdown() {
  if (m_bShutDown) return;
  m_bShutDown = true;
  m_app.m_bExiting = true;
  CVTServiceHost::SetExiting(true);
  m_pCloseOnSignal.reset();
  m_pShellRelay.reset();
  // Sends to the windows return at once from here on, so no worker can wait for this thread.
  m_arrViews.clear();
  if (m_hWnd) DestroyWindow();
  win::RequestThreadsStop();
  CVTServiceHost::SetReport(nullptr);
  CVTServiceHost::SetTimers(nullptr);
  CVTTaskHost::SetReport(nullptr);
  CVTTaskHost::SetControllerWindow(nullptr);
  CVTServiceTasks::SetReport(nullptr);
  CUnsavedChanges::Instance().SetReport(nullptr);
  CStopSignals::NoteProgress();
  CVTServiceThreads::JoinAll();
  CStopSignals::NoteProgress();
  m_scanThreads.Join();
  m_libraryLoad.Join();
  CStopSignals::NoteProgress();
  CVTTaskHost::SetLibrary(nullptr);
  if (m_pPlayCore) {
    m_pPlayCore->Shutdown();
    m_pPlayCore = nullptr;
  }
  CStopSignals::NoteProgress();
  SetCurMedia(nullptr);
  m_pLyrics->Clear();
  CVTLog::GetInstance()->Flush();
  m_mediaData.SaveUnsavedSongs();
  m_mediaData.SaveUnsavedPlays();
  m_mediaData.RememberSongDrives();
  CVTConf::GetInstance()->CloseDatabases();
  CStopSignals::NoteFilesClosed();
}
