#pragma once
// The playback core around one test: a private home (the trace file lands there), the core
// reporting to a recorder's window, and what it posted.

#include "common/TestEnv.h"
#include "media/PlayCore.h"
#include "platform/win/MessageRecorder.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class PlayCoreTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The statuses posted so far, in order.
  std::vector<int> Statuses() const;
  // The percent of every status 1, in order.
  std::vector<int> BufferingShares() const;
  size_t CountOf(int status) const;
  // Runs events until `count` statuses `status` have arrived in total.
  bool WaitForStatus(int status, size_t count = 1);
  // Runs events until `done` holds; false after 20 s.
  static bool PumpUntil(const std::function<bool()>& done);
  // Waits until the worker that holds the play lock has ended, then runs the events it
  // posted. Only for a worker known to be past its registration (it has posted a status).
  void WaitForWorker();
  // The narrow trace file's text.
  QString Trace() const;

  ScopedTestHome m_home;
  win::test::MessageRecorder m_recorder;
  CVTPlayCore* m_core = nullptr;
};

QString ToQ(const std::string& text);
