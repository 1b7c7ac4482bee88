/*
 * Checks how a question asked on a worker thread reaches the window's thread and how its answer
 * comes back. Ask queues the question, calls the wake function and waits; AnswerWaiting, called on
 * the other thread, shows the question and releases the worker.
 */
#include "updater/UpdatePromptRelay.h"

#include <QStringList>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

TEST(PromptRelayTest, AWorkersQuestionIsAnsweredOnTheOtherThread) {
  UpdatePromptRelay relay;
  std::atomic<int> wakes {0};  // the posts to the window
  // True tells the relay that the wake-up was delivered.
  relay.SetWake([&] { return ++wakes > 0; });
  auto answer = std::async(std::launch::async, [&] {
    return relay.Ask(QStringLiteral("close?"), PromptButtons::YesNo, [] { return false; });
  });
  while (wakes == 0) std::this_thread::yield();
  QStringList shown;  // the question is queued before the window is woken
  relay.AnswerWaiting([&](const QString& text, PromptButtons) {
    shown.append(text);
    return PromptAnswer::Yes;
  });
  EXPECT_EQ(answer.get(), PromptAnswer::Yes);
  EXPECT_EQ(shown, QStringList {QStringLiteral("close?")});
}

TEST(PromptRelayTest, AStopEndsTheWaitAndTheQuestionIsNeverShown) {
  UpdatePromptRelay relay;
  std::atomic<bool> stop {false};
  std::atomic<int> wakes {0};
  relay.SetWake([&] { return ++wakes > 0; });
  auto answer = std::async(std::launch::async, [&] {
    return relay.Ask(QStringLiteral("retry?"), PromptButtons::RetryCancel, [&] { return stop.load(); });
  });
  while (wakes == 0) std::this_thread::yield();
  stop = true;
  // A stopped question gets its negative answer, here Cancel, though nobody answered it.
  EXPECT_EQ(answer.get(), PromptAnswer::Cancel);
  bool shown = false;
  relay.AnswerWaiting([&](const QString&, PromptButtons) {
    shown = true;
    return PromptAnswer::Retry;
  });
  EXPECT_FALSE(shown);
}

TEST(PromptRelayTest, WithoutAWindowTheNegativeAnswerComesAtOnce) {
  UpdatePromptRelay relay;
  // The stop check may be empty here, as Ask returns without waiting.
  EXPECT_EQ(relay.Ask(QStringLiteral("a"), PromptButtons::YesNo, {}), PromptAnswer::No);
  relay.SetWake([] { return false; });  // the window is gone
  // A box with only OK has no negative answer, so Ok comes back.
  EXPECT_EQ(relay.Ask(QStringLiteral("b"), PromptButtons::Ok, {}), PromptAnswer::Ok);
}
