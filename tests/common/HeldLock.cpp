#include "common/HeldLock.h"

#include <QFile>
#include <QList>
#include <atomic>
#include <cstdint>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// The thread waits in the kernel on a futex word in [begin, end): its system call (the first
// number of /proc/.../syscall) is futex, and its first argument the word's address. A mutex
// waits so, on a word of its own.
bool WaitsOnFutexIn(pid_t tid, std::uintptr_t begin, std::uintptr_t end) {
  QFile file(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
  if (fields.size() < 2) return false;  // "running"
  bool isNumber = false, isAddress = false;
  const long call = fields[0].toLong(&isNumber);
  const std::uintptr_t word = static_cast<std::uintptr_t>(fields[1].toULongLong(&isAddress, 0));
  return isNumber && isAddress && call == SYS_futex && word >= begin && word < end;
}

}  // namespace

bool ActionWaitsForLock(const void* lock, std::size_t size, const std::function<void()>& acquire,
                        const std::function<void()>& release, const std::function<void()>& action,
                        const std::function<void()>& whileHeld) {
  const pid_t self = gettid();
  const auto begin = reinterpret_cast<std::uintptr_t>(lock);
  const std::uintptr_t end = begin + size;
  std::atomic<bool> held{false};
  std::atomic<bool> done{false};
  bool waited = false;
  std::thread holder([&] {
    acquire();
    held = true;
    while (!done && !WaitsOnFutexIn(self, begin, end)) std::this_thread::yield();
    waited = !done;
    if (whileHeld) whileHeld();
    release();
  });
  while (!held) std::this_thread::yield();
  action();
  done = true;
  holder.join();
  return waited;
}
