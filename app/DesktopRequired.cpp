#include "app/DesktopRequired.h"

#include "core/UIText.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

QtMessageHandler g_previousHandler = nullptr;
QByteArray g_report;

// A message Qt gave while its platform was starting, with a copy of what its context points to.
struct HeldMessage {
  QtMsgType type;
  QByteArray file, function, category;
  int line;
  QString text;
};

std::mutex g_heldLock;
std::vector<HeldMessage> g_held;

// While the application object is being made and has no platform yet.
bool PlatformStarting() { return QCoreApplication::instance() && QGuiApplication::platformName().isEmpty(); }

// The platform has started: what Qt said on the way is said now.
void PassOnHeldMessages() {
  std::vector<HeldMessage> held;
  {
    std::lock_guard<std::mutex> hold(g_heldLock);
    held.swap(g_held);
  }
  for (const HeldMessage& message : held) {
    const QMessageLogContext context(message.file.constData(), message.line, message.function.constData(),
                                     message.category.constData());
    g_previousHandler(message.type, context, message.text);
  }
}

void ReportMissingDesktop(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (PlatformStarting()) {
    // A fatal message now: the platform plugin could not start. What Qt said before it (which
    // plugin failed, and how) and the abort that would follow say nothing a user can act on.
    if (type == QtFatalMsg) {
      std::fputs(g_report.constData(), stderr);
      std::fflush(stderr);
      // Nothing of the half-made application may run its destructors.
      std::_Exit(1);
    }
    std::lock_guard<std::mutex> hold(g_heldLock);
    g_held.push_back({type, context.file, context.function, context.category, context.line, message});
    return;
  }
  g_previousHandler(type, context, message);
}

}  // namespace

CDesktopRequired::CDesktopRequired() {
  g_report = g_UIText.NeedsDesktop.Str().toUtf8() + '\n';
  g_previousHandler = qInstallMessageHandler(ReportMissingDesktop);
  // Runs in the application object's constructor, once its platform is there.
  qAddPreRoutine(PassOnHeldMessages);
}

CDesktopRequired::~CDesktopRequired() {
  PassOnHeldMessages();
  qInstallMessageHandler(g_previousHandler);
}
