#include "media/LibraryLock.h"

#include "core/Trace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

namespace {

using Clock = std::chrono::steady_clock;

// A threshold in milliseconds from the environment; negative when not set.
double ThresholdOf(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || !*value) return -1;
  char* end = nullptr;
  const double ms = std::strtod(value, &end);
  return end != value && ms >= 0 ? ms : -1;
}

double TraceThresholdMs() {
  static const double ms = ThresholdOf("SONVIA_LIBRARY_LOCK_TRACE");
  return ms;
}

double ProbePeriodMs() {
  static const double ms = ThresholdOf("SONVIA_LIBRARY_LOCK_PROBE");
  return ms;
}

bool OnUserInterfaceThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

CLibraryLock::CLibraryLock() {
  const double period = ProbePeriodMs();
  if (period <= 0 || TraceThresholdMs() < 0 || !OnUserInterfaceThread()) return;
  auto* timer = new QTimer;
  m_probe.reset(timer);
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(static_cast<int>(period));
  // Timed from its first run: the start-up's work before the event loop runs is no lateness.
  auto since = std::make_shared<QElapsedTimer>();
  QObject::connect(timer, &QTimer::timeout, timer, [this, since, period] {
    const double late = since->isValid() ? since->nsecsElapsed() / 1e6 - period : 0;
    if (late > TraceThresholdMs()) TraceA("user-interface thread: the library probe came %.1f ms late", late);
    lock();
    unlock();
    since->start();
  });
  timer->start();
}

CLibraryLock::~CLibraryLock() = default;

void CLibraryLock::lock() {
  if (m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
    m_mutex.lock();  // again, at once
    ++m_depth;
    return;
  }
  const bool userInterface = OnUserInterfaceThread();
  if (!userInterface) GiveWay();
  if (m_mutex.try_lock()) return Taken();
  const Clock::time_point start = Clock::now();
  if (userInterface) {
    std::lock_guard<std::mutex> turn(m_turnLock);
    m_userInterfaceWaits.store(true, std::memory_order_relaxed);
  }
  m_mutex.lock();
  if (userInterface) {
    {
      std::lock_guard<std::mutex> turn(m_turnLock);
      m_userInterfaceWaits.store(false, std::memory_order_relaxed);
    }
    m_turnTaken.notify_all();
    const double waited = MsSince(start);
    if (TraceThresholdMs() >= 0 && waited > TraceThresholdMs())
      TraceA("library lock: the user-interface thread waited %.1f ms; held %.1f ms by %s", waited, m_lastHoldMs,
             m_lastHolder);
  }
  Taken();
}

bool CLibraryLock::try_lock() {
  if (!m_mutex.try_lock()) return false;
  if (m_depth > 0 && m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id()) ++m_depth;
  else Taken();
  return true;
}

void CLibraryLock::LetUserInterfaceIn(std::chrono::milliseconds most) {
  std::unique_lock<std::mutex> turn(m_turnLock);
  m_turnTaken.wait_for(turn, most, [this] { return !m_userInterfaceWaits.load(std::memory_order_relaxed); });
}

void CLibraryLock::GiveWay() {
  if (!m_userInterfaceWaits.load(std::memory_order_relaxed)) return;
  std::unique_lock<std::mutex> turn(m_turnLock);
  m_turnTaken.wait(turn, [this] { return !m_userInterfaceWaits.load(std::memory_order_relaxed); });
}

void CLibraryLock::unlock() {
  if (--m_depth > 0) {
    m_mutex.unlock();
    return;
  }
  m_owner.store(std::thread::id(), std::memory_order_relaxed);
  if (TraceThresholdMs() < 0) {
    m_mutex.unlock();
    return;
  }
  // The last holder, for the next waiter's line; this thread's own line once the lock is free.
  m_lastHoldMs = MsSince(m_heldSince);
  if (OnUserInterfaceThread()) std::strcpy(m_lastHolder, "the UI thread");
  else pthread_getname_np(pthread_self(), m_lastHolder, sizeof m_lastHolder);
  const double held = m_lastHoldMs;
  char holder[sizeof m_lastHolder];
  std::memcpy(holder, m_lastHolder, sizeof holder);
  m_mutex.unlock();
  if (held > TraceThresholdMs()) TraceA("library lock: held %.1f ms by %s", held, holder);
}

void CLibraryLock::Taken() {
  m_depth = 1;
  m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  if (TraceThresholdMs() >= 0) m_heldSince = Clock::now();
}
