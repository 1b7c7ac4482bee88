// The Qt application the updater's window tests run in, made once for the suite.

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The headless platform cannot raise windows and says so each time; nothing else is hidden.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("does not support raise()"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

class UpdaterTestApp : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_updater";
    static char* argv[] = {name, nullptr};
    qInstallMessageHandler(QuietHandler);
    m_app = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new UpdaterTestApp);

}  // namespace
