/*
 * Keeps a list of running threads, each with a flag that its job sets at the end. Start first
 * joins the flagged ones and then adds a new one; JoinAll empties the list in batches until
 * nothing is left. One mutex guards the list, and JoinAll must run before the list is destroyed,
 * since destroying a joinable std::thread ends the process.
 */
#include "online/service/ServiceThreads.h"

#include "core/Trace.h"

#include <atomic>
#include <exception>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct TrackedThread {
  std::thread thread;
  // Shared by the list entry and the thread, which sets it as its last step.
  std::shared_ptr<std::atomic<bool>> finished;
};

std::mutex g_lock;
std::list<TrackedThread> g_threads;

// Joins the threads that have ended, so that the list does not grow over a long run.
void JoinFinished() {
  for (auto it = g_threads.begin(); it != g_threads.end();) {
    if (!it->finished->load()) {
      ++it;
      continue;
    }
    // Waits only briefly, as the job is already over. A job that calls Start has not set its flag,
    // so it never joins itself here.
    it->thread.join();
    it = g_threads.erase(it);
  }
}

// An exception that left the thread's function would call std::terminate.
void RunJob(const std::function<void()>& job) {
  try {
    job();
  } catch (const std::exception& error) {
    TraceA("service thread: %s", error.what());
  } catch (...) {
    TraceA("service thread: unknown exception");
  }
}

}  // namespace

bool CVTServiceThreads::Start(std::function<void()> job) {
  // Held until the thread object is stored, so JoinAll cannot take an entry that has no thread
  // yet.
  std::lock_guard<std::mutex> hold(g_lock);
  JoinFinished();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  // The entry exists before the thread, so a running thread is always tracked.
  TrackedThread& tracked = g_threads.emplace_back(TrackedThread {std::thread(), finished});
  try {
    tracked.thread = std::thread([job = std::move(job), finished] {
      RunJob(job);
      finished->store(true);
    });
  } catch (const std::system_error& error) {
    // Removes exactly the entry added above, as the lock kept others from appending.
    g_threads.pop_back();
    TraceA("service thread not started: %s", error.what());
    return false;
  }
  return true;
}

void CVTServiceThreads::JoinAll() {
  for (;;) {
    std::list<TrackedThread> batch;
    {
      std::lock_guard<std::mutex> hold(g_lock);
      batch.swap(g_threads);
    }
    if (batch.empty()) return;
    // Joined without the lock, so a running job can still call Start; the thread it adds is taken
    // by the next pass.
    for (TrackedThread& tracked : batch) tracked.thread.join();
  }
}

int CVTServiceThreads::Count() {
  std::lock_guard<std::mutex> hold(g_lock);
  return static_cast<int>(g_threads.size());
}
