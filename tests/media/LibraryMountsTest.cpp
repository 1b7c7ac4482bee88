// Which file system holds a library song, and whether it is mounted now.

#include "LibraryTestEnv.h"

#include "common/TestDrive.h"
#include "common/TestEnv.h"
#include "common/TestPrivileges.h"
#include "media/LibraryMounts.h"
#include "media/VTMediaStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using LibraryMountsTest = LibraryTest;

QString Str(const char* text) { return QString::fromUtf8(text); }

TEST_F(LibraryMountsTest, AFolderIsAwayWhileTheFileSystemThatHoldsItIsNotMounted) {
  LibraryMounts mounts({Str("/"), Str("/mnt"), Str("/media/me/STICK")}, {Str("/mnt/music"), Str("/srv/nas")});
  const struct {
    const char* folder;
    bool away;
  } cases[] = {
      {"/home/me/Music", false},  {"/media/me/STICK", false}, {"/media/me/STICK/a/b", false},
      {"/mnt/music", true},       {"/mnt/music/sub", true},   {"/mnt/musicals", false},
      {"/srv/nas/歌", true},      {"/srv/nasty", false},      {"/media/me/OTHER", false},
  };
  for (const auto& c : cases) EXPECT_EQ(mounts.IsAway(Str(c.folder)), c.away) << c.folder;
  // Asked again, from the folder cache.
  for (const auto& c : cases) EXPECT_EQ(mounts.IsAway(Str(c.folder)), c.away) << c.folder;
}

TEST_F(LibraryMountsTest, TheRecordKeepsTheMountsThatHoldSongsForTheStartsWithoutThem) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  const QString record = data.path() + u'/' + kLibraryMountsFile;
  {
    LibraryMounts seen({Str("/"), Str("/media/me/STICK"), Str("/mnt/empty")}, {}, record);
    EXPECT_TRUE(seen.Remember({Str("/home/me/a.mp3"), Str("/media/me/STICK/b.mp3"), Str("/media/me/STICK/c/d.mp3")}));
  }
  EXPECT_EQ(ReadFileBytes(record), QByteArray("/media/me/STICK\n"));

  // The stick is away at the next start: its songs stay, and it stays in the record.
  LibraryMounts later({Str("/")}, {}, record);
  EXPECT_TRUE(later.IsAway(Str("/media/me/STICK/c")));
  EXPECT_FALSE(later.IsAway(Str("/home/me")));
  EXPECT_TRUE(later.Remember({Str("/home/me/a.mp3"), Str("/media/me/STICK/b.mp3")}));
  EXPECT_EQ(ReadFileBytes(record), QByteArray("/media/me/STICK\n"));

  // No song on it any more: it leaves the record.
  EXPECT_TRUE(later.Remember({Str("/home/me/a.mp3")}));
  EXPECT_EQ(ReadFileBytes(record), QByteArray());
  EXPECT_FALSE(LibraryMounts({Str("/")}, {}, record).IsAway(Str("/media/me/STICK/c")));
}

// A song filed during a run puts its drive in the record at once, as the library files it: the
// drive may go before the exit, and the next start must know it as a drive that is away.
TEST_F(LibraryMountsTest, AFiledSongPutsItsDriveInTheRecordAtOnce) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  TestDrive drive(MusicPath() + QStringLiteral("../drive"), MusicPath() + QStringLiteral("drive"));
  ASSERT_TRUE(drive.Mount());
  StartUp();
  ASSERT_NE(AddSong(QStringLiteral("drive/a")), nullptr);
  const QString driveFolder = drive.Path().chopped(1);
  EXPECT_TRUE(ReadFileBytes(DataPath() + kLibraryMountsFile).split('\n').contains(driveFolder.toUtf8()))
      << ReadFileBytes(DataPath() + kLibraryMountsFile).constData();

  // Gone before the exit: its song stays for the start that finds the drive again.
  ASSERT_TRUE(drive.Unmount());
  Restart();
  EXPECT_NE(CVTMediaStore::GetInstance()->FindMedia(QStringLiteral("gid-drive/a"), 0), nullptr);
}

}  // namespace
