#include "ControllerFixture.h"
#include "ToneFile.h"

#include "common/WidgetTestApp.h"
#include "controller/TestProgram.h"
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

}  // namespace

ControllerTest::ControllerTest() {
  SelectUIText(936);
  m_program = m_home.Path() + QStringLiteral("program/");
  QDir().mkpath(MusicFolder());
  PrepareTestProgram(m_program, false, QStringLiteral("controller-test"), m_app);

  m_relay = std::make_unique<win::test::MessageRecorder>();
  RegisterControllerViews([this](CMainDlg& controller) {
    auto views = std::make_unique<RecordingViews>(controller, m_relay->Hwnd(), false);
    views->onMessageBox = [this](CMainDlg& owner, const QString& text) {
      if (m_onMessageBox) m_onMessageBox(owner, text);
    };
    m_views = views.get();
    return views;
  });
}

ControllerTest::~ControllerTest() {
  StopController();
  RegisterControllerViews(nullptr);
  m_relay.reset();
  os::SetProgramFolderOverride(QString());
}

void ControllerTest::StartController(const QStringList& files) {
  m_controller = StartTestController(m_app, files);
  ASSERT_NE(m_controller, nullptr);
}

void ControllerTest::StopController() {
  StopTestController(m_controller);
  m_views = nullptr;
}

QString ControllerTest::MakeSong(const QString& name) {
  const QString tone = ToneFile();
  const QString path = MusicFolder() + name + QStringLiteral(".mp3");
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
  return PumpUntil([&] { return StatusCount(2) >= count; }, timeoutMs);
}

QString ControllerTest::CurrentTitle() const {
  IMedia* current = m_controller ? m_controller->m_pCurMedia : nullptr;
  return current && current->GetRecord() ? current->GetRecord()->Song : QString();
}
