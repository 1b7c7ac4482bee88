#include "controller/CloseOnSignal.h"

#include "core/StartupTrace.h"
#include "core/Trace.h"
#include "platform/os/QueuedCall.h"
#include "platform/win/ModalScope.h"
#include "platform/win/WinUser.h"

#include <QObject>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// What the pipe carries: a stop signal, or the end of the run for the reading thread.
constexpr char kStopByte = 1;
constexpr char kQuitByte = 0;

// The write end of the pipe the handler wakes the reading thread with.
volatile std::sig_atomic_t g_wakeFd = -1;
// The stop signals: Ctrl-C, a stop, and the hang-up of the terminal the player was started from.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[std::size(kStopSignals)] {};

std::atomic<bool> g_stopRequested{false};
// Counts the steps the start-up and the exit have noted, and the user-interface thread's answers.
std::atomic<unsigned long> g_progress{0};
std::atomic<bool> g_filesClosed{false};
// Guards the window the stop goes to.
std::mutex g_lock;
CCloseOnSignal* g_target = nullptr;
QObject* g_targetReceiver = nullptr;
std::function<void()> g_targetAtOnce;

void OnStopSignal(int) {
  const int fd = g_wakeFd;
  if (fd < 0) return;
  const int savedErrno = errno;
  [[maybe_unused]] const ssize_t written = ::write(fd, &kStopByte, 1);  // a full pipe already wakes it
  errno = savedErrno;
}

// Hands the stop to the window's object on the user-interface thread. Holds g_lock.
void DeliverToTarget() {
  if (!g_target) return;
  if (g_targetAtOnce) g_targetAtOnce();
  CCloseOnSignal* target = g_target;
  os::QueueCall(g_targetReceiver, [target] { target->Close(); });
}

// Asks the user-interface thread to answer, when there is a window to ask through.
void AskUserInterfaceThread() {
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_targetReceiver) os::QueueCall(g_targetReceiver, [] { CStopSignals::NoteProgress(); });
}

[[noreturn]] void EndStalledExit() {
  TraceA("stop: the exit has not moved on for %d ms: the process ends here%s", CStopSignals::kExitStallMs,
         g_filesClosed ? " (its files are closed)" : "");
  std::_Exit(g_filesClosed ? 0 : CStopSignals::kStalledExitCode);
}

// True when a byte came before `timeoutMs` passed.
bool WaitForByte(int fd, int timeoutMs) {
  pollfd wait{fd, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&wait, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    return ready != 0;
  }
}

void ReadStops(int fd) {
  unsigned long seen = 0;
  for (;;) {
    if (g_stopRequested && !WaitForByte(fd, CStopSignals::kExitStallMs)) {
      const unsigned long progress = g_progress;
      if (progress == seen) EndStalledExit();
      seen = progress;
      AskUserInterfaceThread();
      continue;
    }
    char byte = kQuitByte;
    const ssize_t got = ::read(fd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || byte == kQuitByte) return;
    if (g_stopRequested) continue;  // the exit runs already
    {
      std::lock_guard<std::mutex> hold(g_lock);
      g_stopRequested = true;
      DeliverToTarget();
    }
    seen = g_progress;
    AskUserInterfaceThread();
  }
}

}  // namespace

CStopSignals::CStopSignals() {
  if (::pipe2(m_pipe, O_CLOEXEC) != 0) {
    m_pipe[0] = m_pipe[1] = -1;
    return;
  }
  // The handler never blocks; the thread does, in its read.
  ::fcntl(m_pipe[1], F_SETFL, ::fcntl(m_pipe[1], F_GETFL) | O_NONBLOCK);
  // The thread never takes the signals itself (it is made with them blocked): the system hands
  // a process's signal to any thread that does not block it, and a handler put off until the
  // thread's read returns, as the thread sanitizer puts it off, would wait for its own byte.
  sigset_t stops;
  sigset_t previousMask;
  sigemptyset(&stops);
  for (const int stop : kStopSignals) sigaddset(&stops, stop);
  ::pthread_sigmask(SIG_BLOCK, &stops, &previousMask);
  m_reader = std::thread(ReadStops, m_pipe[0]);
  ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
  ::pthread_setname_np(m_reader.native_handle(), kReaderThreadName);
  g_wakeFd = m_pipe[1];
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &action, &g_previous[i]);
  TraceStartupPhase(startup_phase::kStopSignalsTaken);
}

CStopSignals::~CStopSignals() {
  if (m_pipe[1] < 0) return;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &g_previous[i], nullptr);
  g_wakeFd = -1;
  // Blocking, so the quit byte gets in behind any stop bytes the thread has yet to read.
  ::fcntl(m_pipe[1], F_SETFL, ::fcntl(m_pipe[1], F_GETFL) & ~O_NONBLOCK);
  [[maybe_unused]] const ssize_t written = ::write(m_pipe[1], &kQuitByte, 1);
  m_reader.join();
  ::close(m_pipe[0]);
  ::close(m_pipe[1]);
}

bool CStopSignals::StopRequested() { return g_stopRequested; }

void CStopSignals::NoteProgress() { ++g_progress; }

void CStopSignals::NoteFilesClosed() {
  g_filesClosed = true;
  NoteProgress();
}

CCloseOnSignal::CCloseOnSignal(HWND window, std::function<void()> atOnce)
    : m_window(window), m_receiver(std::make_unique<QObject>()) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_target = this;
  g_targetReceiver = m_receiver.get();
  g_targetAtOnce = std::move(atOnce);
  // A stop that came during the start-up, before there was a window to close.
  if (g_stopRequested) DeliverToTarget();
}

CCloseOnSignal::~CCloseOnSignal() {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_target == this) {
      g_target = nullptr;
      g_targetReceiver = nullptr;
      g_targetAtOnce = nullptr;
    }
  }
  m_receiver.reset();
  if (m_cancelledModals) win::AllowModals();
}

void CCloseOnSignal::Close() {
  CStopSignals::NoteProgress();
  // A message box, menu, picker or dialog the user has open would keep the exit waiting in
  // its own loop: cancel them and close once the main loop is reached again.
  m_cancelledModals = true;
  const HWND window = m_window;
  win::CancelModalsAbove(window, [window] {
    if (window) ::PostMessage(window, WM_CLOSE, 0, 0);
  });
}
