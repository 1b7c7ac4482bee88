#include "media/ScanHost.h"

#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// How often a waiting sender looks at the exiting flag.
constexpr auto kExitPoll = std::chrono::milliseconds(50);

// Qt's queue orders a queued call after what the queuing thread wrote before it (the call's own
// closure included), under a lock of Qt's own, which a thread sanitizer build does not see (Qt is
// not built with it). The queuing thread also holds this lock while it queues, and the call takes
// it before it reads anything, so the order holds in a form the sanitizer sees too. The call
// waits at most until the queuing thread has finished queuing.
std::mutex& QueuingLock() {
  static std::mutex lock;
  return lock;
}

void AfterQueuing() { std::lock_guard<std::mutex> ordered(QueuingLock()); }

struct PendingCall {
  enum State { kQueued, kRunning, kDone, kDropped };
  std::mutex lock;
  std::condition_variable changed;
  State state = kQueued;
};

}  // namespace

CScanHost::CScanHost(IScanController* controller, QObject* uiContext, ScanFlags& flags,
                     const std::atomic<bool>& exiting, IDriveInfo& drives)
    : m_controller(controller), m_uiContext(uiContext), m_flags(flags), m_exiting(exiting), m_drives(drives) {}

bool CScanHost::Send(std::function<void(IScanController&)> call) const {
  if (!m_controller || !m_uiContext) return false;
  if (QThread::currentThread() == m_uiContext->thread()) {
    call(*m_controller);
    return true;
  }
  auto pending = std::make_shared<PendingCall>();
  IScanController* controller = m_controller;
  std::unique_lock<std::mutex> queuing(QueuingLock());
  QMetaObject::invokeMethod(
      m_uiContext,
      [pending, controller, call = std::move(call)] {
        AfterQueuing();
        {
          std::lock_guard<std::mutex> guard(pending->lock);
          if (pending->state == PendingCall::kDropped) return;  // the sender gave up: its data is gone
          pending->state = PendingCall::kRunning;
        }
        call(*controller);
        {
          std::lock_guard<std::mutex> guard(pending->lock);
          pending->state = PendingCall::kDone;
        }
        pending->changed.notify_all();
      },
      Qt::QueuedConnection);
  queuing.unlock();
  std::unique_lock<std::mutex> wait(pending->lock);
  while (pending->state != PendingCall::kDone) {
    if (pending->state == PendingCall::kQueued && m_exiting.load()) {
      pending->state = PendingCall::kDropped;
      return false;
    }
    pending->changed.wait_for(wait, kExitPoll);
  }
  return true;
}

void CScanHost::Post(std::function<void(IScanController&)> call) const {
  if (!m_controller || !m_uiContext) return;
  IScanController* controller = m_controller;
  std::lock_guard<std::mutex> queuing(QueuingLock());
  QMetaObject::invokeMethod(
      m_uiContext,
      [controller, call = std::move(call)] {
        AfterQueuing();
        call(*controller);
      },
      Qt::QueuedConnection);
}
