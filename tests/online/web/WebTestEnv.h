#pragma once
// The Qt application the web suite runs in (made once for the suite) and its event pump.

#include <functional>

namespace webtest {

// Runs events until `done` holds or `timeoutMs` has passed; true when it held.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// Runs events for `ms` milliseconds.
void PumpFor(int ms);

}  // namespace webtest
