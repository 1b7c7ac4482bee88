// Worker threads: the heap record, tracking, stopping and joining.

#include <gtest/gtest.h>

#include <atomic>

#include "platform/win/WinThread.h"

namespace {

struct Job {
  // Borrowed: the flag must outlive the thread, while the record itself is deleted by RunJob.
  std::atomic<bool>* done;
  int value;
};

UINT RunJob(LPVOID param) {
  auto* job = static_cast<Job*>(param);  // the thread owns its record
  // Computed before the record is deleted, since the exit code comes from it.
  const UINT result = static_cast<UINT>(job->value * 2);
  *job->done = true;
  delete job;
  return result;
}

UINT WaitForStop(LPVOID param) {
  auto* started = static_cast<std::atomic<bool>*>(param);
  *started = true;
  while (!win::ThreadsStopRequested()) Sleep(5);
  return 0;
}

TEST(WorkerThread, RunsWithItsRecordAndIsJoined) {
  std::atomic<bool> done{false};
  // Starting suspended leaves time to turn off m_bAutoDelete before the thread can finish. The
  // test then owns the object, reads its exit code and deletes it.
  CWinThread* thread = AfxBeginThread(RunJob, new Job{&done, 21}, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  thread->m_bAutoDelete = FALSE;
  EXPECT_NE(thread->m_nThreadID, 0u);
  EXPECT_EQ(thread->WaitForEnd(20), static_cast<DWORD>(WAIT_TIMEOUT));  // held back
  // ResumeThread returns the previous suspend count.
  EXPECT_EQ(thread->ResumeThread(), 1u);
  EXPECT_EQ(thread->WaitForEnd(INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(done);
  EXPECT_EQ(thread->ExitCode(), 42u);
  delete thread;
  EXPECT_EQ(win::JoinThreads(5000), 0u);
}

TEST(WorkerThread, ShutDownAsksThreadsToStopAndJoinsWithinTheLimit) {
  std::atomic<bool> started{false};
  ASSERT_NE(AfxBeginThread(WaitForStop, &started), nullptr);
  while (!started) Sleep(1);
  EXPECT_EQ(win::RunningThreadCount(), 1u);
  EXPECT_EQ(win::JoinThreads(30), 1u);  // not stopped yet: the limit passes
  win::RequestThreadsStop();
  EXPECT_EQ(win::JoinThreads(5000), 0u);
  EXPECT_EQ(win::RunningThreadCount(), 0u);
  // The stop request is shared state; left set, it would end later waiting threads at once.
  win::test::ResetThreadsStop();
}

}  // namespace
