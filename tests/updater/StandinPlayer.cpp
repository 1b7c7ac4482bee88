// The player as the updater sees it: a window titled "Sonvia" that ends the process on
// WM_CLOSE. It notes "started" and "closed" in "player.log" beside itself, so a test can tell
// that it was closed and started again. It never outlives two minutes.

#include "platform/os/RemoteWindows.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

namespace {

void Note(const char* line) {
  QFile log(QCoreApplication::applicationDirPath() + QStringLiteral("/player.log"));
  if (log.open(QIODevice::Append)) log.write(QByteArray(line) + '\n');
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  os::RemoteWindowHandler handler;
  handler.onMessage = [&app](std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
    if (message == 0x0010) {  // WM_CLOSE
      Note("closed");
      app.quit();
    }
    return 0;
  };
  os::WindowEndpoint window(QStringLiteral("Sonvia"), handler);
  if (!window.IsListening()) return 1;
  Note("started");
  QTimer::singleShot(120000, &app, &QCoreApplication::quit);
  return app.exec();
}
