#include "controller/VelotuneApp.h"

#include "core/MachineIds.h"
#include "core/StartupTrace.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "controller/CloseOnSignal.h"
#include "controller/DesktopIdentity.h"
#include "controller/MainDlg.h"
#include "controller/Mp3Association.h"
#include "controller/SingleInstance.h"
#include "controller/StartupPreload.h"
#include "controller/WritableFolders.h"
#include "platform/os/Folders.h"
#include "platform/win/WindowClass.h"
#include "ui/WndShadow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

// The arguments as full paths, so that a running player (whose folder is another) and the
// library (which keys a song by its path) name the same files.
QStringList AbsoluteFileArguments(const QStringList& arguments) {
  QStringList paths;
  for (const QString& argument : arguments) paths << QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
  return paths;
}

}  // namespace

CVelotuneApp::CVelotuneApp() : CWinApp(QString()) {}

BOOL CVelotuneApp::InitInstance() {
  SetRegistryKey(QString::fromUtf16(kRegistryKey));
  SelectUIText(kUITextCodePage);

  const QString mutexName = QString::fromUtf16(kMutexName);
  const QStringList files = AbsoluteFileArguments(m_arguments);
  m_argv.clear();
  if (os::HANDLE running = os::OpenMutex(os::MUTEX_ALL_ACCESS, true, mutexName)) {
    os::CloseHandle(running);
    HandOverToRunningPlayer(files);
    return FALSE;
  }
  m_hMutex = os::CreateMutex(nullptr, true, mutexName);
  // Of two starts at the same moment only one gets the mutex; the other hands over.
  if (m_hMutex && os::GetLastError() == os::ERROR_ALREADY_EXISTS) {
    os::CloseHandle(m_hMutex);
    m_hMutex = nullptr;
    HandOverToRunningPlayer(files);
    return FALSE;
  }

  // Until the controller takes stops over, a stop ends what the start-up shows (the box of a
  // state it cannot write), and the start-up ends at its next step.
  std::optional<CCloseOnSignal> startupStop(std::in_place, nullptr, nullptr);
  const CStartupPreload preload;
  InitPaths();
  CStopSignals::NoteProgress();
  PresentOnDesktop(QCoreApplication::applicationFilePath(), m_strAppPath, kUITextCodePage == 936);
  const QString unwritable = FindUnwritableState(*CVTConf::GetInstance());
  if (!unwritable.isEmpty()) {
    ReportUnwritableState(unwritable, m_strAppPath);
    return FALSE;
  }
  const QString programPath = QCoreApplication::applicationFilePath();
  RegisterMp3Association(programPath, g_UIText.Mp3FileTypeName);
  m_argv = QStringList{programPath} + files;
  m_argc = static_cast<int>(m_argv.size());
  CWndShadow::RegisterShadowClass(AfxGetInstanceHandle());
  // Stopped before the controller: nothing has changed yet but what the start-up settled
  // (a new client id), which the next start keeps.
  if (CVTConf* conf = CVTConf::GetInstance(); CStopSignals::StopRequested()) {
    conf->SaveConfig();
    return FALSE;
  }

  startupStop.reset();
  {
    CMainDlg controller(*this);
    m_pMainWnd = &controller;
    controller.DoModal();
    m_pMainWnd = nullptr;
  }
  return FALSE;
}

void CVelotuneApp::InitPaths() {
  CVTConf* conf = CVTConf::GetInstance();
  conf->InitFolders(os::ProgramFolder());
  m_strAppPath = conf->m_strAppPath;
  conf->LoadConfig(conf->m_strDataPath);
  conf->LoadServerXml(conf->m_strDataPath + QStringLiteral("server.xml"));
  MakeClientIdIfEmpty(*conf, SystemMachineFacts());
  TraceStartupPhase(startup_phase::kConfigLoaded);
}

int CVelotuneApp::ExitInstance() {
  m_argv.clear();
  m_argc = 0;
  m_bExiting = true;
  return CWinApp::ExitInstance();
}
