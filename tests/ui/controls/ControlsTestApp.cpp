// The suite runs in one Qt widget application (headless), made before the first test, with the
// UI texts the player starts with.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <memory>

#include "core/UIText.h"

namespace {

// The headless platform cannot raise windows or grab the mouse and says so each time; nothing
// else is hidden.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("does not support raise()")) ||
      message.contains(QLatin1String("does not support grabbing the mouse")))
    return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

class ControlsTestEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_ui_controls_a";
    static char* argv[] = {name, nullptr};
    qInstallMessageHandler(QuietHandler);
    m_app = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    SelectUIText(936);
  }
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new ControlsTestEnvironment);

}  // namespace
