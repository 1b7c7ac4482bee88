/*
 * Runs the player's controller with its real windows inside a temporary program folder. The
 * constructor prepares the folder and settings and registers a factory for the views; StartPlayer
 * then creates the controller, and the factory records the views it hands over. Main, Views and
 * AddSong therefore need a successful StartPlayer first and must not be used after StopPlayer.
 */
#include "MainWindowFixture.h"

#include "common/WidgetTestApp.h"
#include "controller/TestProgram.h"
#include "core/MD5Checksum.h"
#include "controller/ToneFile.h"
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

MainWindowTest::MainWindowTest() {
  SelectUIText(936);
  m_program = m_home.Path() + QStringLiteral("program/");
  QDir().mkpath(m_home.Path() + QStringLiteral("music"));
  PrepareTestProgram(m_program, true, QStringLiteral("main-window-test"), m_app);
  CVTConf* conf = CVTConf::GetInstance();
  // The configuration is a shared object, so these values are set for every test before the player
  // starts.
  conf->m_nSkin = 0;
  conf->m_nAppearanceStyle = 0;
  conf->m_nDlgState = 0;
  RegisterControllerViews([this](CMainDlg& controller) {
    auto views = std::make_unique<CPlayerViews>(controller);
    // The caller of the factory takes ownership; the fixture keeps a plain pointer, valid only as
    // long as those views exist.
    m_views = views.get();
    return views;
  });
}

MainWindowTest::~MainWindowTest() {
  // The player stops first, while the application object and the folders still exist. The factory
  // captures this fixture, so it is withdrawn before the fixture goes.
  StopPlayer();
  RegisterControllerViews(nullptr);
  os::SetProgramFolderOverride(QString());
}

void MainWindowTest::StartPlayer() {
  m_controller = StartTestController(m_app);
  ASSERT_NE(m_controller, nullptr);
  ASSERT_NE(m_views, nullptr);
  ASSERT_NE(Main().m_hWnd, nullptr);
  // Startup goes on after the controller exists, so events are pumped until its flag is set, for
  // 30 seconds at most.
  ASSERT_TRUE(PumpUntil([this] { return m_controller->m_scanFlags.m_bStartupDone.load(); }, 30000));
  // Discards what startup logged, so a test's first call returns only later entries.
  TakeLogEntries();
}

void MainWindowTest::StopPlayer() {
  StopTestController(m_controller);
  m_views = nullptr;
}

CVelotuneDlg& MainWindowTest::Main() const { return m_views->Main(); }

IMedia* MainWindowTest::AddSong(const QString& name, bool lasting) {
  const QString path = m_home.Path() + QStringLiteral("music/") + name + QStringLiteral(".mp3");
  const QString tone = lasting ? LastingToneFile() : ToneFile();
  // QFile::copy does not overwrite, so a name can be used only once per test.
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
    // Field 17 is read, so a line needs at least 18 tab-separated fields; shorter ones are
    // skipped.
    if (fields.size() > 17) entries.emplace_back(fields[4].toInt(), fields[17].toInt());
  }
  return entries;
}
