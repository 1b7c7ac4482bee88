#pragma once
// Inside the window layer: a message travelling through Qt's event queue (posted, or sent
// from another thread), and what a thread waiting for a sent message's result holds.

#include <QEvent>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/win/WinStructs.h"

namespace win::detail {

// The waiting side of a message sent from another thread.
class SendState {
 public:
  // The handler's result, or a failure when the message was never handled.
  void Complete(LRESULT result, bool handled);
  // True when the handler ran within `timeoutMs` (INFINITE waits until it runs or the
  // threads are being shut down). A sender that gives up before the handler began withdraws
  // the message, so its parameters (often on the sender's stack) are never read later; once
  // the handler has begun, the sender waits for it to finish.
  bool Wait(DWORD timeoutMs, LRESULT* result);
  // Called by the receiving thread before it runs the handler: false when the sender has
  // already given up, and the message must be dropped.
  bool Begin();

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_started = false;
  bool m_withdrawn = false;
  bool m_complete = false;
  bool m_handled = false;
  LRESULT m_result = 0;
};

class MessageEvent : public QEvent {
 public:
  static QEvent::Type Type();
  MessageEvent(const MSG& msg, std::shared_ptr<SendState> send);
  // A sent message deleted unhandled (its window went away) releases its sender.
  ~MessageEvent() override;

  MSG msg;
  std::shared_ptr<SendState> send;  // null for a posted message
};

// Wakes every thread waiting in SendMessage and makes later cross-thread sends fail at once.
void AbandonCrossThreadSends();
void RestoreCrossThreadSends();

}  // namespace win::detail
