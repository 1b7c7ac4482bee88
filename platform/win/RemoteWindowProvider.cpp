// Handles for the windows of other processes, over the OS layer's remote windows.

#include <climits>
#include <map>
#include <mutex>

#include "platform/os/RemoteWindows.h"
#include "platform/win/ForeignWindows.h"
#include "platform/win/WindowRecord.h"

namespace win::detail {
namespace {

class RemoteWindowProvider final : public ForeignWindowProvider {
 public:
  BOOL IsWindow(HWND hwnd) override { return os::IsWindow(Lookup(hwnd)); }

  LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
               bool* delivered) override {
    const int bound = timeoutMs > DWORD(INT_MAX) ? os::kSendMessageTimeoutMs : int(timeoutMs);
    std::intptr_t result = 0;
    const bool answered = os::SendMessageTimeout(Lookup(hwnd), message, wParam, lParam, bound, &result);
    if (delivered) *delivered = answered;
    return result;
  }

  BOOL Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    return os::PostMessage(Lookup(hwnd), message, wParam, lParam);
  }

  HWND Find(const QString& className, const QString& title) override {
    // Worker threads do not see the window registry; this process's reachable windows first.
    if (HWND own = FindReachableWindow(className, title)) return own;
    // Other processes' windows are known by their titles only.
    if (!className.isNull() || title.isEmpty()) return nullptr;
    const os::RemoteWindow window = os::FindWindow(title);
    return window.IsNull() ? nullptr : HandleFor(window);
  }

  BOOL BringToTop(HWND hwnd) override { return os::BringWindowToTop(Lookup(hwnd)); }

 private:
  // One handle per window found, never reused; this process's handles are multiples of 4.
  HWND HandleFor(const os::RemoteWindow& window) {
    std::lock_guard lock(m_lock);
    auto [it, added] = m_handles.try_emplace(window.SocketPath(), nullptr);
    if (added) {
      it->second = reinterpret_cast<HWND>(m_next);
      m_windows.emplace(m_next, window);
      m_next += 4;
    }
    return it->second;
  }

  // A null window for a handle this provider never gave out.
  os::RemoteWindow Lookup(HWND hwnd) const {
    std::lock_guard lock(m_lock);
    const auto it = m_windows.find(reinterpret_cast<UINT_PTR>(hwnd));
    return it == m_windows.end() ? os::RemoteWindow() : it->second;
  }

  mutable std::mutex m_lock;
  std::map<QString, HWND> m_handles;
  std::map<UINT_PTR, os::RemoteWindow> m_windows;
  UINT_PTR m_next = 0x20001;  // clear of the small special handles (HWND_BOTTOM)
};

}  // namespace

ForeignWindowProvider& RemoteWindowProviderInstance() {
  static RemoteWindowProvider provider;
  return provider;
}

}  // namespace win::detail
