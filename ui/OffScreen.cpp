#include "ui/OffScreen.h"

#include "platform/win/Wnd.h"

bool IsOnScreen(HWND hwnd) {
  return hwnd && ::IsWindowVisible(hwnd) && !::IsIconic(::GetAncestor(hwnd, GA_ROOT));
}

bool OffScreenHold::Hold(CWnd& window, UINT_PTR id, bool onScreen) {
  if (onScreen) return false;
  window.KillTimer(id);
  m_held.insert(id);
  return true;
}
