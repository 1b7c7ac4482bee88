// A second process for the OS layer's tests. It inherits the test's private home through
// the environment. Usage: os_test_helper <command> <arguments...>; prints its answer on
// stdout and exits 0, or exits 2 on a usage error.

#include "platform/os/NamedMutex.h"
#include "platform/os/Registry.h"

#include <QString>
#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "registry-read") == 0) return RegistryRead(argv[2], argv[3]);
  if (argc >= 3 && std::strcmp(argv[1], "mutex") == 0) return Mutex(argv[2], argc > 3 && std::strcmp(argv[3], "steps") == 0);
  std::fprintf(stderr, "usage: os_test_helper registry-read <subkey> <value> | mutex <name> [steps]\n");
  return 2;
}
