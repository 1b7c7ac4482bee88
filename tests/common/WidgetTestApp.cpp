#include "common/WidgetTestApp.h"

#include "platform/win/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("does not support raise()")) ||
      message.contains(QLatin1String("does not support grabbing the mouse")))
    return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

class WidgetTestApp : public testing::Environment {
 public:
  WidgetTestApp(const char* suiteName, WidgetTestAppSteps steps)
      : m_name(suiteName, suiteName + std::char_traits<char>::length(suiteName) + 1),
        m_steps(std::move(steps)) {}

  void SetUp() override {
    if (m_steps.beforeApp) m_steps.beforeApp();
    qInstallMessageHandler(QuietHandler);
    // QApplication keeps references to both for its whole life.
    m_argv = {m_name.data(), nullptr};
    m_app = std::make_unique<QApplication>(m_argc, m_argv.data());
    QApplication::setQuitOnLastWindowClosed(false);
    if (m_steps.afterApp) m_steps.afterApp();
  }

  void TearDown() override {
    if (m_steps.beforeExit) m_steps.beforeExit();
    m_app.reset();
    if (m_steps.afterExit) m_steps.afterExit();
  }

 private:
  std::vector<char> m_name;
  WidgetTestAppSteps m_steps;
  int m_argc = 1;
  std::vector<char*> m_argv;
  std::unique_ptr<QApplication> m_app;
};

}  // namespace

bool RegisterWidgetTestApp(const char* suiteName, WidgetTestAppSteps steps) {
  testing::AddGlobalTestEnvironment(new WidgetTestApp(suiteName, std::move(steps)));
  return true;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  return win::test::MessageRecorder::PumpUntil(done, static_cast<DWORD>(timeoutMs));
}

void PumpFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  PumpUntil([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

void PumpPending() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}
