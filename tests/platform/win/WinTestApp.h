#pragma once
// The Qt application the window tests run in (made once for the suite), and small helpers.

#include <functional>

#include "platform/win/WinTypes.h"

namespace wintest {

// Runs events until `done` holds or `timeoutMs` has passed; true when it held.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Runs the events that are waiting now.
void PumpPending();

}  // namespace wintest
