/*
 * Checks how routes, adapters, UUIDs and disk serials are read from the system. The parsers get
 * fixed texts or a made-up directory tree, so their results can be compared exactly. The tests
 * that ask the real machine check only what holds on different machines, such as the form of an
 * address or a result from a known set.
 */
#include "platform/os/MachineFacts.h"

#include "common/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace {

// Addresses are hexadecimal with the lowest byte last: 0102A8C0 reads backwards as C0.A8.02.01,
// which is 192.168.2.1. A default route has destination and mask zero, and flag 0002 marks one
// that goes through a gateway.
const QByteArray kRoutes =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
    "docker0\t000011AC\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
    "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
    "eth0\t00000000\t0202A8C0\t0003\t0\t0\t200\t00000000\t0\t0\t0\n"
    "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
    "wlan0\t00000000\t00000000\t0001\t0\t0\t600\t00000000\t0\t0\t0\n";

TEST(MachineFacts, GatewayIsTheFirstDefaultRouteOfEachInterface) {
  const auto gateways = os::detail::DefaultGateways(kRoutes);
  ASSERT_EQ(gateways.size(), 1u);  // wlan0's default route has no gateway
  EXPECT_EQ(gateways[0].first, QStringLiteral("eth0"));
  EXPECT_EQ(gateways[0].second, QStringLiteral("192.168.2.1"));
}

TEST(MachineFacts, ConnectedOnlyWithADefaultRouteLeavingTheMachine) {
  // Keeps the column line with its line end, so that the tables below can add one route each.
  const QByteArray header = kRoutes.left(kRoutes.indexOf('\n') + 1);
  // A default destination alone is not enough: this entry sits on lo with metric ffffffff and
  // leads nowhere.
  const QByteArray v6Reject =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 lo\n";
  const QByteArray v6Default =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "fe800000000000000000000000000001 00000400 00000001 00000000 00000003 eth0\n";
  const QByteArray onlyLocal = header + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
  const QByteArray loDefault = header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
  // A default route in either table is enough: the first call has it in IPv4, the second in IPv6.
  EXPECT_TRUE(os::detail::HasDefaultRoute(kRoutes, v6Reject));
  EXPECT_TRUE(os::detail::HasDefaultRoute(onlyLocal, v6Default));
  EXPECT_FALSE(os::detail::HasDefaultRoute(onlyLocal, v6Reject));
  EXPECT_FALSE(os::detail::HasDefaultRoute(loDefault, QByteArray()));
  EXPECT_FALSE(os::detail::HasDefaultRoute(QByteArray(), QByteArray()));
}

TEST(MachineFacts, AdaptersOfThisMachineLeaveOutLoopback) {
  std::vector<os::AdapterInfo> adapters;
  ASSERT_TRUE(os::GetAdaptersInfo(adapters));
  // An empty list passes too, since a machine may have no adapter besides loopback.
  for (const os::AdapterInfo& a : adapters) {
    SCOPED_TRACE(a.name.toStdString());
    EXPECT_NE(a.name, QStringLiteral("lo"));
    in_addr addr{};
    EXPECT_EQ(::inet_pton(AF_INET, a.ipAddress.toLatin1().constData(), &addr), 1);
    // inet_pton returns 0 for an empty text, so an adapter without a gateway must still carry a
    // well-formed address here.
    EXPECT_EQ(::inet_pton(AF_INET, a.gateway.toLatin1().constData(), &addr), 1);
    EXPECT_LE(a.address.size(), 8u);
  }
}

TEST(MachineFacts, UuidTextIsLowerCaseAndNew) {
  QUuid a, b;
  ASSERT_EQ(os::UuidCreate(&a), os::RPC_S_OK);
  ASSERT_EQ(os::UuidCreate(&b), os::RPC_S_OK);
  const QString text = os::UuidToString(a);
  // The fixed 4 is the version digit of a random UUID, and [89ab] holds its variant bits. The
  // anchors rule out the braces that QUuid's default text form has.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                  .match(text).hasMatch()) << text.toStdString();
  EXPECT_EQ(QUuid::fromString(text), a);
  EXPECT_NE(a, b);
}

TEST(MachineFacts, SerialTextsOfTheSystemsRecords) {
  // The header is four bytes: the second is the page code 80, the last two the length, here 8. The
  // eight bytes after it lose their blanks and leave "S3Z9NB". The size is passed because the data
  // contains zero bytes.
  EXPECT_EQ(os::detail::SerialFromVpdPage80(QByteArray("\x00\x80\x00\x08  S3Z9NB", 12)), QByteArray("S3Z9NB"));
  // Another page code gives an empty serial. The literal is split so that "ab" is not read as part
  // of the hex escape.
  EXPECT_EQ(os::detail::SerialFromVpdPage80(QByteArray("\x00\x83\x00\x02" "ab", 6)), QByteArray());
  // The short serial wins even though ID_SERIAL comes first; without it, as in the next check,
  // ID_SERIAL is used.
  EXPECT_EQ(os::detail::SerialFromUdevRecord("S:disk/by-id/x\nE:ID_SERIAL=Disk_SN1\nE:ID_SERIAL_SHORT=SN1\n"),
            QByteArray("SN1"));
  EXPECT_EQ(os::detail::SerialFromUdevRecord("E:ID_SERIAL=Disk_SN1\n"), QByteArray("Disk_SN1"));
}

// A temporary directory that stands in for the root of the file system and is deleted with the
// object. The ASSERT macros return only from File and Link, so a test goes on after a failed setup
// step.
class FakeSystem {
 public:
  void File(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(WriteFileBytes(Root() + path, bytes)); }
  void Link(const QString& path, const QString& target) {
    QDir().mkpath(QFileInfo(Root() + path).absolutePath());
    ASSERT_TRUE(QFile::link(target, Root() + path));
  }
  QString Root() const { return m_dir.path() + u'/'; }

 private:
  QTemporaryDir m_dir;
};

TEST(MachineFacts, SystemDiskComesFirstAndSerialsComeFromItsRecords) {
  FakeSystem sys;
  sys.File(QStringLiteral("sys/block/sda/device/model"), "DISK MODEL 01   \n");
  sys.File(QStringLiteral("sys/block/sda/dev"), "8:0\n");
  // sda has no serial file of its own. Its "dev" text 8:0 names this record, and the serial comes
  // from there.
  sys.File(QStringLiteral("run/udev/data/b8:0"), "E:ID_SERIAL_SHORT=WD-123\n");
  sys.File(QStringLiteral("sys/block/nvme0n1/device/serial"), "  S4EWNX0N  \n");
  sys.File(QStringLiteral("sys/block/nvme0n1/nvme0n1p2/partition"), "2\n");
  sys.File(QStringLiteral("sys/block/sdb/device/model"), "no serial\n");
  sys.File(QStringLiteral("sys/block/loop0/dev"), "7:0\n");        // no device: not a disk
  sys.File(QStringLiteral("sys/block/sr0/device/model"), "DVD\n");  // optical: not a disk
  // The root device is the partition 259:2. The link leads into the folder of nvme0n1, which makes
  // that disk number 0.
  sys.Link(QStringLiteral("sys/dev/block/259:2"), sys.Root() + QStringLiteral("sys/block/nvme0n1/nvme0n1p2"));

  os::DiskIdentity id;
  ASSERT_EQ(os::detail::ReadDiskIdentityFrom(sys.Root(), QStringLiteral("259:2"), 0, id), os::kDiskIdentityOk);
  // The line end is dropped but the blanks stay, in the serial as in the model below.
  EXPECT_EQ(id.serial, QByteArray("  S4EWNX0N  "));
  EXPECT_FALSE(id.identifyWords.has_value());
  ASSERT_EQ(os::detail::ReadDiskIdentityFrom(sys.Root(), QStringLiteral("259:2"), 1, id), os::kDiskIdentityOk);
  EXPECT_EQ(id.serial, QByteArray("WD-123"));
  EXPECT_EQ(id.model, QByteArray("DISK MODEL 01   "));

  os::DiskIdentity untouched;
  untouched.serial = "kept";
  // Number 2 is sdb, which has no serial. loop0 and sr0 are not counted, so number 3 is past the
  // end. Neither failure may touch the output.
  EXPECT_EQ(os::detail::ReadDiskIdentityFrom(sys.Root(), QStringLiteral("259:2"), 2, untouched), os::kDiskNoSerial);
  EXPECT_EQ(os::detail::ReadDiskIdentityFrom(sys.Root(), QStringLiteral("259:2"), 3, untouched), os::kDiskNotFound);
  EXPECT_EQ(untouched.serial, QByteArray("kept"));
  // Root device unknown (a container's root): the disks in name order.
  ASSERT_EQ(os::detail::ReadDiskIdentityFrom(sys.Root(), QString(), 0, id), os::kDiskIdentityOk);
  EXPECT_EQ(id.serial, QByteArray("  S4EWNX0N  "));
  ASSERT_EQ(os::detail::ReadDiskIdentityFrom(sys.Root(), QString(), 1, id), os::kDiskIdentityOk);
  EXPECT_EQ(id.serial, QByteArray("WD-123"));
}

TEST(MachineFacts, ThisMachinesDiskAnswersWithAKnownResult) {
  os::DiskIdentity id;
  const int result = os::ReadDiskIdentity(0, id);
  // A container or virtual machine may show no disk or no serial, so these results are accepted as
  // well.
  EXPECT_TRUE(result == os::kDiskIdentityOk || result == os::kDiskNotFound || result == os::kDiskNoSerial);
  if (result == os::kDiskIdentityOk) {
    EXPECT_FALSE(id.serial.trimmed().isEmpty());
  }
}

}  // namespace
