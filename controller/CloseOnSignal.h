#pragma once
// Ends the player the way closing its controller window does when the process is asked to
// stop (SIGINT, SIGTERM): the signal cancels every message box, menu, picker and dialog open
// above the window's modal loop and then posts WM_CLOSE to the window, so the exit runs in
// order on the user-interface thread instead of the process dying mid-write or waiting for
// the user. Modal services stay refused until the object goes. One object at a time; made
// and destroyed on the user-interface thread.

#include "platform/win/WinTypes.h"

#include <memory>

class QSocketNotifier;

class CCloseOnSignal {
 public:
  explicit CCloseOnSignal(HWND window);
  // Restores the signals' previous handling.
  ~CCloseOnSignal();
  CCloseOnSignal(const CCloseOnSignal&) = delete;
  CCloseOnSignal& operator=(const CCloseOnSignal&) = delete;

 private:
  HWND m_window;
  bool m_cancelledModals = false;
  int m_pipe[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> m_notifier;
};
