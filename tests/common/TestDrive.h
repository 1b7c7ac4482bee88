#pragma once
// A drive that a test mounts and unmounts: a folder of the test's own mounted (bound) on a mount
// folder, so that the same files come back at each mount, and the mount folder stays behind
// empty while it is unmounted (as "/mnt/music" does). Mounting needs root: such a test starts
// with RUN_TEST_AS(TestPrivilege::OwnMounts). Unmounted when the object goes.

#include <QString>

class TestDrive {
 public:
  // Both folders are made when missing.
  TestDrive(QString contents, QString mountFolder);
  ~TestDrive();
  TestDrive(const TestDrive&) = delete;
  TestDrive& operator=(const TestDrive&) = delete;

  // False (with the reason as a test failure) when it cannot be done.
  bool Mount();
  // `whileInUse`: at once, even while files of it are open (a stick pulled out while it plays).
  bool Unmount(bool whileInUse = false);
  // Whether it is mounted now, by whichever process of the test did it (a player's start is a
  // process of its own).
  bool IsMounted() const;
  // The mount folder, with a trailing '/'.
  QString Path() const { return m_mountFolder + u'/'; }

 private:
  QString m_contents;
  QString m_mountFolder;
};
