#include "core/SettingsFile.h"

#include "platform/os/SafeWrite.h"

#include <QFileInfo>

bool ReplaceSettingsFile(const QString& path, const QByteArray& bytes) {
  const QFileInfo existing(path);
  if (existing.exists()) {
    constexpr auto kAnyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (!existing.isFile() || !(existing.permissions() & kAnyWrite)) return false;
  }
  return os::WriteFileAtomically(path, bytes);
}
