// This process's top-level windows as seen by other processes: an endpoint per titled window,
// and the filter of the messages taken from outside.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/os/RemoteWindows.h"
#include "platform/win/ForeignWindows.h"
#include "platform/win/RemoteWindowProvider.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowRecord.h"
#include "platform/win/WinUser.h"

namespace win::detail {
namespace {

// Class name and title are copies, so that a search from another thread need not touch the
// WindowRecord.
struct Reachable {
  QString className;
  QString title;
  std::unique_ptr<os::WindowEndpoint> endpoint;
};

// While this is false, title changes publish nothing.
std::atomic<bool> g_connected{false};
// Changed on the user-interface thread; read by other threads' FindWindow.
std::mutex g_reachableLock;
std::map<UINT_PTR, Reachable> g_reachable;

std::mutex g_filterLock;
// One filter for the whole process, not one per window; ChangeWindowMessageFilter changes it.
std::set<UINT> g_filter = {WM_NULL, WM_CLOSE};

bool Accepted(UINT message) {
  std::lock_guard lock(g_filterLock);
  return g_filter.count(message) != 0;
}

// Delivered as this process's own SendMessage and PostMessage do: the endpoint runs on the
// user-interface thread, so a send is a direct call and a post joins the window's queue.
os::RemoteWindowHandler HandlerFor(HWND hwnd) {
  // The handlers hold the window's handle, not its record, so they keep no pointer to a record
  // that may be gone.
  os::RemoteWindowHandler handler;
  handler.onMessage = [hwnd](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return std::intptr_t(::SendMessage(hwnd, message, wParam, lParam));
  };
  handler.onPost = [hwnd](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return ::PostMessage(hwnd, message, wParam, lParam) != FALSE;
  };
  handler.onBringToTop = [hwnd] { ::BringWindowToTop(hwnd); };
  // Asks the filter at each call, so a later change also applies to endpoints that already exist.
  handler.accepts = [](std::uint32_t message) { return Accepted(message); };
  return handler;
}

bool IsReachable(const WindowRecord* record) {
  return !(record->style & WS_CHILD) && !record->messageOnly && !record->destroying && !record->text.isEmpty();
}

}  // namespace

void RemoteWindowGone(HWND hwnd) {
  // Locals are destroyed in reverse order, so this must stay declared before the lock; swapped,
  // the endpoint would close with the mutex held.
  std::unique_ptr<os::WindowEndpoint> closing;  // closed after the lock is released
  std::lock_guard lock(g_reachableLock);
  const auto it = g_reachable.find(reinterpret_cast<UINT_PTR>(hwnd));
  if (it == g_reachable.end()) return;
  closing = std::move(it->second.endpoint);
  g_reachable.erase(it);
}

void RemoteTitleChanged(WindowRecord* record) {
  if (!g_connected || !record) return;
  if (!IsReachable(record)) {
    // Called before the lock below is taken: RemoteWindowGone locks the same mutex, which is not
    // recursive. A window whose title becomes empty is withdrawn this way.
    RemoteWindowGone(record->hwnd);
    return;
  }
  std::lock_guard lock(g_reachableLock);
  // Creates a blank entry for a window not yet known; the missing endpoint then marks it as new.
  Reachable& entry = g_reachable[reinterpret_cast<UINT_PTR>(record->hwnd)];
  if (!entry.endpoint) {
    entry.className = record->wndClass ? record->wndClass->info.lpszClassName : QString();
    entry.endpoint = std::make_unique<os::WindowEndpoint>(record->text, HandlerFor(record->hwnd));
  } else if (entry.title != record->text) {
    entry.endpoint->SetTitle(record->text);
  }
  entry.title = record->text;
}

// A null class name or title matches anything, while an empty title matches nothing, as entries
// always have one. Titles must agree in case, class names need not. Among several matches the
// lowest handle value wins, not the topmost window.
HWND FindReachableWindow(const QString& className, const QString& title) {
  std::lock_guard lock(g_reachableLock);
  for (const auto& [value, entry] : g_reachable) {
    if (!title.isNull() && entry.title != title) continue;
    if (!className.isNull() && entry.className.compare(className, Qt::CaseInsensitive) != 0) continue;
    return reinterpret_cast<HWND>(value);
  }
  return nullptr;
}

}  // namespace win::detail

namespace win {

void ConnectRemoteWindows() {
  // The thread is checked first, so a call from the wrong thread leaves the flag alone; the
  // exchange makes a repeated call do nothing.
  if (!detail::OnUiThread() || detail::g_connected.exchange(true)) return;
  SetForeignWindowProvider(&detail::RemoteWindowProviderInstance());
  // Publishes the windows that are already open. The flag must be set by now, or
  // RemoteTitleChanged would return at once.
  for (detail::WindowRecord* record : detail::WindowRegistry::Instance().Snapshot()) {
    detail::RemoteTitleChanged(record);
  }
}

void DisconnectRemoteWindows() {
  if (!detail::OnUiThread() || !detail::g_connected.exchange(false)) return;
  // Removed only if it is still ours, so that a provider installed since then stays.
  if (InstalledForeignProvider() == &detail::RemoteWindowProviderInstance()) SetForeignWindowProvider(nullptr);
  // Outside the block, so that the endpoints close when the function ends, after the lock is
  // released.
  std::map<UINT_PTR, detail::Reachable> closing;
  {
    std::lock_guard lock(detail::g_reachableLock);
    closing.swap(detail::g_reachable);
  }
}

}  // namespace win

BOOL ChangeWindowMessageFilter(UINT message, DWORD flag) {
  std::lock_guard lock(win::detail::g_filterLock);
  switch (flag) {
    case MSGFLT_ADD:
      win::detail::g_filter.insert(message);
      return TRUE;
    case MSGFLT_REMOVE:
      // Also TRUE when the message was not in the filter; the default ones can be removed too.
      win::detail::g_filter.erase(message);
      return TRUE;
  }
  return FALSE;
}
