#pragma once
// Whether an operation takes a lock: another thread holds the lock while this thread runs the
// operation, and sees whether the operation waits for it (this thread sleeps in the kernel) or
// returns while the lock is still held. No time is measured.

#include <functional>
#include <mutex>

// Runs `action` on this thread while another thread holds the lock (`acquire`, `release` run
// on that thread). Once this thread sleeps or the action has returned, `whileHeld` runs on the
// holding thread, then the lock goes. True when the action waited for the lock.
bool ActionWaitsForLock(const std::function<void()>& acquire, const std::function<void()>& release,
                        const std::function<void()>& action, const std::function<void()>& whileHeld = {});

template <class Lockable>
bool ActionWaitsFor(Lockable& lock, const std::function<void()>& action, const std::function<void()>& whileHeld = {}) {
  return ActionWaitsForLock([&lock] { lock.lock(); }, [&lock] { lock.unlock(); }, action, whileHeld);
}
