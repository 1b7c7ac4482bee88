#include "PlayerRun.h"

#include "controller/MainDlg.h"
#include "controller/VelotuneApp.h"
#include "core/VTConf.h"
#include "platform/os/Folders.h"
#include "platform/os/ShellChange.h"
#include "windows/PlayerViews.h"
#include "windows/VelotuneDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

PlayerRun::PlayerRun(const QString& program, const QStringList& files) : m_app(std::make_unique<CVelotuneApp>()) {
  os::SetProgramFolderOverride(program);
  CVTConf* conf = CVTConf::GetInstance();
  conf->InitFolders(program);
  conf->LoadConfig(conf->m_strDataPath);
  conf->LoadServerXml(conf->m_strDataPath + QStringLiteral("server.xml"));
  m_app->m_strAppPath = conf->m_strAppPath;
  m_app->m_argv = QStringList{QStringLiteral("sonviaplayer")} + files;
  m_app->m_argc = static_cast<int>(m_app->m_argv.size());
  RegisterControllerViews([this](CMainDlg& controller) {
    auto made = std::make_unique<CPlayerViews>(controller);
    m_views = made.get();
    return made;
  });
  m_controller = std::make_unique<CMainDlg>(*m_app);
  if (!m_controller->Create(CMainDlg::IDD) || !m_views || !m_views->Main().m_hWnd) {
    m_views = nullptr;
    return;
  }
  // The watch of every drive reports the files that everybody on this machine creates (other
  // programs' test files included) and the player adds them: that work is not the player's own
  // playing, so the figures are taken without the watch.
  os::SHChangeNotifyDeregister(m_controller->m_nShellNotifyId);
}

PlayerRun::~PlayerRun() {
  if (m_controller) {
    m_controller->ExitPlayer();
    QElapsedTimer wait;
    wait.start();
    while (!m_controller->ExitFinished() && wait.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    m_controller.reset();
  }
  RegisterControllerViews(nullptr);
}

// A real event loop, which sleeps while nothing happens: a loop of processEvents calls would
// spin and be measured as the player's CPU.
void PumpFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool PumpUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() >= ms) return false;
    PumpFor(10);
  }
  return true;
}
