#pragma once
// What is drawn or computed only for the user's eyes waits while its window is off screen:
// hidden, in the tray, or minimised. A timer of such work that fires off screen is stopped and
// kept as held; the window's next paint, or its showing, starts the held timers again, and the
// work catches up with what went on meanwhile (the position played, the current line).
//
// User-interface thread only.

#include <set>

#include "platform/win/WinTypes.h"

class CWnd;

// Whether the user can see `hwnd`: it and its parents are shown and its top-level window is not
// minimised.
bool IsOnScreen(HWND hwnd);

// The held timers of one window.
class OffScreenHold {
 public:
  // From the window's OnTimer: when `onScreen` is false, stops timer `id` of `window`, keeps it
  // held and answers true (the tick is not run).
  bool Hold(CWnd& window, UINT_PTR id, bool onScreen);
  // Timer `id` was stopped or started again by its owner: it is no longer held.
  void Forget(UINT_PTR id) { m_held.erase(id); }
  bool Holds(UINT_PTR id) const { return m_held.count(id) != 0; }
  bool Empty() const { return m_held.empty(); }
  // Forgets timer `id` and answers whether it was held: its owner starts it again.
  bool Release(UINT_PTR id) { return m_held.erase(id) != 0; }

 private:
  std::set<UINT_PTR> m_held;
};
