#include "core/DiskInfo.h"

#include "platform/os/MachineFacts.h"
#include "platform/text/AnsiText.h"

#include <algorithm>
#include <cstring>

QByteArray ConvertIdentifyString(const std::uint16_t* words, int first, int last) {
  QByteArray text;
  if (!words) return text;
  for (int i = first; i <= last; ++i) {
    for (const char byte : {char(words[i] >> 8), char(words[i] & 0xFF)}) {
      if (byte != '\0' && byte != ' ') text.append(byte);
    }
  }
  return text;
}

namespace {
void StoreText(char (&target)[64], const QByteArray& text, qsizetype maxLength) {
  std::memset(target, 0, sizeof target);
  std::memcpy(target, text.constData(), size_t(std::min(text.size(), maxLength)));
}

// A text the system recorded for the drive, under the rule of identify strings.
QByteArray WithoutBlanksAndZeros(QByteArray text) {
  text.removeIf([](char c) { return c == '\0' || c == ' '; });
  return text;
}
}  // namespace

void CDiskInfo::SetIdentifyData(const std::array<std::uint16_t, 256>& words) {
  StoreText(m_szSerial, ConvertIdentifyString(words.data(), 10, 19), 20);
  StoreText(m_szModel, ConvertIdentifyString(words.data(), 27, 46), 40);
}

int CDiskInfo::ReadDriveSerial(int drive, QString& serial) {
  os::DiskIdentity identity;
  const int result = os::ReadDiskIdentity(drive, identity);
  if (result == os::kDiskNotFound) return -1;
  if (result != os::kDiskIdentityOk) return -2;
  if (identity.identifyWords) {
    SetIdentifyData(*identity.identifyWords);
  } else {
    StoreText(m_szSerial, WithoutBlanksAndZeros(identity.serial), 20);
    StoreText(m_szModel, WithoutBlanksAndZeros(identity.model), 40);
  }
  serial = text::FromAnsiZ(m_szSerial);
  return 0;
}
