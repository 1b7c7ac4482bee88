#pragma once
// The worker threads of service tasks, song jobs and logs: started without waiting, as the
// callers need, yet tracked so that the exit can wait for them before what they use goes.
// Every operation is safe from any thread.

#include <functional>

class CVTServiceThreads {
 public:
  // Runs `job` on a new thread. An exception that leaves the job is traced and dropped.
  // False when no thread could be started: the job is then dropped unrun.
  static bool Start(std::function<void()> job);

  // Waits for every thread started so far, and for those that they start meanwhile. The exit
  // calls it after CVTServiceHost::SetExiting(true), which makes every request of those
  // threads end at once. Never from a thread started here (it would wait for itself).
  static void JoinAll();

  // Threads started and not yet joined (finished ones included until the next Start).
  static int Count();
};
