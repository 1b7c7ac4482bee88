#include "SuiteApp.h"

#include <QCoreApplication>

QCoreApplication& SuiteApp() {
  static int argc = 1;
  static char name[] = "test_platform_os";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}
