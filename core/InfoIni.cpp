// "Info.ini" in the program folder, section "info": the installed version, the skin number
// and the address of the update service. The updater reads and writes the same file.

#include "core/VTConf.h"

#include "platform/os/ProfileFile.h"

namespace {

// The update service's method endpoint when "Info.ini" names none (a deployment setting).
const QString kDefaultUpdateUrl = QStringLiteral("http://127.0.0.1:8090/metadata/enter.do");

QString InfoIniPath() { return GetModuleFolder() + QStringLiteral("/Info.ini"); }

QString ReadInfoText(const QString& key, const QString& defaultValue, std::uint32_t bufferSize) {
  QString value;
  os::GetPrivateProfileString(QStringLiteral("info"), key, defaultValue, value, bufferSize, InfoIniPath());
  return value;
}

}  // namespace

QString CVTConf::ReadInfoVersion() const { return ReadInfoText(QStringLiteral("version"), QStringLiteral("1.0"), 20); }

int CVTConf::ReadInfoSkin() const {
  return static_cast<int>(os::GetPrivateProfileInt(QStringLiteral("info"), QStringLiteral("skin"), 0, InfoIniPath()));
}

QString CVTConf::ReadInfoUdpUrl() const { return ReadInfoText(QStringLiteral("UdpUrl"), kDefaultUpdateUrl, 100); }

bool CVTConf::SetSkin(int skin) {
  std::lock_guard lock(m_lock);
  m_nSkin = skin;
  const bool saved =
      os::WritePrivateProfileString(QStringLiteral("info"), QStringLiteral("skin"), QString::number(skin), InfoIniPath());
  NoteSaveResult(saved, InfoIniPath());
  return saved;
}
