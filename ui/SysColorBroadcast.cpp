/*
 * Collects the window handles into one vector, handed to the callbacks through their LPARAM, then
 * sends the message in that order.
 */
#include "ui/SysColorBroadcast.h"

#include "platform/win/WinUser.h"

#include <vector>

namespace {

BOOL Collect(HWND hwnd, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}

// EnumChildWindows reaches grandchildren by itself, so Collect needs no recursion.
BOOL CollectWithDescendants(HWND top, LPARAM list) {
  Collect(top, list);
  EnumChildWindows(top, Collect, list);
  return TRUE;
}

}  // namespace

void SendSysColorChangeToAllWindows() {
  std::vector<HWND> windows;
  EnumWindows(CollectWithDescendants, reinterpret_cast<LPARAM>(&windows));
  for (HWND hwnd : windows)
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_SYSCOLORCHANGE, 0, 0);
}
