#pragma once
// A drive whose disk can be pulled while its files are open: an ext2 file system made from a
// folder of the test's own, on a loop device, mounted read-only (or, to be written, read-write).
// Pull cuts the device down to its first block and drops what the system keeps of the files in
// memory, so every later read of their contents fails with an I/O error, and so does every write
// once it is to reach the disk, as on a USB stick pulled out, a share that gave up or a failing
// disk. The device goes with the mount when the object goes.
//
// Loop devices need root of the machine: such a test starts with
// RUN_TEST_AS(TestPrivilege::OwnMounts) and skips (SKIP_WITHOUT_PULLED_DRIVE) where they cannot
// be had; making the file system needs mkfs.ext2 (Debian e2fsprogs).

#include <QString>
#include <QTemporaryDir>

class PulledDrive {
 public:
  enum class Access { ReadOnly, ReadWrite };
  // The drive holds what `contents` holds now.
  explicit PulledDrive(const QString& contents, Access access = Access::ReadOnly);
  ~PulledDrive();
  PulledDrive(const PulledDrive&) = delete;
  PulledDrive& operator=(const PulledDrive&) = delete;

  // Empty once mounted; otherwise why it could not be (a test skips with this text).
  const QString& Unavailable() const { return m_unavailable; }
  // The mounted folder, with a trailing '/'.
  QString Path() const { return m_dir.filePath(QStringLiteral("mount")) + u'/'; }
  // Pulls the disk: false (with the reason as a test failure) when it cannot.
  bool Pull();

 private:
  QTemporaryDir m_dir;
  QString m_image;
  QString m_device;
  QString m_unavailable;
  bool m_mounted = false;
};

#define SKIP_WITHOUT_PULLED_DRIVE(drive)                                                   \
  do {                                                                                     \
    if (!(drive).Unavailable().isEmpty()) GTEST_SKIP() << qPrintable((drive).Unavailable()); \
  } while (0)
