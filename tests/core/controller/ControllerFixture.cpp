/*
 * Runs the real controller in a temporary program folder, with recording views in place of a
 * window. The constructor prepares the folders, the shared configuration and the factory for the
 * views; StartController then makes the controller, which gets its views from that factory.
 * Messages collect in a recorder, and the waiting helpers pump events until enough of them have
 * come. StopController must finish the exit before the recorder and the folders go away.
 */
#include "ControllerFixture.h"
#include "ToneFile.h"

#include "common/WidgetTestApp.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "platform/os/Folders.h"
#include "platform/win/WinThread.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

[[maybe_unused]] const bool g_app = RegisterWidgetTestApp("test_controller");

QString SourceAsset(const QString& name) {
  return qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/data/") + name;
}

}  // namespace

ControllerTest::ControllerTest() {
  SelectUIText(936);
  // The trailing slash is needed, because paths are made by plain joining.
  m_program = m_home.Path() + QStringLiteral("program/");
  QDir().mkpath(DataFolder());
  QDir().mkpath(MusicFolder());
  for (const QString& name : {QStringLiteral("tree.xml"), QStringLiteral("filtermap.xml")})
    WriteFileBytes(DataFolder() + name, ReadFileBytes(SourceAsset(name)));
  os::SetProgramFolderOverride(m_program);

  // The configuration is one object for the whole run: each test starts from known values.
  CVTConf* conf = CVTConf::GetInstance();
  // The databases may still be open from the test before, so they are closed before the folders
  // change under the shared object.
  conf->CloseDatabases();
  conf->InitFolders(m_program);
  conf->m_nSearch = 2;
  conf->m_nShowSearch = 0;
  conf->m_arrAutoScanPaths.clear();
  conf->m_nRollType = 1;
  conf->m_nVolume = 50;
  conf->m_bLibraryReady = 1;
  conf->m_nCurMedia = -1;
  conf->m_strClientId = QStringLiteral("controller-test");
  m_app.m_strAppPath = conf->m_strAppPath;

  m_relay = std::make_unique<win::test::MessageRecorder>();
  // The factory captures this fixture and keeps only a plain pointer to the views, which it hands
  // over. That pointer is good no longer than the controller, so StopController clears it.
  RegisterControllerViews([this](CMainDlg& controller) {
    auto views = std::make_unique<RecordingViews>(controller, m_relay->Hwnd(), false);
    m_views = views.get();
    return views;
  });
}

ControllerTest::~ControllerTest() {
  // The controller goes first, since its views use the recorder's window. The factory is taken
  // back next, because it refers to this fixture.
  StopController();
  RegisterControllerViews(nullptr);
  m_relay.reset();
  os::SetProgramFolderOverride(QString());
}

void ControllerTest::StartController(const QStringList& files) {
  m_app.m_argv = QStringList{QStringLiteral("sonviaplayer")} + files;
  m_app.m_argc = static_cast<int>(m_app.m_argv.size());
  m_app.m_bExiting = false;
  win::test::ResetThreadsStop();  // the previous controller's exit asked every worker to stop
  m_controller = std::make_unique<CMainDlg>(m_app);
  // A failed ASSERT leaves only this method, so the test body that called it goes on.
  ASSERT_TRUE(m_controller->Create(CMainDlg::IDD));
}

void ControllerTest::StopController() {
  if (!m_controller) return;
  // ExitPlayer only begins the exit, so events are pumped until it has finished, for at most 30
  // seconds. A timeout is reported as a failure and the clean-up still goes on.
  m_controller->ExitPlayer();
  EXPECT_TRUE(PumpUntil([this] { return m_controller->ExitFinished(); }, 30000));
  m_controller.reset();
  m_views = nullptr;
}

QString ControllerTest::MakeSong(const QString& name) {
  const QString tone = ToneFile();
  const QString path = MusicFolder() + name + QStringLiteral(".mp3");
  // QFile::copy does not overwrite, so a name used twice in one test fails here. The path is
  // returned in either case.
  if (tone.isEmpty() || !QFile::copy(tone, path)) ADD_FAILURE() << "no tone file for " << qPrintable(name);
  return path;
}

IMedia* ControllerTest::AddSong(const QString& path) {
  IMedia* song = m_controller->AddLocalFile(path, 0, 1);
  EXPECT_NE(song, nullptr) << qPrintable(path);
  return song;
}

size_t ControllerTest::StatusCount(WPARAM status) const {
  size_t count = 0;
  for (const auto& message : m_relay->Messages())
    if (message.message == WM_VT_PLAYSTATUS && message.wParam == status) ++count;
  return count;
}

bool ControllerTest::WaitForStarts(size_t count, int timeoutMs) {
  // Counts every start the recorder holds, not those since the call: to wait for a second start,
  // pass 2.
  return PumpUntil([&] { return StatusCount(2) >= count; }, timeoutMs);
}

QString ControllerTest::CurrentTitle() const {
  IMedia* current = m_controller ? m_controller->m_pCurMedia : nullptr;
  return current && current->GetRecord() ? current->GetRecord()->Song : QString();
}
