// osprobe: prints what the OS layer sees on this machine, to check it on a real one.
// "osprobe --watch-drives <seconds>" watches every drive and prints the shell changes.

#include "platform/os/Drives.h"
#include "platform/os/MachineFacts.h"
#include "platform/os/ShellChange.h"

#include <QElapsedTimer>
#include <QThread>
#include <cstring>

#include <cstdio>
#include <cstdlib>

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

void PrintDrives() {
  for (const os::DriveInfo& d : os::GetDrives()) {
    std::uint64_t free = 0, total = 0;
    os::GetDiskFreeSpaceEx(d.root, &free, &total, nullptr);
    std::printf("drive %s  %s  type %u  bus %d  free %llu of %llu MiB\n", qUtf8Printable(d.root), qUtf8Printable(d.fileSystem),
                d.type, os::QueryStorageBusType(d.root), (unsigned long long)(free >> 20), (unsigned long long)(total >> 20));
  }
}

// Watches every drive for `seconds` and prints what happens.
void WatchDrives(int seconds) {
  QElapsedTimer setup;
  setup.start();
  const unsigned long id = os::SHChangeNotifyRegister(
      [](const os::ShellChangeEvent& e) {
        std::printf("event 0x%lx %s %s\n", e.event, qUtf8Printable(e.path1), qUtf8Printable(e.path2));
        std::fflush(stdout);
      },
      os::SHCNE_ALLEVENTS, {{QString(), true}});
  os::ShellChangeStatus status;
  while (os::SHChangeNotifyStatus(id, &status) && !status.ready) QThread::msleep(50);
  std::printf("watching %d folders%s after %lld ms\n", status.watchedFolders,
              status.watchLimitReached ? " (watch limit reached)" : "", (long long)setup.elapsed());
  QThread::sleep(seconds);
  os::SHChangeNotifyDeregister(id);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--watch-drives") == 0) {
    WatchDrives(std::atoi(argv[2]));
    return 0;
  }
  PrintAdapters();
  PrintDisk();
  PrintDrives();
  std::uint32_t flags = 0;
  const bool online = os::InternetGetConnectedState(&flags, 0);
  std::printf("connected: %s (flags 0x%x)\n", online ? "yes" : "no", flags);
  QUuid uuid;
  os::UuidCreate(&uuid);
  std::printf("uuid: %s\n", qUtf8Printable(os::UuidToString(uuid)));
  return 0;
}
