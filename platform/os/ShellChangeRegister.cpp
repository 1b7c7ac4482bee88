/*
 * Keeps the running watchers in a table that owns them, keyed by id; g_registrationLock guards the
 * table and the id counter. Registering starts a watcher and then files it, and deregistering
 * takes it out and destroys it.
 */
#include "platform/os/ShellChange.h"

#include "platform/os/ShellChangeWatcher.h"

#include <map>
#include <memory>
#include <mutex>

namespace os {
namespace {

std::mutex g_registrationLock;
std::map<unsigned long, std::unique_ptr<ShellChangeWatcher>> g_registrations;
unsigned long g_nextId = 1;

}  // namespace

unsigned long SHChangeNotifyRegister(ShellChangeCallback callback, long events, const std::vector<ShellChangeEntry>& entries) {
  if (!callback || entries.empty()) return 0;
  auto watcher = std::make_unique<ShellChangeWatcher>(std::move(callback), events, entries);
  if (!watcher->Start()) return 0;
  // The watcher already runs here, so its callback may be called before the caller has the id.
  std::lock_guard lock(g_registrationLock);
  const unsigned long id = g_nextId++;
  g_registrations[id] = std::move(watcher);
  return id;
}

bool SHChangeNotifyDeregister(unsigned long id) {
  // Outlives the lock: joining under it would make other registrations and status queries wait for
  // a running callback.
  std::unique_ptr<ShellChangeWatcher> watcher;
  {
    std::lock_guard lock(g_registrationLock);
    const auto it = g_registrations.find(id);
    if (it == g_registrations.end()) return false;
    watcher = std::move(it->second);
    g_registrations.erase(it);
  }
  return true;  // the watcher's destructor stops and joins its thread here, outside the lock
}

bool SHChangeNotifyStatus(unsigned long id, ShellChangeStatus* status) {
  std::lock_guard lock(g_registrationLock);
  const auto it = g_registrations.find(id);
  if (it == g_registrations.end() || !status) return false;
  *status = it->second->Status();
  return true;
}

}  // namespace os
