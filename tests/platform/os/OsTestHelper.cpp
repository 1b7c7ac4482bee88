// A second process for the OS layer's tests. It inherits the test's private home through
// the environment. Usage: os_test_helper <command> <arguments...>; prints its answer on
// stdout and exits 0, or exits 2 on a usage error.

#include "WindowTestMessages.h"
#include "platform/os/NamedMutex.h"
#include "platform/os/Registry.h"
#include "platform/os/RemoteWindows.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// registry-read <subkey of HKEY_CURRENT_USER> <value name>: prints "<type>:<data>".
int RegistryRead(const char* subKey, const char* valueName) {
  os::HKEY key = nullptr;
  if (os::RegOpenKeyEx(os::HKEY_CURRENT_USER, QString::fromUtf8(subKey), 0, os::KEY_READ, &key) != os::ERROR_SUCCESS) {
    std::printf("no key\n");
    return 1;
  }
  os::RegValue value;
  const long result = os::RegQueryValueEx(key, QString::fromUtf8(valueName), &value);
  os::RegCloseKey(key);
  if (result != os::ERROR_SUCCESS) {
    std::printf("no value\n");
    return 1;
  }
  if (value.type == os::REG_DWORD) std::printf("%u:%u\n", value.type, value.number);
  else std::printf("%u:%s\n", value.type, value.text.toUtf8().constData());
  return 0;
}

// mutex <name> [steps]: takes the single-instance mutex as the player's start-up does
// (open, else create), prints "first" or "second", and holds what it got until stdin
// closes. With "steps" it waits for a line on stdin before the open and before the create,
// and prints "probed" between them, so that a test can line many up in between.
int Mutex(const char* name, bool steps) {
  char line[16];
  if (steps && !std::fgets(line, sizeof line, stdin)) return 1;
  const QString mutexName = QString::fromUtf8(name);
  bool first = false;
  os::HANDLE handle = os::OpenMutex(os::MUTEX_ALL_ACCESS, true, mutexName);
  if (steps) {
    std::printf("probed\n");
    std::fflush(stdout);
    if (!std::fgets(line, sizeof line, stdin)) return 1;
  }
  if (!handle) {
    handle = os::CreateMutex(nullptr, true, mutexName);
    first = handle && os::GetLastError() == os::ERROR_SUCCESS;
  }
  std::printf(first ? "first\n" : "second\n");
  std::fflush(stdout);
  while (std::fgets(line, sizeof line, stdin)) {
  }
  if (handle) os::CloseHandle(handle);
  return 0;
}

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// window-serve <title>: a window of this process under the title; prints "ready", then a
// line for every message it handles (see WindowTestMessages.h); WM_CLOSE ends it.
int WindowServe(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  os::RemoteWindowHandler handler;
  handler.onMessage = [&app](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) -> std::intptr_t {
    switch (message) {
      case kMsgAdd:
        return std::intptr_t(wParam) + lParam;
      case kMsgRecord:
        std::printf("got %llu %lld\n", (unsigned long long)wParam, (long long)lParam);
        std::fflush(stdout);
        return 1;
      case kMsgHang:
        Say("hanging");
        QThread::sleep(60);  // a peer whose thread no longer answers
        return 0;
      case kMsgClose:
        Say("closed");
        app.quit();
        return 0;
    }
    return 0;
  };
  handler.onBringToTop = [] { Say("top"); };
  os::WindowEndpoint window(QString::fromUtf8(argv[2]), handler);
  if (!window.IsListening()) return 1;
  Say("ready");
  return app.exec();
}

// window-send <title> <message> <wParam> <lParam>: finds the window and prints the result
// of sending it the message, or "no window".
int WindowSend(char** argv) {
  const os::RemoteWindow window = os::FindWindow(QString::fromUtf8(argv[2]));
  if (window.IsNull()) {
    Say("no window");
    return 1;
  }
  const std::intptr_t result =
      os::SendMessage(window, std::uint32_t(std::strtoul(argv[3], nullptr, 0)), std::strtoull(argv[4], nullptr, 0),
                      std::intptr_t(std::strtoll(argv[5], nullptr, 0)));
  std::printf("%lld\n", (long long)result);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "registry-read") == 0) return RegistryRead(argv[2], argv[3]);
  if (argc >= 3 && std::strcmp(argv[1], "mutex") == 0) return Mutex(argv[2], argc > 3 && std::strcmp(argv[3], "steps") == 0);
  if (argc == 3 && std::strcmp(argv[1], "window-serve") == 0) return WindowServe(argc, argv);
  if (argc == 6 && std::strcmp(argv[1], "window-send") == 0) return WindowSend(argv);
  std::fprintf(stderr,
               "usage: os_test_helper registry-read <subkey> <value> | mutex <name> [steps] | window-serve <title> |"
               " window-send <title> <message> <wParam> <lParam>\n");
  return 2;
}
