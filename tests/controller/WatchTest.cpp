// The player's watch for new music: what it watches, and what it adds from what it sees.

#include "ControllerFixture.h"

#include "core/MD5Checksum.h"
#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/ScanFixtures.h"
#include "platform/os/ShellChange.h"

#include <QDir>
#include <QFile>

namespace {

class WatchTest : public ControllerTest {
 protected:
  WatchTest() {
    QDir().mkpath(Home() + QStringLiteral("Music"));
    CVTConf::GetInstance()->m_nAutoAddMusic = 1;
  }
  ~WatchTest() override { CVTConf::GetInstance()->m_nAutoAddMusic = 1; }

  QString Home() const { return m_home.Path() + QStringLiteral("home/"); }
  IMedia* Find(const QString& path) { return m_controller->MediaData().FindMedia(SongKey(path), 0); }

  os::ShellChangeStatus WaitWatchReady() {
    os::ShellChangeStatus status;
    EXPECT_TRUE(PumpUntil([&] { return os::SHChangeNotifyStatus(m_controller->m_nShellNotifyId, &status) && status.ready; }, 30000));
    return status;
  }
  QString Make(const QString& path) {
    EXPECT_TRUE(MakeSizedFile(path, kMusicSize)) << qPrintable(path);
    return path;
  }
  bool WaitAdded(const QString& path) { return PumpUntil([&] { return Find(path) != nullptr; }, 30000); }
  // Deleting a song's file marks it missing whatever the setting; once that is seen, every
  // change made before it has been handled.
  bool WaitMissing(IMedia* song, const QString& path) {
    return QFile::remove(path) && PumpUntil([&] { return (song->GetFlags() & MEDIA_MISSING) != 0; }, 30000);
  }
};

TEST_F(WatchTest, WatchesTheHomeFolderWithoutItsHiddenFoldersAndNothingElse) {
  QDir().mkpath(Home() + QStringLiteral(".cache/thumbnails"));
  QDir().mkpath(Home() + QStringLiteral("Music/Artist"));
  StartController();
  // The home folder, Music and Music/Artist: no drive of the machine, no hidden folder.
  EXPECT_EQ(WaitWatchReady().watchedFolders, 3);
}

TEST_F(WatchTest, MusicInTheHomeFolderIsAddedOnlyWhileTheSettingIsOn) {
  StartController();
  WaitWatchReady();
  const QString first = Make(Home() + QStringLiteral("Music/first.mp3"));
  ASSERT_TRUE(WaitAdded(first));

  CVTConf::GetInstance()->m_nAutoAddMusic = 0;
  const QString ignored = Make(Home() + QStringLiteral("Music/while-off.mp3"));
  ASSERT_TRUE(WaitMissing(Find(first), first));
  EXPECT_EQ(Find(ignored), nullptr);

  CVTConf::GetInstance()->m_nAutoAddMusic = 1;
  const QString later = Make(Home() + QStringLiteral("Music/later.mp3"));
  EXPECT_TRUE(WaitAdded(later));
  EXPECT_EQ(Find(ignored), nullptr);
}

TEST_F(WatchTest, MusicInTemporaryCacheAndHiddenFoldersIsNotAdded) {
  const QString marker = Make(Home() + QStringLiteral("Music/marker.mp3"));
  const QString watched = m_home.Path() + QStringLiteral("watched/");
  QDir().mkpath(watched + QStringLiteral(".partial"));
  CVTConf::GetInstance()->m_arrAutoScanPaths = {watched};
  StartController();
  IMedia* song = AddSong(marker);
  WaitWatchReady();
  const QString inTemp = Make(m_home.Path() + QStringLiteral("scratch/temp.mp3"));  // the system's temporary folder
  const QString inCache = Make(Home() + QStringLiteral(".cache/app/cached.mp3"));
  const QString hidden = Make(Home() + QStringLiteral(".local/share/app/hidden.mp3"));
  const QString partial = Make(watched + QStringLiteral(".partial/part.mp3"));
  const QString kept = Make(watched + QStringLiteral("album/kept.mp3"));
  ASSERT_TRUE(WaitAdded(kept));  // a watched folder outside the home folder is watched
  ASSERT_TRUE(WaitMissing(song, marker));
  for (const QString& path : {inTemp, inCache, hidden, partial}) EXPECT_EQ(Find(path), nullptr) << qPrintable(path);
}

}  // namespace
