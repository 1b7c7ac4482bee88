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
  // threads are being shut down).
  bool Wait(DWORD timeoutMs, LRESULT* result);

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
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
