#pragma once
// The class library's application profile: small settings by section and entry. After
// SetRegistryKey they live in the registry under
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section> (a section such as
// "splt\init_v1001" is a path of keys); before it, in the INI file "<profile name>.ini" of
// the user folder. Integers are REG_DWORD values, texts REG_SZ.
//
// Any thread once set up; SetRegistryKey belongs to the start-up, before other threads.

#include <QString>
#include <cstddef>
#include <cstdint>

namespace os {

class AppProfile {
 public:
  explicit AppProfile(QString profileName);

  void SetRegistryKey(const QString& registryKey);

  // The stored number, or the default when missing or not a number.
  std::uint32_t GetProfileInt(const QString& section, const QString& entry, int defaultValue) const;
  bool WriteProfileInt(const QString& section, const QString& entry, int value);
  // The stored text, or the default when missing or not a text.
  QString GetProfileString(const QString& section, const QString& entry, const QString& defaultValue = QString()) const;
  bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
  // Deletes the entry (Windows: value NULL), or the section with its entries (entry NULL).
  bool WriteProfileString(const QString& section, const QString& entry, std::nullptr_t value);
  bool WriteProfileString(const QString& section, std::nullptr_t entry, std::nullptr_t value);

 private:
  QString AppKeyPath() const;
  QString IniPath() const;

  QString m_profileName;
  QString m_registryKey;  // empty: the INI file
};

}  // namespace os
