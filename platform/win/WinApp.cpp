#include "platform/win/WinApp.h"

#include "platform/win/CaretBlinkTimeout.h"

#include <QApplication>
#include <QFileInfo>

#include "platform/os/AppProfile.h"
#include "platform/win/RemoteWindowProvider.h"
#include "platform/win/WinThread.h"
#include "platform/win/WindowRecord.h"
#include "platform/win/WindowSystem.h"

namespace {
CWinApp* g_app = nullptr;
constexpr DWORD kThreadStopTimeoutMs = 10000;
}  // namespace

CWinApp::CWinApp(const QString& appName) : m_pszAppName(appName) { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

int CWinApp::ExitInstance() { return win::detail::QuitCode(); }

int CWinApp::Run() {
  if (!win::detail::QuitRequested()) QApplication::exec();
  win::detail::ClearQuitRequest();
  return ExitInstance();
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() {
  if (!g_app || !g_app->m_pMainWnd || !::IsWindow(g_app->m_pMainWnd->m_hWnd)) return nullptr;
  return g_app->m_pMainWnd;
}

QString AfxGetAppName() { return g_app ? g_app->m_pszAppName : QString(); }

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  // Skin pictures are blitted pixel for pixel at positions in pixels: any scale would move
  // the controls away from the pictures drawn for them.
  qunsetenv("QT_SCALE_FACTOR");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication qtApp(argc, argv);
  // A browser view draws into a texture, and a window holding one is composed through OpenGL
  // at each of its paints, whatever the paint changed. Where OpenGL draws on the processor that
  // costs more than a frame on a busy machine: the views draw with Qt Quick's software scene
  // graph instead, and the windows go to the screen as they are painted, the changed part only.
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && !win::OpenGLMayUseHardware())
    qputenv("QT_QUICK_BACKEND", "software");
  // The program's own loops decide when it ends, not its last window.
  QApplication::setQuitOnLastWindowClosed(false);
  const win::CaretBlinkTimeout caretBlink;
  if (app->m_pszAppName.isEmpty() && argc > 0) {
    app->m_pszAppName = QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName();
  }
  win::ConnectRemoteWindows();
  app->m_arguments = QApplication::arguments().mid(1);
  app->m_lpCmdLine = app->m_arguments.join(QLatin1Char(' '));
  const int exitCode = app->InitInstance() ? app->Run() : app->ExitInstance();
  win::detail::DestroyAllWindows();
  // What the windows handed over for deletion on their way out (tray icons) goes while the
  // application that made it still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  win::DisconnectRemoteWindows();
  win::RequestThreadsStop();
  win::JoinThreads(kThreadStopTimeoutMs);
  return exitCode;
}
