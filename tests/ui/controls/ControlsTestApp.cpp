// The suite runs in one Qt widget application (headless), made before the first test, with the
// UI texts the player starts with.

#include "common/WidgetTestApp.h"
#include "core/UIText.h"

[[maybe_unused]] const bool g_app =
    RegisterWidgetTestApp("test_ui_controls_a", {.afterApp = [] { SelectUIText(936); }});
