// osprobe: prints the machine facts of the OS layer, to check them on a real machine.

#include "platform/os/MachineFacts.h"

#include <cstdio>

namespace {

void PrintAdapters() {
  std::vector<os::AdapterInfo> adapters;
  if (!os::GetAdaptersInfo(adapters)) {
    std::printf("adapters: the list cannot be read\n");
    return;
  }
  for (const os::AdapterInfo& a : adapters) {
    QString mac;
    for (std::uint8_t b : a.address) mac += QString::asprintf(mac.isEmpty() ? "%02X" : "-%02X", b);
    std::printf("adapter %s  hw %s  ip %s  gateway %s\n", qUtf8Printable(a.name), qUtf8Printable(mac),
                qUtf8Printable(a.ipAddress), qUtf8Printable(a.gateway));
  }
}

void PrintDisk() {
  os::DiskIdentity id;
  const int result = os::ReadDiskIdentity(0, id);
  std::printf("disk 0: result %d  serial \"%s\"  model \"%s\"  identify words %s\n", result,
              id.serial.constData(), id.model.constData(), id.identifyWords ? "yes" : "no");
}

}  // namespace

int main() {
  PrintAdapters();
  PrintDisk();
  std::uint32_t flags = 0;
  const bool online = os::InternetGetConnectedState(&flags, 0);
  std::printf("connected: %s (flags 0x%x)\n", online ? "yes" : "no", flags);
  QUuid uuid;
  os::UuidCreate(&uuid);
  std::printf("uuid: %s\n", qUtf8Printable(os::UuidToString(uuid)));
  return 0;
}
