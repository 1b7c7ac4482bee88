#pragma once
// The Qt application the window tests run in (made once for the suite), and its event pumps.

#include "common/WidgetTestApp.h"

namespace wintest {

using ::PumpPending;
using ::PumpUntil;

}  // namespace wintest
