#include "app/DesktopRequired.h"

#include "core/UIText.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler g_previousHandler = nullptr;
QByteArray g_report;

void ReportMissingDesktop(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // A fatal message while the application object is being made and has no platform yet: the
  // platform plugin could not start. The abort that would follow says nothing a user can act on.
  if (type == QtFatalMsg && QCoreApplication::instance() && QGuiApplication::platformName().isEmpty()) {
    std::fputs(g_report.constData(), stderr);
    std::fflush(stderr);
    // Nothing of the half-made application may run its destructors.
    std::_Exit(1);
  }
  g_previousHandler(type, context, message);
}

}  // namespace

CDesktopRequired::CDesktopRequired() {
  g_report = g_UIText.NeedsDesktop.Str().toUtf8() + '\n';
  g_previousHandler = qInstallMessageHandler(ReportMissingDesktop);
}

CDesktopRequired::~CDesktopRequired() { qInstallMessageHandler(g_previousHandler); }
