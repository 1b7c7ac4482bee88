#include "updater/UpdateRecord.h"

#include "platform/os/SafeWrite.h"
#include "platform/text/AnsiText.h"

#include <algorithm>

namespace {

void AppendLittleEndian(QByteArray& bytes, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes.append(static_cast<char>((bits >> shift) & 0xFF));
}

}  // namespace

void CUpdateRecord::ClearDownload() {
  bDownloadDone = 0;
  nFileIndex = 0;
}

void CUpdateRecord::ClearInstall() {
  bInstallDone = 0;
  nInstalled = 0;
}

void CUpdateRecord::SetVersion(const QString& version) {
  const QByteArray ansi = text::ToAnsi(version);
  if (ansi.size() > kVersionBytes) return;
  szVersion.fill('\0');
  std::copy(ansi.begin(), ansi.end(), szVersion.begin());
}

QByteArray CUpdateRecord::VersionBytes() const {
  const auto end = std::find(szVersion.begin(), szVersion.end(), '\0');
  return QByteArray(szVersion.data(), static_cast<qsizetype>(end - szVersion.begin()));
}

QByteArray CUpdateRecord::Serialize() const {
  QByteArray bytes(szVersion.data(), kVersionBytes);
  bytes.append(static_cast<char>(bDownloadDone));
  AppendLittleEndian(bytes, nFileIndex);
  AppendLittleEndian(bytes, nFileBytes);
  bytes.append(static_cast<char>(bInstallDone));
  AppendLittleEndian(bytes, nInstalled);
  return bytes;
}

bool CUpdateRecord::Save(const QString& path) const {
  return os::WriteFileAtomically(path, Serialize());
}
