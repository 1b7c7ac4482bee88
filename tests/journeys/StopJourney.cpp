// A stop signal to the player's own program while it starts with a large library to scan: it
// ends the start-up's work and the player in order, and a user-interface thread that never
// comes back to its loop does not keep the player from ending. Its databases stay whole. A
// stop while the start-up shows the box of a state it cannot write ends that too.

#include "JourneyFixture.h"
#include "ProgramRun.h"

#include "common/TestPrivileges.h"
#include "controller/CloseOnSignal.h"
#include "core/StartupTrace.h"
#include "media/ScanFixtures.h"
#include "media/ScanThreads.h"

#include <QFile>
#include <QRegularExpression>
#include <sys/stat.h>

namespace {

class StopJourney : public JourneyTest {
 protected:
  // A later start whose scan folder holds `songs` new files for the start-up scan to add.
  void PrepareLibraryToScan(int songs) {
    for (int i = 0; i < songs; ++i)
      ASSERT_TRUE(MakeSizedFile(MusicFolder() + QStringLiteral("song%1.mp3").arg(i), kMusicSize));
    const QByteArray config = "<?xml version=\"1.0\" encoding=\"GBK\" ?>\n<root><config clientid=\"stop-journey\" "
                              "volume=\"50\" search=\"2\" showsearch=\"1\" rolltype=\"0\"><autoscanpath value=\"" +
                              QFile::encodeName(MusicFolder()) + "\"/></config></root>\n";
    ASSERT_TRUE(WriteFileBytes(DataFolder() + QStringLiteral("Config.xml"), config));
  }

  void ExpectWholeDatabases() {
    for (const char* name : {"AllMusic2.db", "Tree2.db", "MusicOperate2.db"}) {
      const QString path = DataFolder() + QString::fromLatin1(name);
      if (QFile::exists(path)) {
        EXPECT_EQ(DatabaseCheck(path), QStringLiteral("ok")) << name;
      }
    }
  }

  int SavedSongs() { return RowCount(DataFolder() + QStringLiteral("AllMusic2.db"), QStringLiteral("AllMusic")); }

  static constexpr int kSongs = 6000;
};

TEST_F(StopJourney, AStopEarlyInTheStartEndsItsScanAndThePlayerInOrder) {
  PrepareLibraryToScan(kSongs);
  ProgramRun player(ProgramFolder());
  ASSERT_TRUE(player.Started());
  // The controller is there, its start-up (the library, the tree, the scan) still ahead.
  ASSERT_TRUE(player.WaitForTrace(QByteArray("start-up: ") + startup_phase::kWindowsMade)) << ReadTrace().constData();
  player.Stop();
  int exitCode = -1;
  ASSERT_TRUE(player.WaitForEnd(&exitCode)) << player.Terminal().constData();
  EXPECT_EQ(exitCode, 0) << player.Terminal().constData();

  // The scan was called off before it had gone through the folder, let alone filed its songs.
  const QByteArray trace = ReadTrace();
  EXPECT_TRUE(trace.contains(QByteArray("start-up: ") + scan_phase::kCancelled)) << trace.constData();
  EXPECT_FALSE(trace.contains("start-up scan found " + QByteArray::number(kSongs) + " files")) << trace.constData();
  EXPECT_LT(SavedSongs(), kSongs);
  // The exit ran in order: the exit command's entry is in the operation log, the settings saved.
  EXPECT_TRUE(ReadFileBytes(DataFolder() + QStringLiteral("stop-journey_0_opt.log")).contains("\t971\t"));
  EXPECT_TRUE(ReadFileBytes(DataFolder() + QStringLiteral("Config.xml")).contains("clientid=\"stop-journey\""));
  ExpectWholeDatabases();
}

// The terminal the player was started from closes: the hang-up ends it as a stop does, with
// its settings and the run's operation log written.
TEST_F(StopJourney, AClosedTerminalEndsThePlayerInOrder) {
  ProgramRun player(ProgramFolder(), {}, true);
  ASSERT_TRUE(player.Started());
  ASSERT_TRUE(player.WaitForTrace(QByteArray("start-up: ") + startup_phase::kWebViewsLoaded)) << ReadTrace().constData();
  ASSERT_FALSE(QFile::exists(DataFolder() + QStringLiteral("Config.xml")));
  player.HangUp();
  int exitCode = -1;
  ASSERT_TRUE(player.WaitForEnd(&exitCode)) << player.Terminal().constData();
  EXPECT_EQ(exitCode, 0) << player.Terminal().constData();
  const QByteArray config = ReadFileBytes(DataFolder() + QStringLiteral("Config.xml"));
  const QRegularExpressionMatch client = QRegularExpression(QStringLiteral("clientid=\"([^\"]+)\"")).match(QString::fromLatin1(config));
  ASSERT_TRUE(client.hasMatch()) << config.constData();
  EXPECT_TRUE(ReadFileBytes(DataFolder() + client.captured(1) + QStringLiteral("_0_opt.log")).contains("\t971\t"));
  ExpectWholeDatabases();
}

TEST_F(StopJourney, APlayerWhoseWindowThreadIsHeldStillEndsOnAStop) {
  PrepareLibraryToScan(kSongs);
  ProgramRun player(ProgramFolder(), {{QStringLiteral("SONVIA_TEST_HOLD_UI_THREAD"), QStringLiteral("1")}});
  ASSERT_TRUE(player.Started());
  ASSERT_TRUE(player.WaitForTrace("test: the user-interface thread is held")) << ReadTrace().constData();
  // The scan writes songs meanwhile.
  ASSERT_TRUE(player.WaitForTrace(QByteArray("start-up: ") + scan_phase::kBegun)) << ReadTrace().constData();
  player.Stop();
  int exitCode = -1;
  ASSERT_TRUE(player.WaitForEnd(&exitCode)) << player.Terminal().constData();
  EXPECT_EQ(exitCode, CStopSignals::kStalledExitCode) << player.Terminal().constData();
  EXPECT_TRUE(ReadTrace().contains("stop: the exit has not moved on")) << ReadTrace().constData();
  ExpectWholeDatabases();
  EXPECT_LT(SavedSongs(), kSongs);
}

TEST_F(StopJourney, AStopEndsTheBoxOfAStateThePlayerCannotWrite) {
  // A normal user, whom the mode of a file keeps from writing it.
  RUN_TEST_AS(TestPrivilege::NormalUser);
  ASSERT_EQ(::chmod(QFile::encodeName(ProgramFolder() + QStringLiteral("Info.ini")).constData(), 0444), 0);
  ProgramRun player(ProgramFolder());
  ASSERT_TRUE(player.Started());
  // The start-up tells the user in a box, before the main window, and waits for them there.
  ASSERT_TRUE(player.WaitForTerminal("sonviaplayer: cannot write")) << player.Terminal().constData();
  player.Stop();
  int exitCode = -1;
  ASSERT_TRUE(player.WaitForEnd(&exitCode)) << player.Terminal().constData();
  EXPECT_EQ(exitCode, 0) << player.Terminal().constData();
  EXPECT_FALSE(ReadTrace().contains("stop: the exit has not moved on")) << ReadTrace().constData();
}

}  // namespace
