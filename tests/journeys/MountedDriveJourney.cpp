// Songs of a drive that is mounted on a folder of its own: while the drive is away the library
// keeps them, with their plays, for the start that finds it mounted again.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "common/TestDrive.h"
#include "common/TestPrivileges.h"
#include "controller/MainDlg.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "ui/EditList.h"
#include "windows/VelotuneDlg.h"

namespace {

// The player's start-up done, without a welcome dialog (the library is there).
Journey StartedAgain(Player& p) {
  co_await p.Until("the player's main window", [&p] { return p.Started() && p.Controller().m_scanFlags.m_bStartupDone.load(); });
}

class MountedDriveJourney : public JourneyTest {
 protected:
  enum class Away { AfterTheExit, WhileItPlays };

  // A song opened from the drive joins the library and plays once; the drive goes (after the
  // exit, or pulled out while the song plays); a start without it keeps the song with its play;
  // mounted again, the song is listed with its play and plays on.
  void DriveGoesAndComesBack(Away away) {
    RUN_TEST_AS(TestPrivilege::OwnMounts);
    TestDrive drive(m_home.Path() + QStringLiteral("disk"), m_home.Path() + QStringLiteral("mnt/music"));
    ASSERT_TRUE(drive.Mount());
    const QString song = MakeSong({drive.Path() + QStringLiteral("away.mp3"), QStringLiteral("Away"), QStringLiteral("Singer"), {}, false, 30});
    auto playing = [](Player& p) { return p.PlayState() == 2 && p.PlayingTitle() == QStringLiteral("Away"); };

    RunPlayer(
        [&](Player& p) -> Journey {
          co_await DeclineTheWelcomeIfAsked(p);
          co_await p.Until("the song playing", [&] { return playing(p); });
          if (away == Away::WhileItPlays) co_await p.Do("the drive pulled out", [&drive] { EXPECT_TRUE(drive.Unmount(true)); });
          co_await ExitThePlayer(p);
        },
        {song});

    // Its empty mount folder stays, the song stays in the library.
    if (away == Away::AfterTheExit) {
      ASSERT_TRUE(drive.Unmount());
    }
    RunPlayer([&](Player& p) -> Journey {
      co_await StartedAgain(p);
      IMedia* kept = SongTitled(p, QStringLiteral("Away"));
      JOURNEY_REQUIRE(kept != nullptr);
      EXPECT_EQ(kept->GetRecord()->PlayCount, 1);
      co_await ExitThePlayer(p);
    });

    ASSERT_TRUE(drive.Mount());
    RunPlayer([&](Player& p) -> Journey {
      co_await StartedAgain(p);
      IMedia* back = SongTitled(p, QStringLiteral("Away"));
      JOURNEY_REQUIRE(back != nullptr);
      EXPECT_EQ(back->GetRecord()->PlayCount, 1);
      co_await p.Do([&p] { p.ClickTreeItem(QStringLiteral("本地音乐")); });
      const QStringList listed{QStringLiteral("Away|Singer|")};
      co_await p.UntilSees("the song listed", [&p, &drive] { return p.ShownRows(drive.Path()); }, listed);
      co_await p.Do("a double click on its row", [&p] {
        const qsizetype row = p.ShownRows().indexOf(QStringLiteral("Away|Singer|"));
        EXPECT_GE(row, 0);
        Player::DoubleClick(p.Main().m_pSongList->m_hWnd, p.RowPoint(static_cast<int>(row), 1));
      });
      co_await p.Until("the song playing again", [&] { return playing(p); });
      co_await ExitThePlayer(p);
    });
  }
};

TEST_F(MountedDriveJourney, TheSongsOfADriveThatIsAwayKeepTheirRowsAndPlays) { DriveGoesAndComesBack(Away::AfterTheExit); }

// The drive goes before the exit: the next start knows it as a drive that is away all the same.
TEST_F(MountedDriveJourney, ASongOfADrivePulledBeforeTheExitKeepsItsRowAndPlay) { DriveGoesAndComesBack(Away::WhileItPlays); }

}  // namespace
