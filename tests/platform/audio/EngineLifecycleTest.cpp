// The engine's start and end, the per-thread error code, plug-ins and settings.

#include "EngineFixture.h"
#include "platform/audio/Bass.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// Sets an environment variable for the scope of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name), m_saved(qgetenv(name)), m_was(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (m_was) qputenv(m_name, m_saved);
    else qunsetenv(m_name);
  }

 private:
  const char* m_name;
  QByteArray m_saved;
  bool m_was;
};

TEST(EngineLifecycle, InitStartsTheEngineOnceAndFreeEndsIt) {
  ASSERT_TRUE(BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
  EXPECT_FALSE(BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::ToneMp3().c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u);
  EXPECT_TRUE(BASS_Free());
  // Free took the stream with it; a second Free has nothing to end.
  EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_STOPPED));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  EXPECT_FALSE(BASS_Free());
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
  // And the engine starts again.
  ASSERT_TRUE(BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr));
  EXPECT_TRUE(BASS_Free());
}

TEST(EngineLifecycle, InitFailsWithoutAnOutputOrWithAnotherFormat) {
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_FALSE(BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DRIVER);
  }
  EXPECT_FALSE(BASS_Init(BASS_DEVICE_DEFAULT, 48000, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FORMAT);
  EXPECT_FALSE(BASS_Init(3, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
  // Without an engine nothing opens.
  EXPECT_EQ(BASS_StreamCreateFile(FALSE, testaudio::ToneMp3().c_str(), 0, 0, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
}

TEST(EngineLifecycle, ErrorCodesBelongToTheCallingThread) {
  ASSERT_TRUE(BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr));
  EXPECT_FALSE(BASS_ChannelPlay(12345, FALSE));
  std::thread other([] {
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
    EXPECT_FALSE(BASS_StreamCreateFile(FALSE, "/no/such/file.mp3", 0, 0, 0));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
  });
  other.join();
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  EXPECT_TRUE(BASS_Free());
}

TEST(EngineLifecycle, OnlyTheWmaPluginLoadsAndNoFileIsRead) {
  const HPLUGIN wma = BASS_PluginLoad("./plugins/basswma.dll", 0);
  EXPECT_NE(wma, 0u);
  EXPECT_EQ(BASS_PluginLoad("C:\\Program Files\\x\\BASSWMA.DLL", 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
  EXPECT_EQ(BASS_PluginLoad("./plugins/bassflac.dll", 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
  EXPECT_EQ(BASS_PluginLoad(nullptr, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
  EXPECT_FALSE(BASS_PluginFree(wma + 1000));
  EXPECT_TRUE(BASS_PluginFree(wma));
  EXPECT_NE(BASS_PluginLoad("basswma.dll", 0), 0u);
  EXPECT_TRUE(BASS_PluginFree(0));
}

TEST(EngineLifecycle, NetworkTimeoutsAreSettings) {
  EXPECT_TRUE(BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 1234));
  EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_NET_TIMEOUT), 1234u);
  EXPECT_FALSE(BASS_SetConfig(BASS_CONFIG_NET_READTIMEOUT, 0));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
  EXPECT_FALSE(BASS_SetConfig(999, 1));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
  EXPECT_TRUE(BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 5000));
}

}  // namespace
