/*
 * Reads and writes small settings in one of two stores, picked afresh in each call: the INI file
 * while m_registryKey is empty, the registry once it is set. Nothing is carried from one store to
 * the other, so the key has to be set before the first read or write. Registry calls open the key
 * they need through ScopedKey for that one call; reads and deletions open existing keys, writes
 * create missing ones.
 */
#include "platform/os/AppProfile.h"

#include "platform/os/Folders.h"
#include "platform/os/ProfileFile.h"
#include "platform/os/Registry.h"

namespace os {
namespace {

// Opens (or creates) a key and closes it when done.
class ScopedKey {
 public:
  ScopedKey(const QString& path, bool create) {
    const long result = create ? RegCreateKeyEx(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS, &m_key)
                               : RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &m_key);
    // Null marks a key that could not be opened: the destructor then has nothing to close, and
    // callers test get() before using it.
    if (result != ERROR_SUCCESS) m_key = nullptr;
  }
  ~ScopedKey() {
    if (m_key) RegCloseKey(m_key);
  }
  // A copy would close the same handle a second time.
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;
  HKEY get() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

}  // namespace

AppProfile::AppProfile(QString profileName) : m_profileName(std::move(profileName)) {}

void AppProfile::SetRegistryKey(const QString& registryKey) { m_registryKey = registryKey; }

QString AppProfile::AppKeyPath() const {
  return QStringLiteral("Software\\") + m_registryKey + u'\\' + m_profileName;
}

QString AppProfile::IniPath() const { return UserDataFolder() + m_profileName + QStringLiteral(".ini"); }

// The registry holds the bits of a negative number unsigned: -1 comes back as 4294967295, and a
// cast to int restores it.
std::uint32_t AppProfile::GetProfileInt(const QString& section, const QString& entry, int defaultValue) const {
  if (m_registryKey.isEmpty()) return GetPrivateProfileInt(section, entry, defaultValue, IniPath());
  ScopedKey key(AppKeyPath() + u'\\' + section, false);
  RegValue value;
  if (!key.get() || RegQueryValueEx(key.get(), entry, &value) != ERROR_SUCCESS || value.type != REG_DWORD)
    return std::uint32_t(defaultValue);
  return value.number;
}

bool AppProfile::WriteProfileInt(const QString& section, const QString& entry, int value) {
  if (m_registryKey.isEmpty()) return WritePrivateProfileString(section, entry, QString::number(value), IniPath());
  ScopedKey key(AppKeyPath() + u'\\' + section, true);
  return key.get() && RegSetValueEx(key.get(), entry, RegValue::Number(std::uint32_t(value))) == ERROR_SUCCESS;
}

QString AppProfile::GetProfileString(const QString& section, const QString& entry, const QString& defaultValue) const {
  if (m_registryKey.isEmpty()) {
    QString text;
    GetPrivateProfileString(section, entry, defaultValue, text, 4096, IniPath());
    return text;
  }
  ScopedKey key(AppKeyPath() + u'\\' + section, false);
  RegValue value;
  if (!key.get() || RegQueryValueEx(key.get(), entry, &value) != ERROR_SUCCESS || value.type != REG_SZ) return defaultValue;
  return value.text;
}

bool AppProfile::WriteProfileString(const QString& section, const QString& entry, const QString& value) {
  if (m_registryKey.isEmpty()) return WritePrivateProfileString(section, entry, value, IniPath());
  ScopedKey key(AppKeyPath() + u'\\' + section, true);
  return key.get() && RegSetValueEx(key.get(), entry, RegValue::Text(value)) == ERROR_SUCCESS;
}

bool AppProfile::WriteProfileString(const QString& section, const QString& entry, std::nullptr_t) {
  if (m_registryKey.isEmpty()) return WritePrivateProfileString(section, entry, nullptr, IniPath());
  ScopedKey key(AppKeyPath() + u'\\' + section, false);
  // No key means no entry, so the deletion counts as done, as it does for a missing value below.
  if (!key.get()) return true;
  const long result = RegDeleteValue(key.get(), entry);
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

bool AppProfile::WriteProfileString(const QString& section, std::nullptr_t, std::nullptr_t) {
  if (m_registryKey.isEmpty()) return WritePrivateProfileString(section, nullptr, nullptr, IniPath());
  // Opens the parent of the section's key, because RegDeleteKey removes a key by its name under an
  // open one.
  ScopedKey app(AppKeyPath(), false);
  if (!app.get()) return true;
  const long result = RegDeleteKey(app.get(), section);
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace os
