#include "WinTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "common/WidgetTestApp.h"
#include "platform/win/MessageRecorder.h"

[[maybe_unused]] const bool g_app = RegisterWidgetTestApp("test_platform_win");

namespace wintest {

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  return win::test::MessageRecorder::PumpUntil(done, timeoutMs);
}

void PumpPending() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace wintest
