// The search of the machine's drives as the scans run it, on the machine's own mount table and
// accounts.

#include "common/NotRun.h"
#include "common/TestEnv.h"
#include "common/TestPrivileges.h"
#include "media/FileFinder.h"
#include "media/ScanFolder.h"
#include "platform/os/Folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace {

// A file the scans take: an ".mp3" of the smallest size they search for.
void WriteScannedSong(const QString& path) {
  ASSERT_TRUE(WriteFileBytes(path, QByteArray(static_cast<int>(kScanMinFileSize), '\0'))) << qPrintable(path);
}

// Another account of the machine keeps music in its home, readable by all: it is theirs, and
// the search of the root file system takes only this user's home.
TEST(DriveSearch, OtherAccountsHomesAreNotSearched) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  ScopedTestHome home;
  if (!os::SameFileSystem(home.Path(), QStringLiteral("/")))
    GTEST_SKIP() << kMachineLacks << "temporary folder on the root file system, which the search goes into";
  const QString mine = QDir::homePath() + QStringLiteral("/music/mine.mp3");
  const QString theirs = home.Path() + QStringLiteral("other/music/theirs.mp3");
  WriteScannedSong(mine);
  WriteScannedSong(theirs);

  // The machine's accounts, in this test's mount namespace only: one more person.
  QByteArray accounts = ReadFileBytes(QStringLiteral("/etc/passwd"));
  accounts += "other:x:1234:1234:Other:" + QFile::encodeName(home.Path() + QStringLiteral("other")) + ":/bin/sh\n";
  const QString passwd = home.Path() + QStringLiteral("passwd");
  ASSERT_TRUE(WriteFileBytes(passwd, accounts));
  ASSERT_EQ(::mount(QFile::encodeName(passwd).constData(), "/etc/passwd", nullptr, MS_BIND, nullptr), 0);

  CFileFinder finder;
  ScanDrives(finder, SystemDriveInfo(), [] { return true; });
  ::umount2("/etc/passwd", MNT_DETACH);
  EXPECT_TRUE(finder.GetFilePaths().contains(mine));
  EXPECT_FALSE(finder.GetFilePaths().contains(theirs));
}

}  // namespace
