// The suite runs in one Qt widget application (headless), made before the first test.

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

class SkinTestEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_ui_skin";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new SkinTestEnvironment);

}  // namespace
