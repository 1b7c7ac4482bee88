#include "updater/NovaliftDlg.h"

#include "core/VTMessages.h"
#include "platform/os/Folders.h"
#include "updater/PlayerWindow.h"
#include "updater/UpdateMessages.h"
#include "updater/UpdaterProgram.h"

#include <QCoreApplication>
#include <QThread>
#include <cmath>
#include <limits>

namespace {

const QString kQuitQuestion = QStringLiteral(u"确定要退出升级吗?\n退出后下次可以继续。");
const QString kQuitCaption = QStringLiteral(u"退出升级");
const QString kButtonTexts[] = {QStringLiteral(u"开始"), QStringLiteral(u"取消"), QStringLiteral(u"完成")};

bool OnUserInterfaceThread() {
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

QString UpdaterResourcePath(int id) {
  return os::ProgramFolder() + QStringLiteral("resource/update/%1.png").arg(id);
}

int ProgressPercent(std::uint32_t part, std::uint32_t whole) {
  if (whole == 0) return 0;
  const double percent = static_cast<double>(part) / static_cast<double>(whole) * 100.0;
  return static_cast<int>(std::trunc(std::min(percent, 100.0)));
}

BEGIN_MESSAGE_MAP(CNovaliftDlg, CDialog)
  ON_BN_CLICKED(CNovaliftDlg::IDC_ACTION, &CNovaliftDlg::OnActionButton)
  ON_MESSAGE(WM_UPDATE_PROGRESS, &CNovaliftDlg::OnEngineProgress)
  ON_MESSAGE(WM_UPDATE_FINISHED, &CNovaliftDlg::OnEngineFinished)
  ON_MESSAGE(WM_UPDATE_LOG, &CNovaliftDlg::OnEngineLog)
  ON_MESSAGE(WM_UPDATE_NO_LIST, &CNovaliftDlg::OnListMissing)
  ON_MESSAGE(WM_UPDATE_ASK, &CNovaliftDlg::OnWorkerQuestion)
  ON_MESSAGE(WM_UPDATE_TRAY, &CNovaliftDlg::OnTrayNotify)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_SYSCOMMAND()
  ON_WM_QUERYDRAGICON()
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CNovaliftDlg::CNovaliftDlg(const QString& listUrl, CWnd* pParent)
    : CDialog(IDD, pParent), m_engine(*this), m_strListUrl(listUrl) {
  RegisterNovaliftTemplate();
  m_hIcon = static_cast<HICON>(::LoadImage(nullptr, UpdaterResourcePath(128), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  m_hPicture = static_cast<HBITMAP>(::LoadImage(nullptr, UpdaterResourcePath(131), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

CNovaliftDlg::~CNovaliftDlg() {
  // Once the worker has ended nobody asks this object anything; every wait of the worker ends
  // soon after the stop request.
  m_engine.Stop();
  m_engine.WaitForWorker(std::numeric_limits<int>::max());
  if (m_hIcon) ::DestroyIcon(m_hIcon);
  if (m_hPicture) ::DeleteObject(m_hPicture);
}

void CNovaliftDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LOG, m_listLog);
  DDX_Control(pDX, IDC_PROGRESS_FILE, m_progressFile);
  DDX_Control(pDX, IDC_PROGRESS_TOTAL, m_progressTotal);
}

BOOL CNovaliftDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  NOTIFYICONDATA tray;
  tray.hWnd = m_hWnd;
  tray.uID = kTrayIconId;
  tray.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  tray.uCallbackMessage = WM_UPDATE_TRAY;
  tray.hIcon = m_hIcon;
  tray.szTip = QStringLiteral(u"在线升级");
  Shell_NotifyIcon(NIM_ADD, &tray);
  SetButtonState(kReady);
  // The worker reports through the handle itself, never through this object.
  const HWND self = m_hWnd;
  m_engine.SetListUrl(m_strListUrl);
  m_engine.SetNotifyWindow([self](std::uint32_t message) { ::PostMessage(self, message, 0, 0); });
  m_questions.SetWake([self] { return ::PostMessage(self, WM_UPDATE_ASK, 0, 0) != FALSE; });
  m_progressFile.SetRange(0, 100);
  m_progressTotal.SetRange(0, 100);
  // The run starts at once, in the background.
  OnActionButton();
  return TRUE;
}

void CNovaliftDlg::OnActionButton() {
  switch (m_nState) {
    case kReady:
      ClearLog();
      m_engine.Reset();
      SetButtonState(kRunning);
      AddLogLine(QStringLiteral(u"当前版本为:%1").arg(m_engine.GetCurVersion()));
      // The list too is fetched by the worker: the window shows at once and can be left at
      // any time, however slowly the server answers.
      if (!m_engine.StartRun()) SetButtonState(kFinished);
      return;
    case kRunning:
      // The engine stops when this object goes.
      if (ConfirmQuit()) OnOK();
      return;
    default:
      OnOK();
      StartPlayer(m_engine.Folder());
      return;
  }
}

LRESULT CNovaliftDlg::OnEngineProgress(WPARAM, LPARAM) {
  m_progressFile.SetPos(ProgressPercent(m_engine.FileBytes(), m_engine.FileSize()));
  m_progressTotal.SetPos(ProgressPercent(m_engine.DoneBytes(), m_engine.TotalBytes()));
  return 0;
}

LRESULT CNovaliftDlg::OnEngineFinished(WPARAM, LPARAM) {
  NotifyPlayer();
  SetButtonState(kFinished);
  return 0;
}

LRESULT CNovaliftDlg::OnListMissing(WPARAM, LPARAM) {
  SetButtonState(kFinished);
  return 0;
}

LRESULT CNovaliftDlg::OnEngineLog(WPARAM, LPARAM) {
  AddLogLine(m_engine.TakeLogLine());
  return 0;
}

LRESULT CNovaliftDlg::OnWorkerQuestion(WPARAM, LPARAM) {
  m_questions.AnswerWaiting(
      [this](const QString& text, PromptButtons buttons) { return ShowBox(text, buttons, UpdaterBoxCaption()); });
  return 0;
}

LRESULT CNovaliftDlg::OnTrayNotify(WPARAM, LPARAM lParam) {
  if (static_cast<UINT>(lParam) == WM_LBUTTONDBLCLK) {
    ShowWindow(SW_SHOWNOACTIVATE);
    SetForegroundWindow();
  }
  return 0;
}

void CNovaliftDlg::OnClose() {
  // Once the files are in place the run only records and reports: nothing is left to ask about.
  if (m_nState == kRunning && !m_engine.Installed() && !ConfirmQuit()) return;
  m_engine.Stop();
  CDialog::OnClose();
}

void CNovaliftDlg::OnDestroy() {
  NOTIFYICONDATA tray;
  tray.hWnd = m_hWnd;
  tray.uID = kTrayIconId;
  Shell_NotifyIcon(NIM_DELETE, &tray);
  CDialog::OnDestroy();
}

HCURSOR CNovaliftDlg::OnQueryDragIcon() { return m_hIcon; }

void CNovaliftDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (lpDrawItemStruct->CtlType != ODT_STATIC || !m_hPicture) return CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  CDC picture;
  if (!picture.CreateCompatibleDC(dc)) return;
  BITMAP size {};
  ::GetObject(m_hPicture, sizeof size, &size);
  const HGDIOBJ previous = picture.SelectObject(m_hPicture);
  const RECT& area = lpDrawItemStruct->rcItem;
  dc->SetStretchBltMode(HALFTONE);
  dc->StretchBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, &picture, 0, 0, size.bmWidth,
                 size.bmHeight, SRCCOPY);
  picture.SelectObject(previous);
}

void CNovaliftDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  // Minimised, only the tray icon stays.
  if ((nID & 0xFFF0) == SC_MINIMIZE) {
    ShowWindow(SW_HIDE);
    return;
  }
  CDialog::OnSysCommand(nID, lParam);
}

PromptAnswer CNovaliftDlg::Ask(const QString& text, PromptButtons buttons) {
  if (OnUserInterfaceThread()) return ShowBox(text, buttons, UpdaterBoxCaption());
  return m_questions.Ask(text, buttons, [this] { return m_engine.StopRequested(); });
}

void CNovaliftDlg::AddLogLine(const QString& line) { m_listLog.InsertString(m_listLog.GetCount(), line); }

void CNovaliftDlg::ClearLog() { m_listLog.ResetContent(); }

void CNovaliftDlg::SetButtonState(int state) {
  m_nState = state;
  SetDlgItemText(IDC_ACTION, kButtonTexts[state]);
}

bool CNovaliftDlg::ConfirmQuit() {
  return ShowBox(kQuitQuestion, PromptButtons::YesNo, kQuitCaption) == PromptAnswer::Yes;
}

PromptAnswer CNovaliftDlg::ShowBox(const QString& text, PromptButtons buttons, const QString& caption) {
  switch (buttons) {
    case PromptButtons::Ok:
      ::MessageBox(m_hWnd, text, caption, MB_OK);
      return PromptAnswer::Ok;
    case PromptButtons::YesNo:
      return ::MessageBox(m_hWnd, text, caption, MB_YESNO) == IDYES ? PromptAnswer::Yes : PromptAnswer::No;
    case PromptButtons::RetryCancel:
      return ::MessageBox(m_hWnd, text, caption, MB_RETRYCANCEL) == IDRETRY ? PromptAnswer::Retry : PromptAnswer::Cancel;
  }
  return PromptAnswer::Cancel;
}

void CNovaliftDlg::NotifyPlayer() {
  const os::RemoteWindow player = FindPlayerWindow();
  if (!player.IsNull()) os::PostMessage(player, WM_VT_UPDATER_DONE, 0, 0);
}
