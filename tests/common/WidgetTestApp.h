#pragma once
// The one headless Qt widget application of a test suite, made before its first test and
// destroyed after its last. The headless platform's notices that it cannot raise windows or grab
// the mouse are dropped; every other Qt message is printed.

#include <functional>

struct WidgetTestAppSteps {
  std::function<void()> beforeApp = {};  // environment variables and application attributes
  std::function<void()> afterApp = {};   // what needs the application: texts, skins
  std::function<void()> beforeExit = {}; // what must go before the application
  std::function<void()> afterExit = {};  // what must outlive the application: private folders
};

// Registers the suite's application with GoogleTest. Call once, from a namespace-scope
// initialiser: `[[maybe_unused]] const bool g_app = RegisterWidgetTestApp("test_x");`
bool RegisterWidgetTestApp(const char* suiteName, WidgetTestAppSteps steps = {});

// Runs events, the window layer's messages among them, until `done` holds or `timeoutMs` has
// passed; true when it held.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000);
// Runs events for `ms`.
void PumpFor(int ms);
// Runs the events that are waiting now.
void PumpPending();
