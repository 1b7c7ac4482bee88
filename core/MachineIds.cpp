#include "core/MachineIds.h"

#include "core/MD5Checksum.h"
#include "core/SettingsFile.h"
#include "core/VTConf.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <algorithm>
#include <cctype>

QString FormatMacText(const std::vector<MacAddress>& macs) {
  MacAddress sum;
  sum.fill(0xFF);
  for (const MacAddress& mac : macs) {
    for (size_t i = 0; i < sum.size(); ++i) sum[i] = static_cast<std::uint8_t>(sum[i] + mac[i]);
  }
  return QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", sum[0], sum[1], sum[2], sum[3], sum[4], sum[5]);
}

void MakeClientIdIfEmpty(CVTConf& conf, IMachineFacts& facts) {
  if (conf.m_strClientId.isEmpty()) conf.m_strClientId = facts.CreateUuidText();
}

namespace {

bool IsHostIdText(const QByteArray& bytes) {
  return bytes.size() == 32 && std::all_of(bytes.begin(), bytes.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

QString MakeHostId(CVTConf& conf, IMachineFacts& facts) {
  QString serial;
  facts.ReadDriveSerial(0, serial);  // empty serial when the disk cannot tell
  const QByteArray bytes = text::ToUtf16LE(serial + u':' + conf.m_strMac);
  return CMD5Checksum::GetMD5(bytes.constData(), static_cast<int>(bytes.size()));
}

}  // namespace

RunIds SettleMachineIds(CVTConf& conf, IMachineFacts& facts) {
  RunIds ids;
  ids.strRunId = facts.CreateUuidText();

  if (conf.m_strMac.isEmpty() || conf.m_strMac == u"0") {
    AdapterList adapters;
    if (facts.GetAdapters(adapters)) {
      ids.strClientIp = adapters.strFirstIp;
      ids.strGatewayIp = adapters.strFirstGateway;
      conf.m_strMac = FormatMacText(adapters.macs);
    }
  }

  const QString hostIdPath = conf.m_strUserPath + QStringLiteral("hostid.dat");
  QFile stored(hostIdPath);
  const QByteArray storedBytes = stored.open(QIODevice::ReadOnly) ? stored.read(64) : QByteArray();
  if (IsHostIdText(storedBytes)) {
    conf.m_strHostId = text::FromAnsi(storedBytes);
  } else {
    conf.m_strHostId = MakeHostId(conf, facts);
    ReplaceSettingsFile(hostIdPath, text::ToAnsi(conf.m_strHostId));
  }
  return ids;
}

bool WriteClientIdFile(CVTConf& conf) {
  QFile file(conf.m_strAppPath + QStringLiteral("/clientid.dat"));
  if (file.exists()) return true;
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  const QByteArray bytes = text::ToAnsi(conf.m_strClientId + u' ' + conf.m_strTpid + u' ' + conf.m_strMac);
  return file.write(bytes) == bytes.size() && file.flush();
}
