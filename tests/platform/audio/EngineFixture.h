#pragma once
// The engine around one test, and waiting for what it does.

#include "AudioFixtures.h"
#include "platform/audio/Bass.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

// How fast SDL's disk output takes its buffers: faster than real time, or as a sound card does.
enum class DiskPace { Fast, RealTime };

// Runs the engine on SDL's disk output. The output stays open while idle (by default: opened
// again, it would start the capture anew); with no idle close given, it closes as the player's
// does, by the engine's own. Finish frees the engine and returns every sample played.
class DiskOutput {
 public:
  explicit DiskOutput(DiskPace pace = DiskPace::Fast,
                      std::optional<unsigned> idleCloseMs = testaudio::kNeverIdleCloseMs);
  ~DiskOutput();
  bool Ready() const { return m_ready; }
  // The file the device writes, from its opening on.
  QString CapturePath() const { return m_folder.filePath(QStringLiteral("out.raw")); }
  testaudio::Samples Finish();

 private:
  QTemporaryDir m_folder;
  QByteArray m_savedDriver;
  DWORD m_savedIdleCloseMs = 0;
  bool m_ready = false;
  bool m_finished = false;
};

// The engine around one test, on the disk output.
class EngineTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_output.Ready()) << BASS_ErrorGetCode(); }
  void TearDown() override {
    m_output.Finish();
    BASS_PluginFree(0);
    BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 5000);
    BASS_SetConfig(BASS_CONFIG_NET_READTIMEOUT, 10000);
  }
  DiskOutput m_output;
};

// Polls `done` every 5 ms until it holds or `limit` passes; true when it held.
template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Plays `stream` from where it is until it ends; false when it did not end in time.
bool PlayToEnd(HSTREAM stream);
