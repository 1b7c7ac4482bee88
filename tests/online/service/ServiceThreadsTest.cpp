#include "ServiceTestEnv.h"

#include "core/Trace.h"
#include "core/VTLog.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/CVTTaskWorker.h"
#include "online/service/PlayBufferLog.h"
#include "online/service/ServiceThreads.h"

#include <atomic>
#include <chrono>

namespace {

using namespace std::chrono_literals;
using ServiceThreadsTest = ServiceTest;

}  // namespace

TEST_F(ServiceThreadsTest, JoinAllWaitsForThreadsAndTheThreadsTheyStart) {
  std::atomic<int> finished {0};
  ASSERT_TRUE(CVTServiceThreads::Start([&] {
    CVTServiceThreads::Start([&] { ++finished; });
    ++finished;
  }));
  ASSERT_TRUE(CVTServiceThreads::Start([] { throw std::runtime_error("dropped"); }));
  CVTServiceThreads::JoinAll();
  EXPECT_EQ(finished.load(), 2);
  EXPECT_EQ(CVTServiceThreads::Count(), 0);
}

// The exit sets the exiting flag and then waits for the log threads: a log address that never
// answers must not hold it up, and operation lines whose upload was cut off stay for the file.
TEST_F(ServiceThreadsTest, ExitEndsLogUploadsWhileTheLogAddressDoesNotAnswer) {
  m_server.SetFault(standin::kLogPath, standin::Fault::Delay(600000));
  CVTLog& log = *CVTLog::GetInstance();
  for (int i = 0; i < 3; ++i) log.AddLog(100, 965, kOperationCommand, static_cast<const OperationSong*>(nullptr), i);

  ASSERT_TRUE(CVTServiceThreads::Start([] { CVTServiceClient::SendOperationLog(); }));
  ASSERT_TRUE(StartBufferLogThread(PlayBufferLog()));
  ASSERT_TRUE(m_server.WaitForRequests(2, 20s));

  CVTServiceHost::SetExiting(true);
  CVTServiceThreads::JoinAll();
  EXPECT_EQ(log.QueuedCount(), 3);
  // The posts were cut off, not left to run into their time-out.
  EXPECT_FALSE(ReadFileBytes(TraceFilePathW()).contains("timeout"));
}
