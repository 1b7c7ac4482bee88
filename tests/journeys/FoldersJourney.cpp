// The player on a machine as people have it: files it only reads left read-only, a second
// start that names no song, a scan folder added in the settings.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "common/TestPrivileges.h"
#include "controller/MainDlg.h"
#include "core/MD5Checksum.h"
#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/VTMediaData.h"
#include "windows/SettingDlg.h"
#include "windows/SettingManageDlg.h"
#include "windows/VelotuneDlg.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <sys/stat.h>

namespace {

const QString kSettings = QStringLiteral("设置");
constexpr int kApply = 1093, kAddFolder = 1158;

class FoldersJourney : public JourneyTest {};

bool InLibrary(Player& p, const QString& path) {
  return p.Controller().MediaData().FindMedia(SongKey(path), 0) != nullptr;
}

TEST_F(FoldersJourney, AFileThePlayerOnlyReadsMayBeReadOnly) {
  RUN_TEST_AS(TestPrivilege::NormalUser);
  for (const char* file : {"filtermap.xml", "tree.xml"})
    ASSERT_EQ(::chmod(QFile::encodeName(DataFolder() + QLatin1String(file)).constData(), 0444), 0) << file;

  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    EXPECT_EQ(p.boxes, QStringList());
    co_await ExitThePlayer(p);
  });
}

TEST_F(FoldersJourney, AHandOverOfNoSongLeavesThePlayingSongAlone) {
  const QString song = MakeSong({QStringLiteral("playing.mp3"), QStringLiteral("Playing"), {}, {}, false, 60});
  ASSERT_TRUE(WriteFileBytes(MusicFolder() + QStringLiteral("notes.txt"), "not a song"));
  const QString player = qEnvironmentVariable("SONVIA_PROGRAM_DIR") + QStringLiteral("/sonviaplayer");

  RunPlayer(
      [&](Player& p) -> Journey {
        co_await DeclineTheWelcomeIfAsked(p);
        co_await p.Until("the song playing", [&p] { return p.PlayState() == 2 && p.PlayingTitle() == QStringLiteral("Playing"); });
        IMedia* playing = SongTitled(p, QStringLiteral("Playing"));
        JOURNEY_REQUIRE(playing != nullptr);
        EXPECT_EQ(playing->GetRecord()->PlayCount, 1);

        // The second start hands its name over and has ended once the player has read it.
        QProcess secondStart;
        secondStart.setWorkingDirectory(MusicFolder());
        secondStart.start(player, {QStringLiteral("notes.txt")});
        co_await p.Until("the second start gone", [&secondStart] { return secondStart.state() == QProcess::NotRunning; });
        EXPECT_EQ(secondStart.exitCode(), 0) << secondStart.readAllStandardError().toStdString();
        EXPECT_EQ(p.PlayState(), 2);
        EXPECT_EQ(p.PlayingTitle(), QStringLiteral("Playing"));
        EXPECT_EQ(playing->GetRecord()->PlayCount, 1) << "the song was started again";
        co_await ExitThePlayer(p);
      },
      {song});
}

TEST_F(FoldersJourney, AScanFolderAddedInTheSettingsIsWatchedAtOnce) {
  const QString folder = m_home.Path() + QStringLiteral("watched");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString later = folder + QStringLiteral("/later.mp3");

  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    co_await ChooseFromMainMenu(p, QStringLiteral("设置..."));
    co_await p.Until("the settings dialog", [] { return Player::Window(kSettings) != nullptr; });
    CSettingDlg& settings = *p.Main().m_pSettingDlg;
    p.AnswerNextFolderPicker(folder);
    co_await p.Do([&settings] { Player::Click(Player::Item(settings.m_pManagePage->m_hWnd, kAddFolder)); });
    co_await p.Do([&settings] { Player::Click(Player::Item(settings.m_hWnd, kApply)); });
    co_await p.Until("the folder kept in the settings", [&folder] {
      std::lock_guard<std::recursive_mutex> hold(CVTConf::GetInstance()->m_lock);
      return CVTConf::GetInstance()->m_arrAutoScanPaths.contains(folder);
    });

    // A song that appears there now joins the library.
    MakeSong({later, QStringLiteral("Later")});
    co_await p.Until("the new song in the library", [&p, &later] { return InLibrary(p, later); });
    co_await ExitThePlayer(p);
  });
}

}  // namespace
