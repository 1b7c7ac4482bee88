#include "controller/Mp3Association.h"

#include "platform/os/Registry.h"
#include "platform/os/ShellChange.h"

namespace {

// Creates (or opens) `subKey` under `parent` and sets its default value. False on failure.
bool SetDefaultValue(os::HKEY parent, const QString& subKey, const QString& value) {
  os::HKEY key = nullptr;
  if (os::RegCreateKeyEx(parent, subKey, os::KEY_ALL_ACCESS, &key) != os::ERROR_SUCCESS) return false;
  const bool written = os::RegSetValueEx(key, QString(), os::RegValue::Text(value)) == os::ERROR_SUCCESS;
  os::RegCloseKey(key);
  return written;
}

}  // namespace

bool RegisterMp3Association(const QString& programPath, const QString& typeName) {
  os::HKEY extension = nullptr;
  if (os::RegOpenKeyEx(os::HKEY_CLASSES_ROOT, QStringLiteral(".mp3"), 0, os::KEY_ALL_ACCESS, &extension) !=
      os::ERROR_SUCCESS)
    return false;
  const QString progId = QString::fromUtf16(kMp3ProgId);
  os::RegValue current;
  const bool ours = os::RegQueryValueEx(extension, QString(), &current) == os::ERROR_SUCCESS &&
                    current.type == os::REG_SZ && current.text == progId;
  bool written = false;
  if (!ours && os::RegSetValueEx(extension, QString(), os::RegValue::Text(progId)) == os::ERROR_SUCCESS) {
    written = SetDefaultValue(os::HKEY_CLASSES_ROOT, progId, typeName) &&
              SetDefaultValue(os::HKEY_CLASSES_ROOT, progId + QStringLiteral("\\DefaultIcon"),
                              programPath + QStringLiteral(",1")) &&
              SetDefaultValue(os::HKEY_CLASSES_ROOT, progId + QStringLiteral("\\shell\\open\\command"),
                              u'"' + programPath + QStringLiteral("\" \"%1\""));
    os::SHChangeNotify(os::SHCNE_ASSOCCHANGED, os::SHCNF_IDLIST, nullptr, nullptr);
  }
  os::RegCloseKey(extension);
  return written;
}
