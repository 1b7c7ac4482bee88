#pragma once
// A private home, the configuration pointed at a stand-in service on a free port (its method
// endpoint and its log address), and records of the failures the service calls report and of
// the controller timers they stop and arm.

#include "common/TestEnv.h"
#include "core/VTConf.h"
#include "online/service/CVTServiceHost.h"
#include "StandinServer.h"

#include <gtest/gtest.h>
#include <mutex>
#include <utility>
#include <vector>

class RecordingReport : public IVTServiceReport {
 public:
  void PostServiceError(int failure, int kind) override;
  std::vector<std::pair<int, int>> Taken();

 private:
  std::mutex m_lock;
  std::vector<std::pair<int, int>> m_reports;
};

class RecordingTimers : public IVTControllerTimers {
 public:
  struct Call {
    bool bSet;  // false: killed
    unsigned id;
    unsigned elapseMs;
    bool operator==(const Call&) const = default;
  };
  void KillTimer(unsigned id) override;
  void SetTimer(unsigned id, unsigned elapseMs) override;
  std::vector<Call> Taken();

 private:
  std::mutex m_lock;
  std::vector<Call> m_calls;
};

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The configuration with every value the header block reads cleared.
  static CVTConf& ClearedConf();
  QString MethodUrl() const { return CVTServiceHost::ServiceUrl(kMethodEndpointPath); }
  // Points the service host and the log address at a port where nothing listens.
  void PointAtClosedPort();

  ScopedTestHome m_home;
  standin::StandinServer m_server;
  RecordingReport m_report;
  RecordingTimers m_timers;
};
