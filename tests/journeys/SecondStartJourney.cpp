// Exit, then a second start: the library, the play counts, the ratings and the settings stay.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "controller/MainDlg.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/VTMediaData.h"
#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "windows/VelotuneDlg.h"

namespace {

class SecondStartJourney : public JourneyTest {};

TEST_F(SecondStartJourney, TheLibraryItsCountsRatingsAndSettingsAreKept) {
  const QStringList files{MakeSong({QStringLiteral("kept.mp3"), QStringLiteral("Kept"), QStringLiteral("Singer"), {}, false, 30}),
                          MakeSong({QStringLiteral("other.mp3"), QStringLiteral("Other"), QStringLiteral("Singer")})};

  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    co_await NewPlaylist(p, QStringLiteral("留着"));
    co_await FillPlaylist(p, QStringLiteral("留着"), files);
    CVelotuneDlg& main = p.Main();
    co_await p.Do([&main] { Player::Click(main.m_btnShuffle.get()); });
    co_await p.Do([&p, &main] { Player::DoubleClick(main.m_pSongList->m_hWnd, p.RowPoint(0, 1)); });
    co_await p.Until("Kept playing", [&p] { return p.PlayState() == 2 && p.PlayingTitle() == QStringLiteral("Kept"); });
    // Four stars for it.
    co_await p.Do([&main] { Player::Click(main.m_btnStar4.get()); });
    EXPECT_EQ(SongTitled(p, QStringLiteral("Kept"))->GetRecord()->Default2, 4);
    // Paused, so that however slow this run is, the song cannot end and shuffle play "Other".
    co_await p.Do([&main] { Player::Click(main.m_btnPlay.get()); });
    co_await p.Until("Kept paused", [&p] { return p.PlayState() == 3; });
    co_await ExitThePlayer(p);
  });

  RunPlayer([&](Player& p) -> Journey {
    // No welcome dialog the second time: the player comes up with its library.
    co_await p.Until("the player's main window", [&p] { return p.Started() && p.Controller().m_scanFlags.m_bStartupDone.load(); });
    EXPECT_EQ(Player::Window(QStringLiteral("欢迎使用Sonvia")), nullptr);
    co_await WaitForRecommendations(p);
    CVelotuneDlg& main = p.Main();
    EXPECT_EQ(main.m_btnShuffle->GetCheck(), 1);
    EXPECT_EQ(main.m_btnListLoop->GetCheck(), 0);
    co_await ClickTreeEntry(p, QStringLiteral("留着"));
    const QStringList kept{QStringLiteral("Kept|Singer|"), QStringLiteral("Other|Singer|")};
    co_await p.UntilSees("the play list with its songs", [&p] { return p.ShownRows(); }, kept);
    IMedia* song = SongTitled(p, QStringLiteral("Kept"));
    JOURNEY_REQUIRE(song != nullptr);
    EXPECT_EQ(song->GetRecord()->PlayCount, 1);
    EXPECT_EQ(song->GetRecord()->Default2, 4);
    EXPECT_EQ(SongTitled(p, QStringLiteral("Other"))->GetRecord()->PlayCount, 0);
    // Played again, it shows its stars and counts on.
    co_await p.Do([&p, &main] { Player::DoubleClick(main.m_pSongList->m_hWnd, p.RowPoint(0, 1)); });
    co_await p.Until("Kept playing again", [&p] { return p.PlayState() == 2 && p.PlayingTitle() == QStringLiteral("Kept"); });
    EXPECT_TRUE(main.m_btnStar4->GetCheck());
    EXPECT_FALSE(main.m_btnStar5->GetCheck());
    EXPECT_EQ(song->GetRecord()->PlayCount, 2);
    co_await ExitThePlayer(p);
  });
}

}  // namespace
