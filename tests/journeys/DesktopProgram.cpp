#include "DesktopProgram.h"

#include "XDisplay.h"

#include <QDeadlineTimer>
#include <QThread>

QMap<QString, QString> DesktopProgramEnvironment(const XDisplay& desktop) {
  QMap<QString, QString> environment{{QStringLiteral("DISPLAY"), desktop.Display()},
                                     {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}};
  // The OpenGL driver stays loaded to the end, so that the leak check at the exit sees what it
  // holds (KeepGlDrivers.c). Preloaded ahead of the sanitizer's runtime, which then must not
  // insist on coming first.
  environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(SONVIA_KEEP_GL_DRIVERS));
  QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
  if (!sanitizer.isEmpty()) sanitizer += u':';
  environment.insert(QStringLiteral("ASAN_OPTIONS"), sanitizer + QStringLiteral("verify_asan_link_order=0"));
  return environment;
}

bool WaitOnDesktop(const std::function<bool()>& done) {
  QDeadlineTimer guard(120000);
  while (!done()) {
    if (guard.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}
