// Calls a worker queues to the test's event loop: they run there, in their order, and read what
// the worker wrote before queuing them (under ThreadSanitizer, scripts/tsan.sh, that order is
// seen too); a call whose receiver goes first, or that has none, is dropped with its closure.

#include "platform/os/QueuedCall.h"

#include "SuiteApp.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(QueuedCall, RunsOnTheReceiversThreadInOrderAfterWhatTheWorkerWrote) {
  SuiteApp();
  QObject receiver;
  constexpr int kCalls = 3;
  int written[kCalls] = {};  // plain values: only the queue orders them before their reads
  std::vector<int> seen;
  std::vector<std::thread::id> ranOn;
  std::thread worker([&] {
    for (int i = 0; i < kCalls; ++i) {
      written[i] = 10 + i;
      os::QueueCall(&receiver, [&, i] {
        seen.push_back(written[i]);
        ranOn.push_back(std::this_thread::get_id());
      });
    }
  });
  while (seen.size() < kCalls) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_EQ(seen, (std::vector<int>{10, 11, 12}));
  EXPECT_EQ(ranOn, std::vector<std::thread::id>(kCalls, std::this_thread::get_id()));
}

TEST(QueuedCall, ACallWithoutItsReceiverIsDroppedWithItsClosure) {
  SuiteApp();
  auto receiver = std::make_unique<QObject>();
  const auto held = std::make_shared<int>(0);
  bool ran = false;
  std::thread worker([&] { os::QueueCall(receiver.get(), [&ran, held] { ran = true; }); });
  worker.join();
  EXPECT_EQ(held.use_count(), 2);  // queued with its closure
  receiver.reset();
  EXPECT_EQ(held.use_count(), 1);
  // Without a receiver Qt drops it on the spot, inside the queuing.
  os::QueueCall(nullptr, [&ran, held] { ran = true; });
  EXPECT_EQ(held.use_count(), 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}

}  // namespace
