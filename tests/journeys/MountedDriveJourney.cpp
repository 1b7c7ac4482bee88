// Songs of a drive that is mounted on a folder of its own: while the drive is away the library
// keeps them, with their plays, for the start that finds it mounted again.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "common/TestDrive.h"
#include "common/TestPrivileges.h"
#include "controller/MainDlg.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"

namespace {

class MountedDriveJourney : public JourneyTest {};

// The player's start-up done, without a welcome dialog (the library is there).
Journey StartedAgain(Player& p) {
  co_await p.Until("the player's main window", [&p] { return p.Started() && p.Controller().m_scanFlags.m_bStartupDone.load(); });
}

TEST_F(MountedDriveJourney, TheSongsOfADriveThatIsAwayKeepTheirRowsAndPlays) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  TestDrive drive(m_home.Path() + QStringLiteral("disk"), m_home.Path() + QStringLiteral("mnt/music"));
  ASSERT_TRUE(drive.Mount());
  const QString song = MakeSong({drive.Path() + QStringLiteral("away.mp3"), QStringLiteral("Away"), QStringLiteral("Singer"), {}, false, 30});

  // Opened from the drive: it joins the library and plays once.
  RunPlayer(
      [&](Player& p) -> Journey {
        co_await DeclineTheWelcomeIfAsked(p);
        co_await p.Until("the song playing", [&p] { return p.PlayState() == 2 && p.PlayingTitle() == QStringLiteral("Away"); });
        co_await ExitThePlayer(p);
      },
      {song});

  // Unmounted: its empty mount folder stays, the song stays in the library.
  ASSERT_TRUE(drive.Unmount());
  RunPlayer([&](Player& p) -> Journey {
    co_await StartedAgain(p);
    IMedia* kept = SongTitled(p, QStringLiteral("Away"));
    JOURNEY_REQUIRE(kept != nullptr);
    EXPECT_EQ(kept->GetRecord()->PlayCount, 1);
    co_await ExitThePlayer(p);
  });

  // Mounted again: there it is with its play, and it plays on.
  ASSERT_TRUE(drive.Mount());
  RunPlayer([&](Player& p) -> Journey {
    co_await StartedAgain(p);
    IMedia* back = SongTitled(p, QStringLiteral("Away"));
    JOURNEY_REQUIRE(back != nullptr);
    EXPECT_EQ(back->GetRecord()->PlayCount, 1);
    co_await p.Do([&p] { p.ClickTreeItem(QStringLiteral("本地音乐")); });
    const QStringList listed{QStringLiteral("Away|Singer|")};
    co_await p.UntilSees("the song listed", [&p, &drive] { return p.ShownRows(drive.Path()); }, listed);
    co_await ExitThePlayer(p);
  });
}

}  // namespace
