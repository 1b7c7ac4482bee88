/*
 * Answers Windows-style questions about the machine from Linux sources: adapters, a disk's
 * identity, new UUIDs and whether there is a connection. Network answers combine getifaddrs with
 * the kernel's route tables, which the detail functions parse from plain bytes. Disk answers first
 * put the physical disks in order, then ask the drive itself and fall back to what sysfs and udev
 * have recorded. The detail functions take their text or root folder as arguments, so they can run
 * on prepared data, while the outer functions supply the live system's.
 */
#include "platform/os/MachineFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/hdreg.h>
#include <linux/if_packet.h>
#include <map>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace os {
namespace {

constexpr unsigned kRouteUp = 0x1;       // RTF_UP
constexpr unsigned kRouteGateway = 0x2;  // RTF_GATEWAY
constexpr unsigned kRouteReject = 0x200; // RTF_REJECT

QByteArray ReadSmallFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as empty, so callers treat missing and blank sources alike.
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.read(64 * 1024);
}

// One whitespace-separated row per line, header lines included.
std::vector<QList<QByteArray>> Rows(const QByteArray& table) {
  std::vector<QList<QByteArray>> rows;
  for (const QByteArray& line : table.split('\n')) {
    // simplified() turns runs of tabs and spaces into one space, so the split gives no empty
    // fields and column numbers hold. A blank line becomes a single empty field and is dropped by
    // the size test.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() > 1) rows.push_back(fields);
  }
  return rows;
}

QString DottedAddress(std::uint32_t networkOrder) {
  in_addr addr{};
  addr.s_addr = networkOrder;
  char text[INET_ADDRSTRLEN] = {};
  return QString::fromLatin1(::inet_ntop(AF_INET, &addr, text, sizeof text));
}

QByteArray WithoutLineEnd(QByteArray text) {
  while (text.endsWith('\n') || text.endsWith('\r') || text.endsWith('\0')) text.chop(1);
  return text;
}

}  // namespace

// ---- Network adapters ----

namespace detail {

std::vector<std::pair<QString, QString>> DefaultGateways(const QByteArray& procNetRoute) {
  std::vector<std::pair<QString, QString>> gateways;
  for (const QList<QByteArray>& row : Rows(procNetRoute)) {
    if (row.size() < 8) continue;
    bool okDest = false, okGate = false, okFlags = false, okMask = false;
    const std::uint32_t dest = row[1].toUInt(&okDest, 16);
    // The kernel prints the address words as they lie in memory: network order.
    const std::uint32_t gate = row[2].toUInt(&okGate, 16);
    const unsigned flags = row[3].toUInt(&okFlags, 16);
    const std::uint32_t mask = row[7].toUInt(&okMask, 16);
    // Destination 0 with mask 0 matches every address, which makes it a default route. The header
    // row also ends here, as its column titles do not parse as hex.
    if (!okDest || !okGate || !okFlags || !okMask || dest != 0 || mask != 0) continue;
    // Both bits must be set: flags 0003 pass, while 0001 is a route straight onto the link, with
    // no gateway address to report.
    if ((flags & (kRouteUp | kRouteGateway)) != (kRouteUp | kRouteGateway)) continue;
    const QString name = QString::fromUtf8(row[0]);
    // The first default route of an interface wins, in table order; later ones for the same name
    // are ignored.
    const bool known = std::any_of(gateways.begin(), gateways.end(), [&](const auto& g) { return g.first == name; });
    if (!known) gateways.emplace_back(name, DottedAddress(gate));
  }
  return gateways;
}

bool HasDefaultRoute(const QByteArray& procNetRoute, const QByteArray& procNetIpv6Route) {
  for (const QList<QByteArray>& row : Rows(procNetRoute)) {
    // Loopback does not count as a connection. Unlike DefaultGateways, this test needs no gateway
    // bit, so a default route straight onto a point-to-point link counts too.
    if (row.size() < 8 || row[0] == "lo") continue;
    bool okDest = false, okFlags = false, okMask = false;
    const std::uint32_t dest = row[1].toUInt(&okDest, 16);
    const unsigned flags = row[3].toUInt(&okFlags, 16);
    const std::uint32_t mask = row[7].toUInt(&okMask, 16);
    // A reject route refuses the traffic it matches, so it gives no connection even when it is up.
    if (okDest && okFlags && okMask && dest == 0 && mask == 0 && (flags & kRouteUp) && !(flags & kRouteReject))
      return true;
  }
  // destination, prefix length, source, source prefix, next hop, metric, refs, use, flags, device
  for (const QList<QByteArray>& row : Rows(procNetIpv6Route)) {
    // The IPv6 table has no header row and names the device last. Its addresses are 32 hex digits
    // without colons, so the default destination can be compared as text.
    if (row.size() < 10 || row[9] == "lo") continue;
    bool okFlags = false;
    const unsigned flags = row[8].toUInt(&okFlags, 16);
    if (row[0] == QByteArray(32, '0') && row[1] == "00" && okFlags && (flags & kRouteUp) && !(flags & kRouteReject))
      return true;
  }
  return false;
}

}  // namespace detail

bool GetAdaptersInfo(std::vector<AdapterInfo>& adapters) {
  adapters.clear();
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  struct Found {
    AdapterInfo info;
    unsigned index = 0;
  };
  std::map<QString, Found> found;
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    // getifaddrs returns a record per address, so one interface can turn up several times; the map
    // merges them by name. The entry is made before the address is looked at, so an adapter
    // without one is still listed.
    if (!it->ifa_name || (it->ifa_flags & IFF_LOOPBACK)) continue;
    const QString name = QString::fromUtf8(it->ifa_name);
    Found& entry = found[name];
    entry.info.name = name;
    if (!it->ifa_addr) continue;
    if (it->ifa_addr->sa_family == AF_PACKET) {
      const auto* link = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
      // sll_halen can state more bytes than sll_addr has room for, so the copy stops at the
      // array's size.
      const int length = std::min<int>(link->sll_halen, sizeof link->sll_addr);
      entry.info.address.assign(link->sll_addr, link->sll_addr + length);
      entry.index = unsigned(link->sll_ifindex);
    } else if (it->ifa_addr->sa_family == AF_INET && entry.info.ipAddress.isEmpty()) {
      // The first IPv4 address of an interface is kept; further ones are passed over.
      entry.info.ipAddress = DottedAddress(reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr);
    }
  }
  ::freeifaddrs(list);

  const auto gateways = detail::DefaultGateways(ReadSmallFile(QStringLiteral("/proc/net/route")));
  std::vector<Found> ordered;
  for (auto& [name, entry] : found) {
    // An interface that gave no link-level record has no index yet, so it is looked up by name. If
    // that fails too, the index stays 0 and the adapter sorts to the front.
    if (entry.index == 0) entry.index = ::if_nametoindex(name.toUtf8().constData());
    if (entry.info.ipAddress.isEmpty()) entry.info.ipAddress = QStringLiteral("0.0.0.0");
    entry.info.gateway = QStringLiteral("0.0.0.0");
    for (const auto& [iface, gateway] : gateways) {
      if (iface == name) entry.info.gateway = gateway;
    }
    ordered.push_back(std::move(entry));
  }
  // The map was in name order; sorting by kernel index puts the adapters in the order the system
  // numbered them.
  std::sort(ordered.begin(), ordered.end(), [](const Found& a, const Found& b) { return a.index < b.index; });
  for (Found& entry : ordered) adapters.push_back(std::move(entry.info));
  return true;
}

// ---- The disk's serial number ----

namespace detail {

QByteArray SerialFromVpdPage80(const QByteArray& page) {
  // Byte 1 is the page code, bytes 2-3 the length of the serial that follows.
  if (page.size() < 4 || quint8(page[1]) != 0x80) return QByteArray();
  // The length is big-endian: bytes 00 14 mean 20 characters from offset 4. If the page is shorter
  // than it states, mid() returns what there is.
  const int length = (quint8(page[2]) << 8) | quint8(page[3]);
  return page.mid(4, length).trimmed();
}

QByteArray SerialFromUdevRecord(const QByteArray& record) {
  QByteArray full;
  for (const QByteArray& line : record.split('\n')) {
    // The short serial is returned as soon as it is seen, wherever it stands. ID_SERIAL is merely
    // remembered, for records that have no short one. Since the prefixes include '=', the longer
    // key cannot match the shorter.
    if (line.startsWith("E:ID_SERIAL_SHORT=")) return line.mid(18).trimmed();
    if (line.startsWith("E:ID_SERIAL=")) full = line.mid(12).trimmed();
  }
  return full;
}

namespace {

bool IsPhysicalDisk(const QString& root, const QString& name) {
  // Optical drives are not physical drives in the sense asked here; loop, RAM and mapped
  // devices have no device of their own.
  return !name.startsWith(QStringLiteral("sr")) && QFileInfo::exists(root + QStringLiteral("sys/block/") + name + QStringLiteral("/device"));
}

// The disk that holds block device `name` (a disk, a partition or a mapped device).
QString DiskOf(const QString& root, const QString& name, const QStringList& disks, int depth = 0) {
  // The depth limit ends the descent through stacked devices even if the links were to loop.
  if (depth > 8 || name.isEmpty()) return QString();
  if (disks.contains(name)) return name;
  const QDir slaves(root + QStringLiteral("sys/block/") + name + QStringLiteral("/slaves"));
  const QStringList under = slaves.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
  // A mapped device is followed down through the first device it lies on. For dm-0 on sda3, the
  // slaves folder leads to sda3, which has no slaves, and sys/block/sda/sda3 below then gives sda.
  if (!under.isEmpty()) return DiskOf(root, under.front(), disks, depth + 1);
  for (const QString& disk : disks) {
    if (QFileInfo::exists(root + QStringLiteral("sys/block/") + disk + u'/' + name)) return disk;
  }
  return QString();
}

QStringList DisksInOrder(const QString& root, const QString& rootDevice) {
  QStringList disks;
  const QDir block(root + QStringLiteral("sys/block"));
  for (const QString& name : block.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
    if (IsPhysicalDisk(root, name)) disks.append(name);
  }
  if (!rootDevice.isEmpty()) {
    // The entry for "8:2" is a link whose target ends in the device's name, such as sda2. If it is
    // missing, the path and so the name are empty, DiskOf finds nothing and the order stays by
    // name.
    const QString target = QFileInfo(root + QStringLiteral("sys/dev/block/") + rootDevice).canonicalFilePath();
    const QString system = DiskOf(root, QFileInfo(target).fileName(), disks);
    // The system's disk becomes drive 0 and the others keep their name order: sda, sdb with the
    // system on sdb become sdb, sda.
    if (!system.isEmpty()) disks.move(disks.indexOf(system), 0);
  }
  return disks;
}

// Asks the drive itself. Works only where the user may open the device for reading.
bool ReadIdentifyWords(const QString& disk, std::array<std::uint16_t, 256>& words) {
  const int fd = ::open(QFile::encodeName(QStringLiteral("/dev/") + disk).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::ioctl(fd, HDIO_GET_IDENTITY, words.data()) == 0;
  ::close(fd);
  if (!ok) return false;
  // The kernel turns the text fields into reading order; give them back the drive's own
  // order (the first character in each word's high byte), as an IDENTIFY reply has them.
  auto swap = [&](int first, int last) {
    // On a little-endian machine the text "AB" arrives as the word 0x4241; swapping makes it
    // 0x4142, with 'A' in the high byte, where IdentifyText looks first.
    for (int i = first; i <= last; ++i) words[i] = std::uint16_t((words[i] >> 8) | (words[i] << 8));
  };
  // Words 10 and 27, where serial and model begin, start at bytes 20 and 54. This looks at their
  // first characters before the swap moves them.
  const auto* bytes = reinterpret_cast<const unsigned char*>(words.data());
  if (bytes[20] == 0 && bytes[54] == 0) return false;  // no serial and no model: not an ATA reply
  swap(10, 19);
  swap(23, 26);
  swap(27, 46);
  return true;
}

// Both ends are included, so words 10 to 19 give 20 characters. Padding is not trimmed, and the
// fields keep their fixed width.
QByteArray IdentifyText(const std::array<std::uint16_t, 256>& words, int first, int last) {
  QByteArray text;
  for (int i = first; i <= last; ++i) {
    text += char(words[i] >> 8);
    text += char(words[i] & 0xFF);
  }
  return text;
}

}  // namespace

int ReadDiskIdentityFrom(const QString& rootFolder, const QString& rootDevice, int driveNumber, DiskIdentity& identity) {
  const QString root = rootFolder.endsWith(u'/') ? rootFolder : rootFolder + u'/';
  const QStringList disks = DisksInOrder(root, rootDevice);
  // Drive numbers are positions in the ordered list. `identity` is written just before a
  // successful return, so on failure the caller's value is unchanged.
  if (driveNumber < 0 || driveNumber >= disks.size()) return kDiskNotFound;
  const QString disk = disks[driveNumber];
  const QString sys = root + QStringLiteral("sys/block/") + disk + u'/';

  DiskIdentity found;
  found.model = WithoutLineEnd(ReadSmallFile(sys + QStringLiteral("device/model")));
  std::array<std::uint16_t, 256> words{};
  // ReadIdentifyWords opens the real /dev whatever the root is, so the drive is asked only when
  // the root is the real one. With another root folder, the files under it alone decide.
  if (root == QStringLiteral("/") && ReadIdentifyWords(disk, words)) {
    found.identifyWords = words;
    found.serial = IdentifyText(words, 10, 19);
    found.model = IdentifyText(words, 27, 46);
    identity = found;
    return kDiskIdentityOk;
  }
  const QByteArray device = WithoutLineEnd(ReadSmallFile(sys + QStringLiteral("dev")));
  const QByteArray candidates[] = {
      WithoutLineEnd(ReadSmallFile(sys + QStringLiteral("device/serial"))),  // NVMe
      WithoutLineEnd(ReadSmallFile(sys + QStringLiteral("serial"))),         // virtio
      device.isEmpty() ? QByteArray()
                       : SerialFromUdevRecord(ReadSmallFile(root + QStringLiteral("run/udev/data/b") + QString::fromLatin1(device))),
      SerialFromVpdPage80(ReadSmallFile(sys + QStringLiteral("device/vpd_pg80"))),
  };
  // The first candidate that is not blank wins, so the order above is the order of preference.
  // Trimming is just for this test; the serial is stored with the spaces its source left in.
  for (const QByteArray& serial : candidates) {
    if (!serial.trimmed().isEmpty()) {
      found.serial = serial;
      identity = found;
      return kDiskIdentityOk;
    }
  }
  return kDiskNoSerial;
}

}  // namespace detail

int ReadDiskIdentity(int driveNumber, DiskIdentity& identity) {
  struct stat st {};
  QString rootDevice;
  // Major number 0 marks a file system without a block device of its own, such as overlayfs or
  // btrfs. rootDevice then stays empty and no disk is moved to the front.
  if (::stat("/", &st) == 0 && major(st.st_dev) != 0)
    rootDevice = QStringLiteral("%1:%2").arg(major(st.st_dev)).arg(minor(st.st_dev));
  return detail::ReadDiskIdentityFrom(QStringLiteral("/"), rootDevice, driveNumber, identity);
}

// ---- UUIDs ----

long UuidCreate(QUuid* uuid) {
  *uuid = QUuid::createUuid();  // version 4, from the system's secure random source
  return RPC_S_OK;
}

QString UuidToString(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toLower(); }

// ---- Connectivity ----

bool InternetGetConnectedState(std::uint32_t* flags, std::uint32_t) {
  // This reads the route tables and sends nothing, so true means that a way out is configured, not
  // that a host answers.
  const bool connected = detail::HasDefaultRoute(ReadSmallFile(QStringLiteral("/proc/net/route")),
                                                 ReadSmallFile(QStringLiteral("/proc/net/ipv6_route")));
  // The kind of link is not told apart: a connection of whatever sort is reported as LAN. Callers
  // that need just the answer may pass null.
  if (flags) *flags = connected ? INTERNET_CONNECTION_LAN : 0;
  return connected;
}

}  // namespace os
