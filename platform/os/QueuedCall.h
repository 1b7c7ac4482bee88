#pragma once
// Calls and events one thread queues to another thread's event loop, in an order a thread
// sanitizer build sees.
//
// Qt's queue orders a queued call or event after what the queuing thread did before it (the
// call's closure or the event's fields included), under a lock of Qt's own, which a thread
// sanitizer build does not see (Qt is not built with it). A queuing thread also holds
// QueuingOrder's lock while it queues, and what it queued takes that lock (AfterQueuing) on the
// receiving thread before it reads anything, so the order holds in a form the sanitizer sees
// too. The receiver waits at most until the queuing thread has finished queuing. The lock is
// recursive: Qt may drop what is being queued (its receiver is going) and destroy it on the spot.

#include <functional>
#include <mutex>

class QObject;

namespace os {

// Held while a call or an event for another thread is queued, and for nothing else.
[[nodiscard]] std::unique_lock<std::recursive_mutex> QueuingOrder();
// The first thing a queued call or event does on the receiving thread (its destruction too,
// when it is dropped unrun).
void AfterQueuing();
// Queues `call` to run on the thread of `context`; it is dropped if `context` goes first.
void QueueCall(QObject* context, std::function<void()> call);

}  // namespace os
