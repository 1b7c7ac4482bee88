// The suite runs in one Qt widget application (headless) with an application object, made
// before the first test; the skin's colours are the program's own.

#include <memory>

#include "ControlsTestSupport.h"
#include "common/WidgetTestApp.h"
#include "platform/win/WinApp.h"
#include "ui/VTSkinEngine.h"

namespace {

std::unique_ptr<CWinApp> g_winApp;

[[maybe_unused]] const bool g_app = RegisterWidgetTestApp(
    "test_ui_controls_b",
    {.afterApp =
         [] {
           g_winApp = std::make_unique<CWinApp>(QStringLiteral("test_ui_controls_b"));
           CVTSkinEngine::GetInstance()->LoadSkin(controlstest::SkinFolder() + QStringLiteral("sonvia.skin"));
           CVTSkinEngine::GetInstance()->SaveSystemColors();
         },
     .beforeExit = [] { g_winApp.reset(); }});

}  // namespace
