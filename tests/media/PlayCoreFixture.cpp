#include "PlayCoreFixture.h"

#include "common/WidgetTestApp.h"
#include "core/Trace.h"
#include "core/VTMessages.h"

#include <algorithm>
#include <memory>

namespace {

// The recorder's window needs the application object for the whole suite.
[[maybe_unused]] const bool g_app = RegisterWidgetTestApp("test_media_play");

constexpr DWORD kWaitMs = 20000;

}  // namespace

QString ToQ(const std::string& text) { return QString::fromStdString(text); }

void PlayCoreTest::SetUp() {
  m_recorder.Only({WM_VT_PLAYSTATUS});
  m_core = CVTPlayCore::GetInstance();
  ASSERT_EQ(m_core->Init(m_recorder.Hwnd()), 1) << BASS_ErrorGetCode();
}

void PlayCoreTest::TearDown() {
  if (m_core) m_core->Shutdown();
  BASS_PluginFree(0);
  BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 5000);
  BASS_SetConfig(BASS_CONFIG_NET_READTIMEOUT, 10000);
}

std::vector<int> PlayCoreTest::Statuses() const {
  std::vector<int> statuses;
  for (const auto& message : m_recorder.Messages()) statuses.push_back(static_cast<int>(message.wParam));
  return statuses;
}

std::vector<int> PlayCoreTest::BufferingShares() const {
  std::vector<int> shares;
  for (const auto& message : m_recorder.Messages()) {
    if (message.wParam == 1) shares.push_back(static_cast<int>(message.lParam));
  }
  return shares;
}

size_t PlayCoreTest::CountOf(int status) const {
  const std::vector<int> statuses = Statuses();
  return static_cast<size_t>(std::count(statuses.begin(), statuses.end(), status));
}

bool PlayCoreTest::WaitForStatus(int status, size_t count) {
  return PumpUntil([&] { return CountOf(status) >= count; });
}

bool PlayCoreTest::PumpUntil(const std::function<bool()>& done) {
  return win::test::MessageRecorder::PumpUntil(done, kWaitMs);
}

void PlayCoreTest::WaitForWorker() {
  { std::lock_guard wait(g_playLock); }
  win::test::MessageRecorder::PumpUntil([] { return false; }, 50);
}

QString PlayCoreTest::Trace() const { return QString::fromUtf8(ReadFileBytes(TraceFilePathA())); }
