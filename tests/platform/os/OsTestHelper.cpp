// A second process for the OS layer's tests. It inherits the test's private home through
// the environment. Usage: os_test_helper <command> <arguments...>; prints its answer on
// stdout and exits 0, or exits 2 on a usage error.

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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "registry-read") == 0) return RegistryRead(argv[2], argv[3]);
  std::fprintf(stderr, "usage: os_test_helper registry-read <subkey> <value>\n");
  return 2;
}
