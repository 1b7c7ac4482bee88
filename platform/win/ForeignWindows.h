#pragma once
// Windows of other processes. The layer that reaches them (the OS layer, over local sockets)
// registers a provider; the window functions hand it every handle this process did not make,
// so IsWindow, SendMessage, SendMessageTimeout, PostMessage, FindWindow and BringWindowToTop
// work on such windows as on local ones. This process's handles are multiples of 4; a
// provider's handles must have one of the two low bits set.
//
// Threads: the provider's functions are called from any thread and must be safe so; a send
// must give up within `timeoutMs` (INFINITE: within the provider's own limit).

#include <QString>

#include "platform/win/WinTypes.h"

namespace win {

class ForeignWindowProvider {
 public:
  virtual ~ForeignWindowProvider() = default;
  virtual BOOL IsWindow(HWND hwnd) = 0;
  // FALSE in *delivered when the peer could not be reached or did not answer in time.
  virtual LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                       bool* delivered) = 0;
  virtual BOOL Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // A top-level window of another process by class name and title (null strings match any).
  virtual HWND Find(const QString& className, const QString& title) = 0;
  virtual BOOL BringToTop(HWND hwnd) = 0;
};

// Installs the provider (null removes it); the caller keeps it alive while installed.
void SetForeignWindowProvider(ForeignWindowProvider* provider);
ForeignWindowProvider* InstalledForeignProvider();
// The provider for a handle this process did not make, or null.
ForeignWindowProvider* ForeignProviderFor(HWND hwnd);

}  // namespace win
