#pragma once
// What the user-interface thread has open modally: every message box, popup menu, file and
// folder picker, drag and modal loop (CWnd::RunModalLoop, so CDialog::DoModal and the
// program's main loop) runs inside a ModalScope, which knows how to end it as if the user
// cancelled it. A request to stop (a stop signal) cancels what is open above the program's
// main loop, so that the exit runs there, in order, whatever the user had open.
// User-interface thread only.

#include "platform/win/WinTypes.h"

#include <functional>

namespace win {

class ModalScope {
 public:
  // `cancel` ends what the scope runs as if the user cancelled it; `loopWindow` is the window
  // of a modal loop, null for the services.
  ModalScope(HWND loopWindow, std::function<void()> cancel);
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

  HWND LoopWindow() const { return m_loopWindow; }
  void Cancel() const {
    if (m_cancel) m_cancel();
  }

 private:
  HWND m_loopWindow;
  std::function<void()> m_cancel;
};

// Cancels, innermost first, everything open above the modal loop of `keep` (everything when
// `keep` runs none), and from now on every modal service and loop that starts answers as if
// cancelled at once, without showing anything, until AllowModals. `unwound` runs from the
// event loop once nothing is open above `keep`'s loop any more (their callers have had their
// answers).
void CancelModalsAbove(HWND keep, std::function<void()> unwound);
// Cancels, innermost first, everything open above the modal loop of `keep` (everything when
// `keep` runs none), and lets what opens later open as usual: the exit the user chose, whose
// own reports still show.
void EndModalsAbove(HWND keep);
// True after CancelModalsAbove, until AllowModals.
bool ModalsRefused();
void AllowModals();

}  // namespace win
