// The suite runs in one Qt widget application (headless) with an application object, made
// before the first test; the skin's colours are the program's own.

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

#include "ControlsTestSupport.h"
#include "platform/win/WinApp.h"
#include "ui/VTSkinEngine.h"

namespace {

class ControlsTestEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_ui_controls_b";
    static char* argv[] = {name, nullptr};
    m_qt = std::make_unique<QApplication>(argc, argv);
    m_app = std::make_unique<CWinApp>(QStringLiteral("test_ui_controls_b"));
    CVTSkinEngine::GetInstance()->LoadSkin(controlstest::SkinFolder() + QStringLiteral("sonvia.skin"));
    CVTSkinEngine::GetInstance()->SaveSystemColors();
  }
  void TearDown() override {
    m_app.reset();
    m_qt.reset();
  }

 private:
  std::unique_ptr<QApplication> m_qt;
  std::unique_ptr<CWinApp> m_app;
};

[[maybe_unused]] testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new ControlsTestEnvironment);

}  // namespace
