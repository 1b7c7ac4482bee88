// The machine facts of the running system, from the OS layer.

#include "core/DiskInfo.h"
#include "core/MachineIds.h"
#include "platform/os/MachineFacts.h"

#include <algorithm>

namespace {

class SystemFacts final : public IMachineFacts {
 public:
  QString CreateUuidText() override {
    QUuid uuid;
    return os::UuidCreate(&uuid) == os::RPC_S_OK ? os::UuidToString(uuid) : QString();
  }

  bool GetAdapters(AdapterList& out) override {
    std::vector<os::AdapterInfo> adapters;
    if (!os::GetAdaptersInfo(adapters) || adapters.empty()) return false;
    out.strFirstIp = adapters.front().ipAddress;
    out.strFirstGateway = adapters.front().gateway;
    out.macs.clear();
    for (const os::AdapterInfo& adapter : adapters) {
      // Six bytes of every adapter, whatever its address length (short ones end in zeros).
      MacAddress mac{};
      std::copy_n(adapter.address.begin(), std::min(adapter.address.size(), mac.size()), mac.begin());
      out.macs.push_back(mac);
    }
    return true;
  }

  int ReadDriveSerial(int drive, QString& serial) override { return CDiskInfo().ReadDriveSerial(drive, serial); }
};

}  // namespace

IMachineFacts& SystemMachineFacts() {
  static SystemFacts facts;
  return facts;
}
