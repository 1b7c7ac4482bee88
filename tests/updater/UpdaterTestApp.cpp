// The Qt application the updater's window tests run in, made once for the suite.

#include "common/WidgetTestApp.h"

[[maybe_unused]] const bool g_app = RegisterWidgetTestApp("test_updater");
