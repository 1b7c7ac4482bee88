// The application of the main window's suite, on the headless platform's own screen.

#include "common/WidgetTestApp.h"

namespace {

[[maybe_unused]] const bool g_app = RegisterWidgetTestApp("test_windows_main");

}  // namespace
