#include "MainWindowFixture.h"

#include "common/WidgetTestApp.h"
#include "core/MD5Checksum.h"
#include "core/controller/ToneFile.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTLog.h"
#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "platform/os/Folders.h"
#include "platform/win/MessageRecorder.h"
#include "platform/win/WinThread.h"
#include "windows/PlayerViews.h"
#include "windows/VelotuneDlg.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

[[maybe_unused]] const bool g_app = RegisterWidgetTestApp("test_windows_main");

QString SourceFolder(const QString& name) {
  return qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/") + name;
}

}  // namespace

MainWindowTest::MainWindowTest() {
  SelectUIText(936);
  m_program = m_home.Path() + QStringLiteral("program/");
  QDir().mkpath(m_program + QStringLiteral("data"));
  QDir().mkpath(m_home.Path() + QStringLiteral("music"));
  for (const QString& name : {QStringLiteral("tree.xml"), QStringLiteral("filtermap.xml")})
    WriteFileBytes(m_program + QStringLiteral("data/") + name, ReadFileBytes(SourceFolder(QStringLiteral("data/") + name)));
  // The committed skin and resources, as the build lays them out.
  for (const QString& folder : {QStringLiteral("skin"), QStringLiteral("resource")})
    QFile::link(SourceFolder(folder), m_program + folder);
  os::SetProgramFolderOverride(m_program);

  CVTConf* conf = CVTConf::GetInstance();
  conf->CloseDatabases();
  conf->InitFolders(m_program);
  conf->m_nSearch = 2;
  conf->m_nShowSearch = 0;
  conf->m_arrAutoScanPaths.clear();
  conf->m_nRollType = 1;
  conf->m_nVolume = 50;
  conf->m_nSkin = 0;
  conf->m_nAppearanceStyle = 0;
  conf->m_nDlgState = 0;
  conf->m_bLibraryReady = 1;
  conf->m_nCurMedia = -1;
  conf->m_strClientId = QStringLiteral("main-window-test");
  m_app.m_strAppPath = conf->m_strAppPath;
  RegisterControllerViews([this](CMainDlg& controller) {
    auto views = std::make_unique<CPlayerViews>(controller);
    m_views = views.get();
    return views;
  });
}

MainWindowTest::~MainWindowTest() {
  StopPlayer();
  RegisterControllerViews(nullptr);
  os::SetProgramFolderOverride(QString());
}

void MainWindowTest::StartPlayer() {
  m_app.m_argv = QStringList{QStringLiteral("sonviaplayer")};
  m_app.m_argc = 1;
  m_app.m_bExiting = false;
  win::test::ResetThreadsStop();
  m_controller = std::make_unique<CMainDlg>(m_app);
  ASSERT_TRUE(m_controller->Create(CMainDlg::IDD));
  ASSERT_NE(m_views, nullptr);
  ASSERT_NE(Main().m_hWnd, nullptr);
  ASSERT_TRUE(PumpUntil([this] { return m_controller->m_scanFlags.m_bStartupDone.load(); }, 30000));
  TakeLogEntries();
}

void MainWindowTest::StopPlayer() {
  if (!m_controller) return;
  m_controller->ExitPlayer();
  EXPECT_TRUE(PumpUntil([this] { return m_controller->ExitFinished(); }, 30000));
  m_controller.reset();
  m_views = nullptr;
}

CVelotuneDlg& MainWindowTest::Main() const { return m_views->Main(); }

IMedia* MainWindowTest::AddSong(const QString& name) {
  const QString path = m_home.Path() + QStringLiteral("music/") + name + QStringLiteral(".mp3");
  const QString tone = ToneFile();
  if (tone.isEmpty() || !QFile::copy(tone, path)) {
    ADD_FAILURE() << "no tone file";
    return nullptr;
  }
  Views().SelectTreeEntry(DirectUIPath{1, 0, -1, QString()});
  m_controller->OpenFiles({path});
  IMedia* song = m_controller->MediaData().FindMedia(SongKey(path), 0);
  EXPECT_NE(song, nullptr);
  return song;
}

std::vector<std::pair<int, int>> MainWindowTest::TakeLogEntries() {
  std::vector<std::pair<int, int>> entries;
  for (const QString& line : CVTLog::GetInstance()->TakeFront(100000)) {
    const QStringList fields = line.split(u'\t');
    if (fields.size() > 17) entries.emplace_back(fields[4].toInt(), fields[17].toInt());
  }
  return entries;
}
