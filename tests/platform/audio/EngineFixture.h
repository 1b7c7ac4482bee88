#pragma once
// The engine around one test, and waiting for what it does.

#include "AudioFixtures.h"
#include "platform/audio/Bass.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

// Runs the engine on SDL's disk output, faster than real time. Finish frees the engine and
// returns every sample played.
class DiskOutput {
 public:
  DiskOutput();
  ~DiskOutput();
  bool Ready() const { return m_ready; }
  testaudio::Samples Finish();

 private:
  QTemporaryDir m_folder;
  QByteArray m_savedDriver;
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
