#include "WebTestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "common/WidgetTestApp.h"
#include "online/web/WebPage.h"

namespace {

void PrepareWebEngine() {
  // The headless platform never shows a frame of a page, and the browser holds input back
  // from a newly loaded page until it has shown one.
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-features=PaintHolding");
  }
  RegisterPageLinkScheme();
  // The web engine shares its graphics contexts with the application's.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

[[maybe_unused]] const bool g_app = RegisterWidgetTestApp("test_online_web", {.beforeApp = PrepareWebEngine});

}  // namespace

namespace webtest {

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents();
    QThread::msleep(1);
  }
  return true;
}

void PumpFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
}

}  // namespace webtest
