#pragma once
// Messages between the window tests and their second process (win_remote_peer).

#include "platform/win/WinMessages.h"

// Its handler returns wParam * 10 + lParam; taken from other processes.
constexpr UINT WM_REMOTE_ADD = WM_USER + 11;
// A message that is not on the message filter.
constexpr UINT WM_REMOTE_UNLISTED = WM_USER + 12;
