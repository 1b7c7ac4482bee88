// The suite runs in one Qt widget application (headless); start-up's shadow class is registered
// once for it.

#include "common/WidgetTestApp.h"
#include "platform/win/WindowClass.h"
#include "ui/WndShadow.h"

[[maybe_unused]] const bool g_app = RegisterWidgetTestApp(
    "test_ui_extras", {.afterApp = [] { CWndShadow::RegisterShadowClass(AfxGetInstanceHandle()); }});
