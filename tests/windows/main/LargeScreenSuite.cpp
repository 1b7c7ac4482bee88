// The application of the suite that sizes the main window beyond its layout: a headless screen
// of 1600 x 1000 (the headless platform's own screen is smaller than the window).

#include "common/WidgetTestApp.h"

#include <QByteArray>

namespace {

[[maybe_unused]] const bool g_app = RegisterWidgetTestApp("test_windows_main_large", {.beforeApp = [] {
  qputenv("QT_QPA_PLATFORM",
          "offscreen:configfile=" + qgetenv("SONVIA_SOURCE_DIR") + "/tests/fixtures/screens/large.json");
}});

}  // namespace
