#pragma once
// Whether an operation takes a lock: another thread holds the lock while this thread runs the
// operation, and sees whether the operation waits for that lock (this thread waits in the kernel
// on a futex inside the lock object) or returns while the lock is still held. A wait for anything
// else (another lock, a condition, input or output) is not taken for it. No time is measured.

#include <cstddef>
#include <functional>
#include <mutex>

// Runs `action` on this thread while another thread holds the lock (`acquire`, `release` run
// on that thread); the lock's own memory is the `size` bytes at `lock`. Once this thread waits
// for the lock or the action has returned, `whileHeld` runs on the holding thread, then the
// lock goes. True when the action waited for the lock.
bool ActionWaitsForLock(const void* lock, std::size_t size, const std::function<void()>& acquire,
                        const std::function<void()>& release, const std::function<void()>& action,
                        const std::function<void()>& whileHeld = {});

template <class Lockable>
bool ActionWaitsFor(Lockable& lock, const std::function<void()>& action, const std::function<void()>& whileHeld = {}) {
  return ActionWaitsForLock(&lock, sizeof lock, [&lock] { lock.lock(); }, [&lock] { lock.unlock(); }, action, whileHeld);
}
