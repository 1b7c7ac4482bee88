#pragma once
// The progress record of a run, saved as "Update.log" in the program folder: 44 packed bytes,
// integers little-endian. Nothing reads it back; it tells support how far a run got.
//
//   offset 0  30 bytes  the new version in the ANSI code page, zero-padded (no terminator
//                       when it fills the field)
//          30  1 byte   bDownloadDone      31  int32  nFileIndex    35  int32  nFileBytes
//          39  1 byte   bInstallDone       40  int32  nInstalled
//
// Owned by the engine; used by one thread at a time (the worker while it runs).

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class CUpdateRecord {
 public:
  static constexpr int kVersionBytes = 30;
  static constexpr int kFileBytes = 44;

  std::array<char, kVersionBytes> szVersion {};
  std::uint8_t bDownloadDone = 0;
  std::int32_t nFileIndex = 0;
  std::int32_t nFileBytes = 0;
  std::uint8_t bInstallDone = 0;
  std::int32_t nInstalled = 0;

  void ClearDownload();
  void ClearInstall();
  // Takes the version when its ANSI text is at most 30 bytes long; otherwise the field keeps
  // what it holds.
  void SetVersion(const QString& version);
  // The version field's bytes up to its first zero, all 30 when it has none.
  QByteArray VersionBytes() const;
  QByteArray Serialize() const;
  // Creates or replaces the file; false (and nothing changed) when it cannot be written.
  bool Save(const QString& path) const;
};
