#include "common/HeldLock.h"

#include <QFile>
#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

// The thread sleeps in the kernel: state 'S' or 'D' in its stat line (after the command name).
bool Sleeping(pid_t tid) {
  QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  const qsizetype end = line.lastIndexOf(')');
  if (end < 0 || end + 2 >= line.size()) return false;
  const char state = line[end + 2];
  return state == 'S' || state == 'D';
}

}  // namespace

bool ActionWaitsForLock(const std::function<void()>& acquire, const std::function<void()>& release,
                        const std::function<void()>& action, const std::function<void()>& whileHeld) {
  const pid_t self = gettid();
  std::atomic<bool> held{false};
  std::atomic<bool> done{false};
  bool waited = false;
  std::thread holder([&] {
    acquire();
    held = true;
    while (!done && !Sleeping(self)) std::this_thread::yield();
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
