#include "media/ScanHost.h"

#include "platform/os/QueuedCall.h"

#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// How often a waiting sender looks at the exiting flag.
constexpr auto kExitPoll = std::chrono::milliseconds(50);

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
  os::QueueCall(m_uiContext, [pending, controller, call = std::move(call)] {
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
  });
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
  os::QueueCall(m_uiContext, [controller, call = std::move(call)] { call(*controller); });
}
