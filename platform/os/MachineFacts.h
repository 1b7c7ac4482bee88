#pragma once
// Facts about the machine that identify it: network adapters, the system disk's serial
// number, UUIDs, and whether the machine is connected. All functions may be called from any
// thread; none of them needs special rights or writes anything.

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace os {

// ---- Network adapters ----

struct AdapterInfo {
  QString name;                       // the interface name, e.g. "eth0"
  std::vector<std::uint8_t> address;  // the hardware address as the adapter reports it (often 6 bytes)
  QString ipAddress;                  // its first IPv4 address, "0.0.0.0" when it has none
  QString gateway;                    // its first IPv4 default gateway, "0.0.0.0" when it has none
};

// Every network adapter except loopback, in the order of the interface index. Returns
// false, leaving `adapters` empty, when the system's list cannot be read.
bool GetAdaptersInfo(std::vector<AdapterInfo>& adapters);

// ---- The disk's serial number ----

struct DiskIdentity {
  QByteArray serial;  // as the drive reports it, possibly padded with blanks
  QByteArray model;
  // The drive's 256 IDENTIFY words (little-endian as read), when the drive could be asked
  // directly; otherwise the texts above come from the system's records of the drive.
  std::optional<std::array<std::uint16_t, 256>> identifyWords;
};

// Results of ReadDiskIdentity.
constexpr int kDiskIdentityOk = 0;
constexpr int kDiskNotFound = -1;  // no physical disk of that number
constexpr int kDiskNoSerial = -2;  // the disk exists, but neither it nor the system tells its serial

// Physical disk `driveNumber`: 0 is the disk that holds the root file system (else the first
// disk), the others follow in name order. Opens nothing for writing. Leaves `identity`
// unchanged on failure.
int ReadDiskIdentity(int driveNumber, DiskIdentity& identity);

// ---- UUIDs ----

constexpr long RPC_S_OK = 0;

// A new random UUID. Returns RPC_S_OK; `uuid` must not be null.
long UuidCreate(QUuid* uuid);
// The RPC text form: 36 characters, lower-case hexadecimal groups of 8-4-4-4-12 digits.
QString UuidToString(const QUuid& uuid);

// ---- Connectivity ----

constexpr std::uint32_t INTERNET_CONNECTION_LAN = 0x02;

// True when an interface other than loopback is up and a default route leads out through
// it (IPv4 or IPv6); `flags` (may be null) then receives INTERNET_CONNECTION_LAN, else 0.
// Reads the kernel's routing tables only: no traffic, no waiting.
bool InternetGetConnectedState(std::uint32_t* flags, std::uint32_t reserved);

namespace detail {
// The steps of the above that read system texts, open for tests.

// Interface name -> dotted gateway of its first default route, from /proc/net/route.
std::vector<std::pair<QString, QString>> DefaultGateways(const QByteArray& procNetRoute);
// Whether /proc/net/route or /proc/net/ipv6_route holds a default route that is up and
// leaves through an interface other than "lo".
bool HasDefaultRoute(const QByteArray& procNetRoute, const QByteArray& procNetIpv6Route);
// The unit serial number of a SCSI VPD page 0x80 as sysfs shows it ("vpd_pg80").
QByteArray SerialFromVpdPage80(const QByteArray& page);
// The value of E:ID_SERIAL_SHORT (else E:ID_SERIAL) of a udev database record.
QByteArray SerialFromUdevRecord(const QByteArray& record);
// Reads the identity of disk `driveNumber` from a system tree rooted at `root` ("/" on the
// machine): sys/block, sys/dev/block, run/udev/data. `rootDevice` is "major:minor" of the
// root file system, empty when unknown. Identify words are only asked of the real machine.
int ReadDiskIdentityFrom(const QString& root, const QString& rootDevice, int driveNumber, DiskIdentity& identity);
}  // namespace detail

}  // namespace os
