#pragma once
// The Qt application the web suite runs in (made once for the suite) and its event pump.

#include <functional>

namespace webtest {

// The limit of a wait for a state that comes on any machine, however busy: it only keeps a
// broken test from hanging until the suite is killed.
inline constexpr int kHangGuardMs = 90000;

// Runs events until `done` holds or `timeoutMs` has passed; true when it held.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = kHangGuardMs);
// Runs events for `ms` milliseconds.
void PumpFor(int ms);

}  // namespace webtest
