// confprobe [program folder] [template name]: reads "Info.ini", "Config.xml" and "server.xml"
// the way start-up does and prints what came out, with the ids this machine would give.
// Writes no file (the user and cover folders are made when missing, as at start-up).

#include "core/DiskInfo.h"
#include "core/MachineIds.h"
#include "core/MD5Checksum.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "platform/os/Folders.h"
#include "platform/text/AnsiText.h"

#include <cstdio>

int main(int argc, char** argv) {
  SelectUIText(936);
  if (argc > 1) os::SetProgramFolderOverride(QString::fromLocal8Bit(argv[1]));
  const QString name = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("logserverurl");

  CVTConf conf;
  conf.InitFolders(GetModuleFolder());
  std::printf("program folder: %s\n", qUtf8Printable(conf.m_strAppPath));
  std::printf("Info.ini: version \"%s\"  skin %d  UdpUrl \"%s\"\n", qUtf8Printable(conf.m_strVersion), conf.m_nSkin,
              qUtf8Printable(conf.m_strUpdateUrl));
  const int config = conf.LoadConfig(conf.m_strDataPath);
  std::printf("Config.xml: %s  clientid \"%s\"  mac \"%s\"  volume %d  rolltype %d  scan folders %lld\n",
              config == 0 ? "read" : "not usable, defaults", qUtf8Printable(conf.m_strClientId),
              qUtf8Printable(conf.m_strMac), conf.m_nVolume, conf.m_nRollType,
              static_cast<long long>(conf.m_arrAutoScanPaths.size()));
  const int server = conf.LoadServerXml(conf.m_strDataPath + QStringLiteral("server.xml"));
  std::printf("server.xml: %s  templates %lld  hosts of the address list %lld\n", server == 0 ? "read" : "not usable",
              static_cast<long long>(conf.m_mapUrls.size()), static_cast<long long>(conf.m_arrDefaultUrls[5].size()));
  for (int i = 0; i < 3; ++i) std::printf("  %s -> \"%s\"\n", qUtf8Printable(name), qUtf8Printable(conf.GetServerUrl(name)));

  AdapterList adapters;
  const bool haveAdapters = SystemMachineFacts().GetAdapters(adapters);
  const QString mac = haveAdapters ? FormatMacText(adapters.macs) : QStringLiteral("0");
  std::printf("adapters: %s  MAC text %s  ip \"%s\"  gateway \"%s\"\n", haveAdapters ? "read" : "not readable",
              qUtf8Printable(mac), qUtf8Printable(adapters.strFirstIp), qUtf8Printable(adapters.strFirstGateway));
  CDiskInfo disk;
  QString serial;
  const int diskResult = disk.ReadDriveSerial(0, serial);
  std::printf("disk 0: result %d  serial \"%s\"  model \"%s\"\n", diskResult, qUtf8Printable(serial),
              qUtf8Printable(text::FromAnsiZ(disk.Model())));
  const QByteArray hostText = text::ToUtf16LE(serial + u':' + mac);
  std::printf("host id from these: %s\n",
              qUtf8Printable(CMD5Checksum::GetMD5(hostText.constData(), static_cast<int>(hostText.size()))));
  std::printf("a new UUID: %s\n", qUtf8Printable(SystemMachineFacts().CreateUuidText()));
  return 0;
}
