#pragma once
// A private home, the configuration pointed at a stand-in service on a free port, and a record
// of the failures the service calls report.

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

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The configuration with every value the header block reads cleared.
  static CVTConf& ClearedConf();
  QString MethodUrl() const { return CVTServiceHost::ServiceUrl(kMethodEndpointPath); }

  ScopedTestHome m_home;
  standin::StandinServer m_server;
  RecordingReport m_report;
};
