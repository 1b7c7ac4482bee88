/*
 * Initializing a constant here registers the application the tests run in.
 */
#include "WinTestApp.h"

[[maybe_unused]] const bool g_app = RegisterWidgetTestApp("test_platform_win");
