/*
 * Hooks into a window's record, stores the messages reported there and answers questions from that
 * list. Attach registers the object among the record's hooks, OnMessage filters and appends, and
 * Sequence, Count and Last read the list in arrival order. WaitFor turns a count into a condition
 * that PumpUntil checks between runs of the event loop.
 */
#include "platform/win/MessageRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "platform/win/Wnd.h"

namespace win::test {

MessageRecorder::MessageRecorder() {
  m_ownWindow = new CWnd;
  if (m_ownWindow->CreateEx(0, QString(), QStringLiteral("MessageRecorder"), WS_POPUP, 0, 0, 0, 0,
                            HWND_MESSAGE, 0)) {
    Attach(m_ownWindow->m_hWnd);
  }
}

MessageRecorder::MessageRecorder(HWND hwnd) { Attach(hwnd); }

MessageRecorder::~MessageRecorder() {
  // The hook list holds a plain pointer to this object, so it must come out before the object
  // goes, and before the window is deleted below, so that no teardown message reaches it.
  if (win::detail::WindowRecord* record = win::detail::RecordOf(m_hwnd)) {
    auto& hooks = record->hooks;
    win::detail::MessageHook* self = this;
    hooks.erase(std::remove(hooks.begin(), hooks.end(), self), hooks.end());
  }
  delete m_ownWindow;  // destroys its window
}

void MessageRecorder::Attach(HWND hwnd) {
  win::detail::WindowRecord* record = win::detail::RecordOf(hwnd);
  // Without a record m_hwnd stays null and nothing is recorded.
  if (!record) return;
  m_hwnd = hwnd;
  record->hooks.push_back(this);
}

void MessageRecorder::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool posted) {
  if (!m_only.empty() && !m_only.count(message)) return;
  m_messages.push_back(RecordedMessage{hwnd, message, wParam, lParam, posted});
}

void MessageRecorder::OnWindowGone(HWND) { m_gone = true; }

std::vector<UINT> MessageRecorder::Sequence() const {
  std::vector<UINT> sequence;
  for (const RecordedMessage& m : m_messages) sequence.push_back(m.message);
  return sequence;
}

size_t MessageRecorder::Count(UINT message) const {
  return static_cast<size_t>(std::count_if(m_messages.begin(), m_messages.end(),
                                           [&](const RecordedMessage& m) { return m.message == message; }));
}

std::optional<RecordedMessage> MessageRecorder::Last(UINT message) const {
  for (auto it = m_messages.rbegin(); it != m_messages.rend(); ++it) {
    if (it->message == message) return *it;
  }
  return std::nullopt;
}

bool MessageRecorder::WaitFor(UINT message, DWORD timeoutMs, size_t count) {
  // Messages recorded earlier count too: with one already in the list, a count of 2 needs just one
  // more.
  return PumpUntil([&] { return Count(message) >= count; }, timeoutMs);
}

bool MessageRecorder::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  QTimer tick;  // wakes the waiting loop, so that the time limit is seen
  tick.start(10);
  while (!done()) {
    // The condition is tested first, so a zero limit still succeeds when it already holds.
    if (clock.elapsed() >= static_cast<qint64>(timeoutMs)) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace win::test
