#pragma once
// A small file system of its own for one test, which the test can fill to the last byte: a
// tmpfs mounted on a temporary folder and unmounted again when the object goes. Mounting needs
// root: a test that uses it starts with RUN_TEST_AS(TestPrivilege::Root) (TestPrivileges.h),
// which runs it as root of a user namespace when a normal user runs the suite.

#include <QString>
#include <QTemporaryDir>

class FullDisk {
 public:
  explicit FullDisk(int megabytes = 4);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // Empty once mounted; otherwise why it could not be (a test skips with this text).
  const QString& Unavailable() const { return m_unavailable; }
  // The mounted folder, with a trailing '/'.
  QString Path() const;
  // Takes every free byte with a filler file; false when space is left.
  bool Fill();
  // Takes every free byte but about `bytes` (whole pages of the file system): false when that
  // much could not be left.
  bool FillLeaving(qint64 bytes);
  // The bytes a user may still write.
  qint64 FreeBytes() const;
  // Gives the filler's space back.
  void Free();

 private:
  QTemporaryDir m_dir;
  QString m_unavailable;
  bool m_mounted = false;
};

// Skips the running test when the small file system cannot be had.
#define SKIP_WITHOUT_FULL_DISK(disk)                                              \
  do {                                                                            \
    if (!(disk).Unavailable().isEmpty()) GTEST_SKIP() << qPrintable((disk).Unavailable()); \
  } while (0)
