// The suite runs in one Qt widget application (headless), made before the first test.

#include "common/WidgetTestApp.h"

[[maybe_unused]] const bool g_app = RegisterWidgetTestApp("test_ui_skin");
