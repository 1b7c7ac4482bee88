#include "platform/win/ModalScope.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace win {

namespace {

std::vector<ModalScope*> g_open;  // outermost first
bool g_refused = false;
HWND g_keep = nullptr;
std::function<void()> g_unwound;  // waits for what is open above g_keep's loop to end

// The first scope above the loop of `keep` (all of them when it runs none).
std::vector<ModalScope*>::const_iterator FirstAbove(HWND keep) {
  const auto base = std::find_if(g_open.begin(), g_open.end(),
                                 [keep](const ModalScope* s) { return keep && s->LoopWindow() == keep; });
  return base == g_open.end() ? g_open.begin() : base + 1;
}

void RunUnwoundWhenDone() {
  if (!g_unwound || FirstAbove(g_keep) != g_open.end()) return;
  // From the event loop: the caller of what ended has its answer first.
  QTimer::singleShot(0, QCoreApplication::instance(), std::move(g_unwound));
  g_unwound = nullptr;
}

}  // namespace

ModalScope::ModalScope(HWND loopWindow, std::function<void()> cancel)
    : m_loopWindow(loopWindow), m_cancel(std::move(cancel)) {
  g_open.push_back(this);
}

ModalScope::~ModalScope() {
  std::erase(g_open, this);
  RunUnwoundWhenDone();
}

void EndModalsAbove(HWND keep) {
  const std::vector<ModalScope*> above(FirstAbove(keep), g_open.cend());
  // Innermost first; each only ends once the ones inside it have returned.
  for (auto it = above.rbegin(); it != above.rend(); ++it) (*it)->Cancel();
}

void CancelModalsAbove(HWND keep, std::function<void()> unwound) {
  g_refused = true;
  g_keep = keep;
  g_unwound = std::move(unwound);
  EndModalsAbove(keep);
  RunUnwoundWhenDone();
}

bool ModalsRefused() { return g_refused; }

void AllowModals() {
  g_refused = false;
  g_keep = nullptr;
  g_unwound = nullptr;
}

}  // namespace win
