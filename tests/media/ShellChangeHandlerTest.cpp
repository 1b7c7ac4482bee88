// Shell change notifications: music files created and deleted, drives added, and the way
// from the file system's notification to the library.

#include "LibraryTestEnv.h"
#include "ScanFixtures.h"
#include "ScanTestController.h"

#include "core/MD5Checksum.h"
#include "core/VTConf.h"
#include "core/VTLog.h"
#include "media/LocalFileAdder.h"
#include "media/MusicRecord.h"
#include "media/ShellChangeHandler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QObject>
#include <thread>

namespace {

using os::ShellChangeEvent;

// The test sets the library up in its constructor, so m_controller and m_handler, which are built
// before the constructor body runs, must not need a started library when they are created. The
// configuration is one object for the whole process, which is why the destructor puts back what
// the tests change.
class ShellChangeHandlerTest : public LibraryTest {
 protected:
  ShellChangeHandlerTest() {
    EnsureCoreApplication();
    InstallDefaultTree();
    StartUp();
    // The music folder is a watched folder; the home folder is the test's own.
    CVTConf* conf = CVTConf::GetInstance();
    // The settings are filled in before CurrentWatchedPlaces builds the handler's places.
    // FakeDrives with an empty list keeps the drives of the machine that runs the test out of
    // them.
    conf->m_arrAutoScanPaths = {MusicPath()};
    conf->m_nAutoAddMusic = 1;
    FakeDrives none({});
    m_handler.SetPlaces(CurrentWatchedPlaces({}, none));
  }
  ~ShellChangeHandlerTest() override {
    CVTConf::GetInstance()->m_arrAutoScanPaths.clear();
    CVTConf::GetInstance()->m_nAutoAddMusic = 1;
  }
  // A file that cannot be made is reported as a failure, but the path is returned all the same and
  // the test goes on.
  QString File(const QString& name) {
    const QString path = MusicPath() + name;
    EXPECT_TRUE(MakeSizedFile(path, kMusicSize));
    return path;
  }
  IMedia* Find(const QString& path) { return Data().FindMedia(SongKey(path), 0); }

  // The lambda asks for Data() at each call instead of keeping a reference, so the controller
  // works on the library that is current at that moment.
  ScanTestController m_controller{[this]() -> CVTMediaData& { return Data(); }};
  CShellChangeHandler m_handler{m_controller};
};

// Only the end of the last path component counts: "a.mp3.part" ends in another extension,
// "x.mp3/cover.jpg" has it in a folder name, and "mp3" lacks the dot. A name that is nothing but
// ".mp3" does count.
TEST(MusicFilePath, ExtensionOfTheFileNameInAnyCase) {
  struct Case {
    const char* path;
    bool music;
  } cases[] = {
      {"/m/a.mp3", true},  {"/m/A.MP3", true},       {"/m/b.Wma", true},       {"/m/a.mp3.part", false},
      {"/m/a.ogg", false}, {"/m/x.mp3/cover.jpg", false}, {"/m/.mp3", true}, {"/m/mp3", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsMusicFilePath(QString::fromUtf8(c.path)), c.music) << c.path;
}

// Three notifications lead to one add: the text file has the wrong extension, and "new.mp3" is
// announced as a new folder, so its name does not matter.
TEST_F(ShellChangeHandlerTest, CreatedMusicFilesAreAddedWithTheirDate) {
  const QString upper = File(QStringLiteral("LOUD.MP3"));
  const QString other = File(QStringLiteral("notes.txt"));
  EXPECT_EQ(m_handler.OnShellChange({os::SHCNE_CREATE, upper, {}}), 0);
  m_handler.OnShellChange({os::SHCNE_CREATE, other, {}});
  m_handler.OnShellChange({os::SHCNE_MKDIR, MusicPath() + QStringLiteral("new.mp3"), {}});
  ASSERT_TRUE(Find(upper));
  EXPECT_GT(Find(upper)->GetRecord()->AddTime, 0);
  EXPECT_FALSE(Find(other));
  EXPECT_EQ(m_controller.adds, 1);
}

TEST_F(ShellChangeHandlerTest, CreationsAreAddedOnlyInTheUsersPlacesWhileTheSettingIsOn) {
  // cleanPath resolves the ".." and drops the slash at the end, so one is added again:
  // "/t/music/.." becomes "/t" and then "/t/".
  const QString base = QDir::cleanPath(MusicPath() + QStringLiteral("..")) + u'/';  // holds HOME and the music
  const struct {
    const char* path;  // below the test's folder
    bool added;
  } cases[] = {
      {"home/Music/song.mp3", true},         {"music/album/song.mp3", true},  // home, a watched folder
      {"home/.cache/app/song.mp3", false},   {"home/Music/.hidden/song.mp3", false},
      {"elsewhere/song.mp3", false},  // in the system's temporary folder, outside every place
  };
  // A hidden folder anywhere below the home folder shuts a file out, even inside Music, and the
  // file outside every place is left alone although it is a proper music file.
  for (const auto& c : cases) {
    const QString path = base + QString::fromLatin1(c.path);
    ASSERT_TRUE(MakeSizedFile(path, kMusicSize));
    m_handler.OnShellChange({os::SHCNE_CREATE, path, {}});
    EXPECT_EQ(Find(path) != nullptr, c.added) << c.path;
  }
  // The setting is looked at for each notification: the same handler, without new places, ignores
  // the file while it is 0 and adds it on the same notification once it is 1 again.
  CVTConf::GetInstance()->m_nAutoAddMusic = 0;
  const QString off = File(QStringLiteral("while-off.mp3"));
  m_handler.OnShellChange({os::SHCNE_CREATE, off, {}});
  EXPECT_EQ(Find(off), nullptr);
  CVTConf::GetInstance()->m_nAutoAddMusic = 1;
  m_handler.OnShellChange({os::SHCNE_CREATE, off, {}});
  EXPECT_NE(Find(off), nullptr);
}

TEST_F(ShellChangeHandlerTest, DeletedSongIsMarkedMissingOnce) {
  const QString path = File(QStringLiteral("gone.mp3"));
  IMedia* song = AddLocalFileToLibrary(Data(), path, 0, 0, nullptr);
  ASSERT_TRUE(song);
  // The song is made the controller's current one, so that its deletion shows up in the count of
  // stops.
  m_controller.current = song;

  // The same deletion is reported twice in a row, and the second report must not stop the player
  // again: stops is still 1 afterwards.
  m_handler.OnShellChange({os::SHCNE_DELETE, path, {}});
  m_handler.OnShellChange({os::SHCNE_DELETE, path, {}});
  EXPECT_TRUE(song->GetFlags() & MEDIA_MISSING);
  EXPECT_EQ(m_controller.stops, 1);
  EXPECT_EQ(m_handler.LastDeleted(), path);
  // It stays in the library.
  EXPECT_EQ(Find(path), song);

  // Deleting a file the library does not hold changes nothing, and the next delete of the
  // first path counts again.
  m_handler.OnShellChange({os::SHCNE_DELETE, MusicPath() + QStringLiteral("unknown.mp3"), {}});
  EXPECT_EQ(m_controller.stops, 1);
  m_handler.OnShellChange({os::SHCNE_DELETE, path, {}});
  EXPECT_EQ(m_controller.stops, 2);
}

TEST_F(ShellChangeHandlerTest, AddedDriveIsLoggedNotSearched) {
  CVTLog* log = CVTLog::GetInstance();
  // Lines left in the queue by the start are taken out first, so that what is read below comes
  // from this notification alone.
  log->TakeFront(log->QueuedCount());
  m_handler.OnShellChange({os::SHCNE_DRIVEADD, MusicPath(), {}});
  // Up to ten lines are asked for although one is expected, so a surplus line would show in the
  // size.
  const QStringList lines = log->TakeFront(10);
  ASSERT_EQ(lines.size(), 1);
  const QStringList fields = lines.first().split(u'\t');
  EXPECT_TRUE(fields.contains(QStringLiteral("129")));
  EXPECT_TRUE(fields.contains(QStringLiteral("991")));
  EXPECT_TRUE(fields.contains(QStringLiteral("999")));
  EXPECT_EQ(m_controller.adds, 0);
}

TEST_F(ShellChangeHandlerTest, FileCreatedUnderAWatchedFolderReachesTheLibrary) {
  QObject uiContext;
  // The relay is declared after uiContext and so is destroyed before it. Its callback runs only
  // while this thread handles events, which is why the wait below calls processEvents.
  CShellChangeRelay relay(&uiContext, [this](const ShellChangeEvent& e) { m_handler.OnShellChange(e); });
  const QString watched = MusicPath() + QStringLiteral("watched/");
  ASSERT_TRUE(QDir().mkpath(watched));
  ASSERT_NE(relay.Register({{watched, true}}), 0u);
  os::ShellChangeStatus status;
  const QDeadlineTimer ready(20000);
  // The watch is set up in the background. A file made before it is ready could go unnoticed, so
  // the test waits for it, for 20 seconds at most.
  while (os::SHChangeNotifyStatus(relay.Id(), &status) && !status.ready && !ready.hasExpired())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(status.ready);

  // The album folder did not exist when the watch was registered, so the notification must also
  // come from folders that are made later.
  const QString path = watched + QStringLiteral("album/new.mp3");
  ASSERT_TRUE(MakeSizedFile(path, kMusicSize));
  const QDeadlineTimer deadline(20000);
  while (!Find(path) && !deadline.hasExpired()) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(Find(path));
  // The song has no title of its own to offer here; it gets the file name without its extension,
  // "new" from "new.mp3".
  EXPECT_EQ(Find(path)->GetRecord()->Song, QStringLiteral("new"));
  EXPECT_TRUE(m_controller.offThread.isEmpty());
}

}  // namespace
