// Sending and posting messages, from the user-interface thread and from any other thread.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <atomic>
#include <chrono>
#include <set>

#include "platform/os/QueuedCall.h"
#include "platform/win/ForeignWindows.h"
#include "platform/win/MessageEvents.h"
#include "platform/win/WindowRecord.h"
#include "platform/win/WinUser.h"

namespace win::detail {
namespace {

std::atomic<bool> g_sendsAbandoned{false};
// Guards g_waiters, the condition variables of the sends now inside SendState::Wait, which
// AbandonCrossThreadSends notifies.
std::mutex g_waitersMutex;
std::set<std::condition_variable*> g_waiters;

// Sent messages overtake posted ones, as Win32 handles sent messages first.
constexpr int kSentPriority = Qt::HighEventPriority;

}  // namespace

void SendState::Complete(LRESULT result, bool handled) {
  {
    std::lock_guard lock(m_mutex);
    // The first outcome wins: the event's destructor completes the send as well, and must not
    // overwrite a real result.
    if (m_complete) return;
    m_complete = true;
    m_handled = handled;
    m_result = result;
  }
  m_done.notify_all();
}

// Blocks the sending thread until the send completes, the limit passes or sends are abandoned.
// Returns false, with *result set to 0, unless the send completed as handled.
bool SendState::Wait(DWORD timeoutMs, LRESULT* result) {
  {
    std::lock_guard lock(g_waitersMutex);
    g_waiters.insert(&m_done);
  }
  std::unique_lock lock(m_mutex);
  auto finished = [&] { return m_complete || g_sendsAbandoned.load(); };
  if (timeoutMs == INFINITE) {
    m_done.wait(lock, finished);
  } else {
    m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs), finished);
  }
  if (!m_complete) {
    // A send that has begun is waited out, whatever the limit: begun 90 ms into a limit of 100 ms
    // and running for 500 ms, it holds the sender until about 590 ms. One that has not begun is
    // withdrawn, and Begin then refuses it.
    if (m_started) m_done.wait(lock, [&] { return m_complete; });
    else m_withdrawn = true;
  }
  const bool handled = m_complete && m_handled;
  if (result) *result = handled ? m_result : 0;
  // Released first, so that the two mutexes are not held together. m_done must leave the set
  // before this state can be destroyed.
  lock.unlock();
  std::lock_guard waitersLock(g_waitersMutex);
  g_waiters.erase(&m_done);
  return handled;
}

// Runs under the same mutex as the withdrawal in Wait, so a send is either started or withdrawn,
// not both.
bool SendState::Begin() {
  std::lock_guard lock(m_mutex);
  if (m_withdrawn) return false;
  m_started = true;
  return true;
}

QEvent::Type MessageEvent::Type() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

MessageEvent::MessageEvent(const MSG& m, std::shared_ptr<SendState> s)
    : QEvent(Type()), msg(m), send(std::move(s)) {}

MessageEvent::~MessageEvent() {
  os::AfterQueuing();  // also when dropped unrun, as its window went
  // Releases a sender whose event is deleted without a result; after an earlier Complete it
  // changes nothing.
  if (send) send->Complete(0, false);
}

void AbandonCrossThreadSends() {
  g_sendsAbandoned = true;
  std::lock_guard lock(g_waitersMutex);
  for (std::condition_variable* waiter : g_waiters) waiter->notify_all();
}

void RestoreCrossThreadSends() { g_sendsAbandoned = false; }

namespace {

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The time keeps only the low 32 bits of the milliseconds, so it wraps about every 49.7 days.
  return MSG{hwnd, message, wParam, lParam,
             static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch()), POINT{0, 0}};
}

// A send from another thread: queued to the window's thread, waited for.
bool SendAcrossThreads(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                       LRESULT* result) {
  if (result) *result = 0;
  if (g_sendsAbandoned) return false;
  // Shared by the event and the sender, as either may finish first: a sender that timed out
  // returns while its event may still be queued.
  auto state = std::make_shared<SendState>();
  auto* event = new MessageEvent(MakeMsg(hwnd, message, wParam, lParam), state);
  if (!WindowRegistry::Instance().PostToWindow(hwnd, event, kSentPriority)) return false;
  return state->Wait(timeoutMs, result);
}

}  // namespace
}  // namespace win::detail

namespace win {
namespace {
std::atomic<ForeignWindowProvider*> g_foreign{nullptr};
}  // namespace

void SetForeignWindowProvider(ForeignWindowProvider* provider) { g_foreign = provider; }

ForeignWindowProvider* InstalledForeignProvider() { return g_foreign; }

// The low two bits decide: 0x1002 & 3 is 2, which selects the provider, while 0x1004 & 3 is 0,
// which gives null. A null handle also gives null, as does having no provider installed.
ForeignWindowProvider* ForeignProviderFor(HWND hwnd) {
  // Handles of this process are multiples of 4.
  return (reinterpret_cast<UINT_PTR>(hwnd) & 3) ? g_foreign.load() : nullptr;
}
}  // namespace win

using namespace win::detail;

BOOL IsWindow(HWND hwnd) {
  if (!hwnd) return FALSE;
  if (win::ForeignWindowProvider* foreign = win::ForeignProviderFor(hwnd)) return foreign->IsWindow(hwnd);
  return WindowRegistry::Instance().IsLive(hwnd);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return 0;
  if (win::ForeignWindowProvider* foreign = win::ForeignProviderFor(hwnd)) {
    bool delivered = false;
    return foreign->Send(hwnd, message, wParam, lParam, INFINITE, &delivered);
  }
  // The user-interface thread dispatches directly: queuing to itself and waiting would block the
  // thread that has to run the handler.
  if (OnUiThread()) return Dispatch(RecordOf(hwnd), message, wParam, lParam);
  LRESULT result = 0;
  SendAcrossThreads(hwnd, message, wParam, lParam, INFINITE, &result);
  return result;
}

// Returns 1 on delivery and puts the handler's answer in *result, so an answer of 0 can be told
// from a failed send, which the return value of SendMessage does not show.
LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT,
                           UINT timeoutMs, DWORD_PTR* result) {
  if (result) *result = 0;
  if (win::ForeignWindowProvider* foreign = win::ForeignProviderFor(hwnd)) {
    bool delivered = false;
    const LRESULT value = foreign->Send(hwnd, message, wParam, lParam, timeoutMs, &delivered);
    if (delivered && result) *result = static_cast<DWORD_PTR>(value);
    return delivered ? 1 : 0;
  }
  if (!IsWindow(hwnd)) return 0;
  LRESULT value = 0;
  // Here timeoutMs has no effect, as Dispatch runs within this call.
  if (OnUiThread()) {
    value = Dispatch(RecordOf(hwnd), message, wParam, lParam);
  } else if (!SendAcrossThreads(hwnd, message, wParam, lParam, timeoutMs, &value)) {
    return 0;
  }
  if (result) *result = static_cast<DWORD_PTR>(value);
  return 1;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return FALSE;
  if (win::ForeignWindowProvider* foreign = win::ForeignProviderFor(hwnd)) {
    return foreign->Post(hwnd, message, wParam, lParam);
  }
  // Carries no SendState, as nobody waits for it.
  auto* event = new MessageEvent(MakeMsg(hwnd, message, wParam, lParam), nullptr);
  return WindowRegistry::Instance().PostToWindow(hwnd, event, Qt::NormalEventPriority) ? TRUE
                                                                                        : FALSE;
}
