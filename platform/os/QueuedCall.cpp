#include "platform/os/QueuedCall.h"

#include <QMetaObject>
#include <QObject>

namespace os {
namespace {

std::recursive_mutex& QueuingLock() {
  static std::recursive_mutex lock;
  return lock;
}

// The queued call's closure: taken over under the lock, read and destroyed after it on the
// receiving thread (the moved-from copy the queuing thread keeps owns nothing).
class QueuedCall {
 public:
  explicit QueuedCall(std::function<void()> call) : m_call(std::move(call)) {}
  QueuedCall(QueuedCall&& other) noexcept : m_call(std::move(other.m_call)), m_owned(other.m_owned) {
    other.m_owned = false;
  }
  QueuedCall(const QueuedCall&) = delete;
  QueuedCall& operator=(const QueuedCall&) = delete;
  QueuedCall& operator=(QueuedCall&&) = delete;
  ~QueuedCall() {
    if (m_owned) AfterQueuing();
  }
  void operator()() {
    AfterQueuing();
    m_call();
  }

 private:
  std::function<void()> m_call;
  bool m_owned = true;
};

}  // namespace

std::unique_lock<std::recursive_mutex> QueuingOrder() { return std::unique_lock<std::recursive_mutex>(QueuingLock()); }

void AfterQueuing() { std::lock_guard<std::recursive_mutex> ordered(QueuingLock()); }

void QueueCall(QObject* context, std::function<void()> call) {
  const std::unique_lock<std::recursive_mutex> ordered = QueuingOrder();
  QMetaObject::invokeMethod(context, QueuedCall(std::move(call)), Qt::QueuedConnection);
}

}  // namespace os
