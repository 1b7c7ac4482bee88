#include "platform/win/WinThread.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win/MessageEvents.h"
#include "platform/win/WinCodes.h"

namespace win::detail {

struct ThreadState {
  std::thread thread;
  AFX_THREADPROC proc = nullptr;
  LPVOID param = nullptr;
  CWinThread* autoDeleteObject = nullptr;  // deleted when the thread is reaped
  bool released = false;                   // may run (CREATE_SUSPENDED holds it back)
  bool finished = false;
  UINT exitCode = 0;
  DWORD id = 0;
};

namespace {

class ThreadRegistry {
 public:
  static ThreadRegistry& Instance() {
    static ThreadRegistry registry;
    return registry;
  }

  ~ThreadRegistry() {
    // Program exit with workers still running: they cannot be joined, only let go.
    std::lock_guard lock(m_mutex);
    for (auto& state : m_threads) {
      if (state->thread.joinable()) {
        if (!state->finished) std::fprintf(stderr, "worker thread %u still running at exit\n", state->id);
        state->thread.detach();
      }
    }
  }

  std::mutex& Mutex() { return m_mutex; }
  std::condition_variable& Changed() { return m_changed; }

  void Add(std::shared_ptr<ThreadState> state) {
    Reap();
    std::lock_guard lock(m_mutex);
    m_threads.push_back(std::move(state));
  }

  // Joins the threads that have ended (never the calling one).
  void Reap() {
    std::vector<std::shared_ptr<ThreadState>> ended;
    {
      std::lock_guard lock(m_mutex);
      auto split = std::stable_partition(m_threads.begin(), m_threads.end(), [](const auto& s) {
        return !s->finished || s->thread.get_id() == std::this_thread::get_id();
      });
      ended.assign(split, m_threads.end());
      m_threads.erase(split, m_threads.end());
    }
    for (auto& state : ended) {
      if (state->thread.joinable()) state->thread.join();
      delete state->autoDeleteObject;
      state->autoDeleteObject = nullptr;
    }
  }

  size_t Running() {
    std::lock_guard lock(m_mutex);
    return static_cast<size_t>(std::count_if(m_threads.begin(), m_threads.end(),
                                             [](const auto& s) { return !s->finished; }));
  }

  size_t Join(DWORD timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    {
      std::unique_lock lock(m_mutex);
      m_changed.wait_until(lock, deadline, [this] {
        return std::all_of(m_threads.begin(), m_threads.end(), [](const auto& s) {
          return s->finished || s->thread.get_id() == std::this_thread::get_id();
        });
      });
    }
    Reap();
    return Running();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::shared_ptr<ThreadState>> m_threads;
};

std::atomic<bool> g_stopRequested{false};

DWORD CurrentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

void ThreadMain(std::shared_ptr<ThreadState> state) {
  ThreadRegistry& registry = ThreadRegistry::Instance();
  {
    std::unique_lock lock(registry.Mutex());
    state->id = CurrentThreadId();
    registry.Changed().notify_all();
    registry.Changed().wait(lock, [&] { return state->released; });
  }
  const UINT exitCode = state->proc(state->param);
  std::lock_guard lock(registry.Mutex());
  state->exitCode = exitCode;
  state->finished = true;
  registry.Changed().notify_all();
}

}  // namespace
}  // namespace win::detail

using win::detail::ThreadRegistry;
using win::detail::ThreadState;

CWinThread::~CWinThread() = default;

DWORD CWinThread::ResumeThread() {
  ThreadRegistry& registry = ThreadRegistry::Instance();
  std::lock_guard lock(registry.Mutex());
  if (m_state->released) return 0xFFFFFFFF;
  m_state->released = true;
  if (m_bAutoDelete) m_state->autoDeleteObject = this;
  registry.Changed().notify_all();
  return 1;
}

DWORD CWinThread::WaitForEnd(DWORD timeoutMs) const {
  ThreadRegistry& registry = ThreadRegistry::Instance();
  std::unique_lock lock(registry.Mutex());
  auto ended = [&] { return m_state->finished; };
  if (timeoutMs == INFINITE) {
    registry.Changed().wait(lock, ended);
  } else {
    registry.Changed().wait_for(lock, std::chrono::milliseconds(timeoutMs), ended);
  }
  return m_state->finished ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

UINT CWinThread::ExitCode() const {
  std::lock_guard lock(ThreadRegistry::Instance().Mutex());
  return m_state->exitCode;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int, UINT, DWORD createFlags,
                           void*) {
  if (!proc) return nullptr;
  auto state = std::make_shared<ThreadState>();
  state->proc = proc;
  state->param = param;
  auto* object = new CWinThread;
  object->m_state = state;
  const bool suspended = createFlags & CREATE_SUSPENDED;
  ThreadRegistry& registry = ThreadRegistry::Instance();
  try {
    state->thread = std::thread(win::detail::ThreadMain, state);
  } catch (const std::system_error&) {
    delete object;
    return nullptr;
  }
  {
    std::unique_lock lock(registry.Mutex());
    registry.Changed().wait(lock, [&] { return state->id != 0; });
    object->m_nThreadID = state->id;
    if (!suspended) {
      state->released = true;
      state->autoDeleteObject = object;  // m_bAutoDelete is TRUE until the caller can see it
      registry.Changed().notify_all();
    }
  }
  registry.Add(state);
  return object;
}

namespace win {

void RequestThreadsStop() {
  win::detail::g_stopRequested = true;
  win::detail::AbandonCrossThreadSends();
}

bool ThreadsStopRequested() { return win::detail::g_stopRequested; }

size_t JoinThreads(DWORD timeoutMs) { return ThreadRegistry::Instance().Join(timeoutMs); }

size_t RunningThreadCount() { return ThreadRegistry::Instance().Running(); }

}  // namespace win

void win::test::ResetThreadsStop() {
  win::detail::g_stopRequested = false;
  win::detail::RestoreCrossThreadSends();
}

void Sleep(DWORD milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<DWORD>(static_cast<unsigned long long>(now.tv_sec) * 1000ULL +
                            static_cast<unsigned long long>(now.tv_nsec) / 1000000ULL);
}

DWORD GetCurrentThreadId() { return win::detail::CurrentThreadId(); }
