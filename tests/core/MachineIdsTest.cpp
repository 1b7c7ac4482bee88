#include "ConfTestProgram.h"
#include "core/MachineIds.h"
#include "core/MD5Checksum.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A machine of the test's making; counts what was asked.
class FakeMachine : public IMachineFacts {
 public:
  QString CreateUuidText() override { return uuidOk ? QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950%1").arg(++uuids) : QString(); }
  bool GetAdapters(AdapterList& out) override {
    ++adapterQueries;
    if (!adaptersOk) return false;
    out = adapters;
    return true;
  }
  int ReadDriveSerial(int drive, QString& serial) override {
    if (serialResult == 0) serial = serialText;
    return serialResult;
  }

  bool uuidOk = true;
  int uuids = 0;
  bool adaptersOk = true;
  int adapterQueries = 0;
  AdapterList adapters{{{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}}, QStringLiteral("192.168.1.20"), QStringLiteral("192.168.1.1")};
  int serialResult = 0;
  QString serialText = QStringLiteral("WD-123");
};

QString Md5OfWide(const QString& text) {
  const QByteArray bytes = text::ToUtf16LE(text);
  return CMD5Checksum::GetMD5(bytes.constData(), int(bytes.size()));
}

TEST(MachineIds, MacTextSumsEveryAdapter) {
  EXPECT_EQ(FormatMacText({{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}}), QStringLiteral("FF:10:21:32:43:54"));
  EXPECT_EQ(FormatMacText({{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, {0, 0, 0, 0, 0, 1}}), QStringLiteral("FF:10:21:32:43:55"));
  EXPECT_EQ(FormatMacText({}), QStringLiteral("FF:FF:FF:FF:FF:FF"));
}

TEST(MachineIds, FirstStartMakesEveryIdAndASecondStartKeepsThem) {
  ConfTestProgram p;
  FakeMachine machine;
  auto conf = p.MakeConf();
  MakeClientIdIfEmpty(*conf, machine);
  const QRegularExpression uuidForm(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
  EXPECT_TRUE(uuidForm.match(conf->m_strClientId).hasMatch()) << conf->m_strClientId.toStdString();

  const RunIds ids = SettleMachineIds(*conf, machine);
  EXPECT_TRUE(uuidForm.match(ids.strRunId).hasMatch());
  EXPECT_NE(ids.strRunId, conf->m_strClientId);
  EXPECT_EQ(ids.strClientIp, QStringLiteral("192.168.1.20"));
  EXPECT_EQ(ids.strGatewayIp, QStringLiteral("192.168.1.1"));
  EXPECT_EQ(conf->m_strMac, QStringLiteral("FF:10:21:32:43:54"));
  EXPECT_EQ(conf->m_strHostId, Md5OfWide(QStringLiteral("WD-123:FF:10:21:32:43:54")));
  const QString hostIdFile = p.Home().Path() + QStringLiteral("home/.local/share/sonvia/hostid.dat");
  EXPECT_EQ(ReadFileBytes(hostIdFile), conf->m_strHostId.toLatin1());
  ASSERT_TRUE(WriteClientIdFile(*conf));
  const QByteArray clientIdFile = ReadFileBytes(p.Program() + QStringLiteral("clientid.dat"));
  EXPECT_EQ(clientIdFile, (conf->m_strClientId + QStringLiteral(" 0 FF:10:21:32:43:54")).toLatin1());
  ASSERT_EQ(conf->SaveConfig(), 0);

  // Second start on a machine whose adapters and disk changed: the stored ids hold.
  FakeMachine changed;
  changed.adapters.macs = {{1, 2, 3, 4, 5, 6}};
  changed.serialText = QStringLiteral("OTHER");
  auto again = p.MakeConf();
  ASSERT_EQ(again->LoadConfig(p.Data()), 0);
  MakeClientIdIfEmpty(*again, changed);
  const RunIds next = SettleMachineIds(*again, changed);
  EXPECT_EQ(again->m_strClientId, conf->m_strClientId);
  EXPECT_EQ(again->m_strMac, conf->m_strMac);
  EXPECT_EQ(again->m_strHostId, conf->m_strHostId);
  EXPECT_EQ(changed.adapterQueries, 0);
  EXPECT_TRUE(next.strClientIp.isEmpty() && next.strGatewayIp.isEmpty());
  EXPECT_NE(next.strRunId, ids.strRunId);
  again->m_strTpid = QStringLiteral("7");
  EXPECT_TRUE(WriteClientIdFile(*again));
  EXPECT_EQ(ReadFileBytes(p.Program() + QStringLiteral("clientid.dat")), clientIdFile);
}

TEST(MachineIds, HostIdFileIsUsedOnlyWhenItHoldsAnId) {
  const struct {
    const char* what;
    QByteArray content;
    bool kept;
  } cases[] = {
      {"an id", "0123456789abcdef0123456789abcdef", true},
      {"upper-case id", "0123456789ABCDEF0123456789ABCDEF", true},
      {"id and line break", "0123456789abcdef0123456789abcdef\r\n", false},
      {"id and line feed", "0123456789abcdef0123456789abcdef\n", false},
      {"short", "0123456789abcdef", false},
      {"not hex", "0123456789abcdef0123456789abcdeg", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    ConfTestProgram p;
    FakeMachine machine;
    auto conf = p.MakeConf();
    conf->m_strMac = QStringLiteral("AA:BB:CC:DD:EE:FF");
    const QString path = conf->m_strUserPath + QStringLiteral("hostid.dat");
    ASSERT_TRUE(WriteFileBytes(path, c.content));
    SettleMachineIds(*conf, machine);
    const QString made = Md5OfWide(QStringLiteral("WD-123:AA:BB:CC:DD:EE:FF"));
    EXPECT_EQ(conf->m_strHostId, c.kept ? QString::fromLatin1(c.content) : made) << c.what;
    EXPECT_EQ(ReadFileBytes(path), c.kept ? c.content : made.toLatin1()) << c.what;
  }
}

TEST(MachineIds, FailingMachineLeavesIdsEmptyOrDefault) {
  ConfTestProgram p;
  FakeMachine machine;
  machine.uuidOk = false;
  machine.adaptersOk = false;
  machine.serialResult = -1;
  auto conf = p.MakeConf();
  MakeClientIdIfEmpty(*conf, machine);
  EXPECT_TRUE(conf->m_strClientId.isEmpty());
  const RunIds ids = SettleMachineIds(*conf, machine);
  EXPECT_TRUE(ids.strRunId.isEmpty());
  EXPECT_TRUE(ids.strClientIp.isEmpty());
  EXPECT_EQ(conf->m_strMac, QStringLiteral("0"));
  EXPECT_EQ(conf->m_strHostId, Md5OfWide(QStringLiteral(":0")));

  // The user folder cannot take the file: the id made is still used.
  ConfTestProgram q;
  auto blocked = q.MakeConf();
  blocked->m_strUserPath = q.Program() + QStringLiteral("no/such/folder/");
  SettleMachineIds(*blocked, machine);
  EXPECT_EQ(blocked->m_strHostId, Md5OfWide(QStringLiteral(":0")));
  blocked->m_strAppPath = q.Program() + QStringLiteral("missing");
  EXPECT_FALSE(WriteClientIdFile(*blocked));
}

}  // namespace
