#pragma once
// Worker threads in the class library's shape, all of them tracked so that shut-down can ask
// them to stop and join them with a time limit.
//
//   auto* job = new Job{...};                       // the thread owns and frees it
//   if (!AfxBeginThread(JobThreadProc, job)) delete job;
//
// A worker polls win::ThreadsStopRequested() (besides its own exiting flag) in its loops and
// gives every blocking call a time-out. Once a stop is requested, a worker's SendMessage to
// a window returns 0 at once instead of waiting for the user-interface thread.
//
// Threads: everything here may be called from any thread.

#include "platform/win/WinCodes.h"

#include <cstddef>
#include <memory>

using AFX_THREADPROC = UINT (*)(LPVOID);

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr DWORD CREATE_SUSPENDED = 0x00000004;

namespace win::detail {
struct ThreadState;
}

class CWinThread {
 public:
  ~CWinThread();
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  // TRUE (the default): the object is deleted some time after its thread has ended, so a
  // caller may only test it for null or use it before the thread can have ended (a thread
  // started with CREATE_SUSPENDED). FALSE: the caller deletes it; the thread stays tracked.
  BOOL m_bAutoDelete = TRUE;
  DWORD m_nThreadID = 0;

  // Lets a thread created with CREATE_SUSPENDED run. Returns 1, or 0xFFFFFFFF when it ran.
  DWORD ResumeThread();
  // WAIT_OBJECT_0 once the thread function has returned, else WAIT_TIMEOUT.
  DWORD WaitForEnd(DWORD timeoutMs) const;
  // The thread function's result, once it has returned.
  UINT ExitCode() const;

 private:
  friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, void*);
  CWinThread() = default;
  std::shared_ptr<win::detail::ThreadState> m_state;
};

// Starts `proc(param)` on a new tracked thread. Returns null when no thread could be started;
// `param` is then untouched and still the caller's. Priority and stack size are the system's.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param,
                           int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD createFlags = 0, void* securityAttributes = nullptr);

namespace win {

// Asks every worker to stop (see above).
void RequestThreadsStop();
bool ThreadsStopRequested();
// Waits up to `timeoutMs` for every tracked thread to end, joins those that ended and returns
// how many still run. A thread never waits for itself.
size_t JoinThreads(DWORD timeoutMs);
size_t RunningThreadCount();

}  // namespace win

namespace win::test {
// Undoes RequestThreadsStop, for tests that exercise it.
void ResetThreadsStop();
}  // namespace win::test

void Sleep(DWORD milliseconds);
// Milliseconds since the system started, wrapping after 49.7 days.
DWORD GetTickCount();
DWORD GetCurrentThreadId();
