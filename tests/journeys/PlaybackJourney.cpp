// Play, pause, seek, next and previous in each of the three play modes, and what each mode
// plays when a song ends.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "controller/MainDlg.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "ui/BitmapSlider.h"
#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "windows/VelotuneDlg.h"

namespace {

constexpr int kPlaying = 2, kPaused = 3;

class PlaybackJourney : public JourneyTest {};

// The three mode buttons' checked states, as "list loop, shuffle, single-track loop".
QString ModeButtons(const CVelotuneDlg& main) {
  return QStringLiteral("%1%2%3").arg(main.m_btnListLoop->GetCheck()).arg(main.m_btnShuffle->GetCheck()).arg(main.m_btnRepeatOne->GetCheck());
}

TEST_F(PlaybackJourney, EachPlayModePlaysPausesSeeksAndMovesOn) {
  QStringList files;
  for (const char* title : {"A", "B", "C"})
    files << MakeSong({QStringLiteral("%1.mp3").arg(QLatin1String(title)), QString::fromLatin1(title), QStringLiteral("Singer"),
                       {}, false, 8});

  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    co_await NewPlaylist(p, QStringLiteral("三首"));
    co_await FillPlaylist(p, QStringLiteral("三首"), files);
    CVelotuneDlg& main = p.Main();
    // Every start counts one play of its song.
    auto plays = [&p] {
      int total = 0;
      if (const MediaList* shown = p.Controller().m_pShowList)
        for (IMedia* song : *shown) total += song->GetRecord()->PlayCount;
      return total;
    };
    auto playing = [&p](const char* title) {
      return [&p, title] { return p.PlayState() == kPlaying && p.PlayingTitle() == QLatin1String(title); };
    };

    // ---- List loop ----
    co_await p.Do([&main] { Player::Click(main.m_btnListLoop.get()); });
    EXPECT_EQ(ModeButtons(main), QStringLiteral("100"));
    co_await p.Do([&p, &main] { Player::DoubleClick(main.m_pSongList->m_hWnd, p.RowPoint(0, 1)); });
    co_await p.Until("A playing", playing("A"));
    co_await p.Until("the caption naming it", [&p] { return p.Caption() == QStringLiteral("A-Singer"); },
                     JourneyDriver::kDefaultWaitMs, [&p] { return p.Caption().toStdString(); });
    EXPECT_TRUE(main.m_btnPlay->GetCheck());

    // Paused, then sought while paused: the time jumps to the slider's place.
    co_await p.Do([&main] { Player::Click(main.m_btnPlay.get()); });
    co_await p.Until("paused", [&p] { return p.PlayState() == kPaused; });
    EXPECT_FALSE(main.m_btnPlay->GetCheck());
    co_await p.Do([&main] { Player::ClickAcross(main.m_sliderProgress.get(), 0.75); });
    co_await p.Until("the elapsed time at the sought place", [&main] { return Player::Text(&main.m_stcElapsed) >= QStringLiteral("00:05"); },
                     JourneyDriver::kDefaultWaitMs, [&main] { return Player::Text(&main.m_stcElapsed).toStdString(); });
    EXPECT_EQ(p.PlayState(), kPaused);
    co_await p.Do([&main] { Player::Click(main.m_btnPlay.get()); });
    co_await p.Until("playing again", playing("A"));

    co_await p.Do([&main] { Player::Click(main.m_btnNext.get()); });
    co_await p.Until("B after next", playing("B"));
    co_await p.Do([&main] { Player::Click(main.m_btnPrev.get()); });
    co_await p.Until("A after previous", playing("A"));
    // At its end the list goes on.
    co_await p.Do([&main] { Player::ClickAcross(main.m_sliderProgress.get(), 0.97); });
    co_await p.Until("B after A's end", playing("B"));

    // ---- Shuffle ----
    co_await p.Do([&main] { Player::Click(main.m_btnShuffle.get()); });
    EXPECT_EQ(ModeButtons(main), QStringLiteral("010"));
    int before = plays();
    co_await p.Do([&main] { Player::Click(main.m_btnNext.get()); });
    co_await p.Until("a song picked by next", [&] { return plays() == before + 1 && p.PlayState() == kPlaying; });
    co_await p.Do([&main] { Player::Click(main.m_btnPlay.get()); });
    co_await p.Until("paused in shuffle", [&p] { return p.PlayState() == kPaused; });
    co_await p.Do([&main] { Player::Click(main.m_btnPlay.get()); });
    co_await p.Until("playing in shuffle", [&p] { return p.PlayState() == kPlaying; });
    co_await p.Do([&main] { Player::Click(main.m_btnPrev.get()); });
    co_await p.Until("a song picked by previous", [&] { return plays() == before + 2 && p.PlayState() == kPlaying; });
    co_await p.Do([&main] { Player::ClickAcross(main.m_sliderProgress.get(), 0.97); });
    co_await p.Until("a song picked at the end", [&] { return plays() == before + 3 && p.PlayState() == kPlaying; });

    // ---- Single-track loop ----
    co_await p.Do([&main] { Player::Click(main.m_btnRepeatOne.get()); });
    EXPECT_EQ(ModeButtons(main), QStringLiteral("001"));
    co_await p.Do([&p, &main] { Player::DoubleClick(main.m_pSongList->m_hWnd, p.RowPoint(2, 1)); });
    co_await p.Until("C playing", playing("C"));
    co_await p.Do([&main] { Player::Click(main.m_btnPlay.get()); });
    co_await p.Until("paused in the loop", [&p] { return p.PlayState() == kPaused; });
    co_await p.Do([&main] { Player::Click(main.m_btnPlay.get()); });
    co_await p.Until("playing in the loop", playing("C"));
    // At its end the same song starts again.
    before = plays();
    co_await p.Do([&main] { Player::ClickAcross(main.m_sliderProgress.get(), 0.97); });
    co_await p.Until("C again after its end", [&] { return plays() == before + 1 && playing("C")(); },
                     JourneyDriver::kDefaultWaitMs, [&] {
                       return QStringLiteral("%1 plays more, state %2, %3").arg(plays() - before).arg(p.PlayState()).arg(p.PlayingTitle()).toStdString();
                     });
    co_await p.Do([&main] { Player::Click(main.m_btnPrev.get()); });
    co_await p.Until("B after previous", playing("B"));
    co_await p.Do([&main] { Player::Click(main.m_btnNext.get()); });
    co_await p.Until("C after next", playing("C"));

    co_await ExitThePlayer(p);
  });
}

// Songs added above the playing one move it down the list: the mark moves with it, and next
// plays the song that follows it, not the playing one again.
TEST_F(PlaybackJourney, NextAfterADropPlaysTheSongAfterThePlayingOne) {
  QStringList files;
  for (const char* title : {"A", "B", "C", "D", "E"})
    files << MakeSong({QStringLiteral("%1.mp3").arg(QLatin1String(title)), QString::fromLatin1(title), QStringLiteral("Singer"),
                       {}, false, 8});
  const QString dropped = MakeSong({QStringLiteral("drop/Dropped.mp3"), QStringLiteral("Dropped"), QStringLiteral("Singer")});

  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    p.AnswerNextFileDialog(files);
    co_await ChooseFromMainMenu(p, QStringLiteral("添加音乐"));
    QString count;
    co_await ConfirmSongsAdded(p, count);
    co_await ClickTreeEntry(p, QStringLiteral("本地音乐"));
    co_await p.Until("the five songs listed", [&p, this] { return p.ShownRows(MusicFolder()).size() == 5; });
    CVelotuneDlg& main = p.Main();
    co_await p.Do([&main] { Player::Click(main.m_btnListLoop.get()); });
    // The title of each row, as the list shows it.
    auto titles = [&p] {
      QStringList shown;
      for (const QString& row : p.ShownRows()) shown << row.section(u'|', 0, 0);
      return shown;
    };
    const QStringList before = titles();
    const QString fourth = before.value(3), fifth = before.value(4);
    auto playing = [&p](const QString& title) {
      return [&p, title] { return p.PlayState() == kPlaying && p.PlayingTitle() == title; };
    };
    co_await p.Do([&p, &main] { Player::DoubleClick(main.m_pSongList->m_hWnd, p.RowPoint(3, 1)); });
    co_await p.Until("the fourth song playing", playing(fourth));

    co_await p.Do([&p, &dropped] { Player::DropFiles(p.Main().m_pSongList.get(), {dropped}); });
    co_await p.Until("the dropped song listed", [&] { return titles().contains(QStringLiteral("Dropped")); });
    // The song plays on, marked where it is now.
    EXPECT_EQ(p.PlayingTitle(), fourth);
    EXPECT_EQ(titles().value(main.m_pSongList->GetPlayingItem()), fourth);

    // Next plays the fifth song at once: the fourth does not start again (and reach the fifth
    // only at its end).
    IMedia* playingSong = SongTitled(p, fourth);
    JOURNEY_REQUIRE(playingSong != nullptr);
    const int plays = playingSong->GetRecord()->PlayCount;
    co_await p.Do([&main] { Player::Click(main.m_btnNext.get()); });
    co_await p.Until("the song after it playing", playing(fifth), JourneyDriver::kDefaultWaitMs,
                     [&p] { return p.PlayingTitle().toStdString(); });
    EXPECT_EQ(playingSong->GetRecord()->PlayCount, plays);
    EXPECT_EQ(titles().value(main.m_pSongList->GetPlayingItem()), fifth);
    co_await p.Do([&main] { Player::Click(main.m_btnPrev.get()); });
    co_await p.Until("the song before it playing again", playing(fourth), JourneyDriver::kDefaultWaitMs,
                     [&p] { return p.PlayingTitle().toStdString(); });

    co_await ExitThePlayer(p);
  });
}

}  // namespace
