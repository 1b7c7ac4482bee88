#include "TestProgram.h"

#include "common/TestEnv.h"
#include "common/WidgetTestApp.h"
#include "core/VTConf.h"
#include "controller/MainDlg.h"
#include "controller/VelotuneApp.h"
#include "NoDrives.h"
#include "platform/os/Folders.h"
#include "platform/win/MessageRecorder.h"
#include "platform/win/WinThread.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

void PrepareTestProgram(const QString& program, bool withSkin, const QString& clientId, CVelotuneApp& app) {
  const QString assets = qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/");
  QDir().mkpath(program + QStringLiteral("data"));
  for (const QString& name : {QStringLiteral("tree.xml"), QStringLiteral("filtermap.xml")})
    WriteFileBytes(program + QStringLiteral("data/") + name, ReadFileBytes(assets + QStringLiteral("data/") + name));
  if (withSkin) {
    for (const QString& folder : {QStringLiteral("skin"), QStringLiteral("resource")})
      QFile::link(assets + folder, program + folder);
  }
  os::SetProgramFolderOverride(program);
  UseNoDrives();

  // The configuration is one object for the whole run.
  CVTConf* conf = CVTConf::GetInstance();
  conf->CloseDatabases();
  conf->InitFolders(program);
  conf->m_nSearch = 2;
  conf->m_nShowSearch = 0;
  conf->m_arrAutoScanPaths.clear();
  conf->m_nRollType = 1;
  conf->m_nVolume = 50;
  conf->m_bLibraryReady = 1;
  conf->m_nCurMedia = -1;
  conf->m_strClientId = clientId;
  app.m_strAppPath = conf->m_strAppPath;
}

std::unique_ptr<CMainDlg> StartTestController(CVelotuneApp& app, const QStringList& files) {
  app.m_argv = QStringList{QStringLiteral("sonviaplayer")} + files;
  app.m_argc = static_cast<int>(app.m_argv.size());
  app.m_bExiting = false;
  win::test::ResetThreadsStop();  // the previous controller's exit asked every worker to stop
  auto controller = std::make_unique<CMainDlg>(app);
  if (!controller->Create(CMainDlg::IDD)) {
    ADD_FAILURE() << "the controller's window could not be made";
    return nullptr;
  }
  return controller;
}

void StopTestController(std::unique_ptr<CMainDlg>& controller) {
  if (!controller) return;
  controller->ExitPlayer();
  EXPECT_TRUE(PumpUntil([&] { return controller->ExitFinished(); }, 30000));
  controller.reset();
}
