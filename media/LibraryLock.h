#pragma once
// The library lock: a recursive mutex (BasicLockable, with try_lock) that the user-interface
// thread gets first, since that thread must never wait longer than a frame. While it waits,
// another thread that does not hold the lock waits until it has had it, so that it waits for the
// holder of the moment only, however many workers (a scan's readers, its groups) want the lock.
//
// With SONVIA_LIBRARY_LOCK_TRACE=<ms> in the environment (read once per process), every wait of
// the user-interface thread longer than <ms> is traced with the thread that held the lock last
// and how long it held it ("library lock: the user-interface thread waited 23.4 ms; held 22.9 ms
// by scan"), and so is every hold of any thread longer than <ms> ("library lock: held 30.1 ms by
// library load"). With SONVIA_LIBRARY_LOCK_PROBE=<ms> as well, a lock made on the user-interface
// thread also takes itself there every <ms> milliseconds, so that waits are seen even while the
// windows happen not to need the library; a probe's wait is traced like any other, and a probe
// that comes late is traced too ("user-interface thread: the library probe came 40.2 ms late").

#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class CLibraryLock {
 public:
  CLibraryLock();
  ~CLibraryLock();
  CLibraryLock(const CLibraryLock&) = delete;
  CLibraryLock& operator=(const CLibraryLock&) = delete;

  void lock();
  void unlock();
  bool try_lock();
  // Whether the user-interface thread waits for the lock now (a holder that works in steps
  // leaves it then). Any thread.
  bool UserInterfaceWaits() const { return m_userInterfaceWaits.load(std::memory_order_relaxed); }
  // For a thread that takes the lock again and again (a scan's groups), between two holds:
  // waits until the user-interface thread, when it waits for the lock, has had it, at most `most`.
  void LetUserInterfaceIn(std::chrono::milliseconds most);

 private:
  // The lock is this thread's now (not again).
  void Taken();
  // Waits while the user-interface thread waits for the lock.
  void GiveWay();

  std::recursive_mutex m_mutex;
  std::atomic<std::thread::id> m_owner{};
  std::atomic<bool> m_userInterfaceWaits{false};
  std::mutex m_turnLock;  // for the waits on m_userInterfaceWaits
  std::condition_variable m_turnTaken;
  // Known to the owner only (written and read under the mutex).
  int m_depth = 0;
  std::chrono::steady_clock::time_point m_heldSince;
  char m_lastHolder[16] = {};
  double m_lastHoldMs = 0;
  std::unique_ptr<QObject> m_probe;
};
