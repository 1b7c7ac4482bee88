// The lyrics panel and the desktop lyrics following the song: each shows the playing song's
// line as the service sends its lyrics, and the next song's once it plays.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "StandinServer.h"
#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "windows/KLrcChildDlg.h"
#include "windows/PlayerViews.h"
#include "windows/VTLyrics.h"
#include "windows/VelotuneDlg.h"
#include "windows/ViewDlg.h"

namespace {

class LyricsJourney : public JourneyTest {};

// The service's lyrics of a song: one line from the start, the next after the song's end.
standin::Reply LyricsReply(const QString& firstLine, const QString& laterLine) {
  return standin::Reply::Xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?><response><music><content>[00:00.00]" +
                             firstLine.toStdString() + "[01:00.00]" + laterLine.toStdString() +
                             "</content></music></response>");
}

// The line the lyrics panel shows as the current one.
QString PanelLine(Player& p) {
  const CVTLyrics* view = p.Main().LyricView();
  return view && Player::Visible(view) ? view->m_strCurText : QString();
}

// The line the desktop lyrics show.
QString DesktopLine(Player& p) {
  const CKLrcChildDlg* lyrics = p.Main().DesktopLyrics();
  return lyrics && Player::Visible(lyrics) ? lyrics->ShownText() : QString();
}

TEST_F(LyricsJourney, ThePanelAndTheDesktopLyricsFollowTheSong) {
  const QStringList files{
      MakeSong({QStringLiteral("sunny.mp3"), QStringLiteral("晴天"), QStringLiteral("周杰伦"), {}, false, 20}),
      MakeSong({QStringLiteral("common.mp3"), QStringLiteral("七里香"), QStringLiteral("周杰伦"), {}, false, 20})};
  const QString sunnyLine = QStringLiteral("故事的小黄花"), commonLine = QStringLiteral("窗外的麻雀");
  const standin::Reply sunnyLyrics = LyricsReply(sunnyLine, QStringLiteral("从出生那年就飘着"));
  const standin::Reply commonLyrics = LyricsReply(commonLine, QStringLiteral("在电线杆上多嘴"));
  const QStringList sunnyShown{sunnyLine}, commonShown{commonLine};

  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    co_await NewPlaylist(p, QStringLiteral("两首"));
    co_await FillPlaylist(p, QStringLiteral("两首"), files);
    CVelotuneDlg& main = p.Main();
    if (!Player::Visible(main.LyricView())) co_await p.Do([&main] { Player::Click(main.m_btnLyrics.get()); });
    co_await p.Until("the lyrics panel", [&main] { return Player::Visible(main.LyricView()); });

    // The first song: its line in the panel, then on the desktop in the picture mode.
    p.Service().SetMethodReply("lrc", sunnyLyrics);
    co_await p.Do([&p, &main] { Player::DoubleClick(main.m_pSongList->m_hWnd, p.RowPoint(0, 1)); });
    co_await p.Until("晴天 playing", [&p] { return p.PlayState() == 2 && p.PlayingTitle() == QStringLiteral("晴天"); });
    co_await p.UntilSees("its line in the panel", [&p] { return QStringList{PanelLine(p)}; }, sunnyShown);
    // Paused while it is looked at, so that however slow this run is, the song cannot end and
    // the next one play.
    co_await p.Do([&main] { Player::Click(main.m_btnPlay.get()); });
    co_await p.Until("晴天 paused", [&p] { return p.PlayState() == 3; });
    co_await p.Do([&main] { Player::Click(main.m_btnPictureMode.get()); });
    co_await p.UntilSees("its line on the desktop", [&p] { return QStringList{DesktopLine(p)}; }, sunnyShown);

    // The next song from the picture mode: its line on the desktop, then in the panel of the
    // main window, which the desktop lyrics leave with the picture mode.
    p.Service().SetMethodReply("lrc", commonLyrics);
    co_await p.Do([&p] { Player::Click(p.Views().Picture().m_pBtnNext.get()); });
    co_await p.Until("七里香 playing", [&p] { return p.PlayState() == 2 && p.PlayingTitle() == QStringLiteral("七里香"); });
    co_await p.UntilSees("its line on the desktop", [&p] { return QStringList{DesktopLine(p)}; }, commonShown);
    co_await p.Do([&p] { Player::Click(p.Views().Picture().m_pBtnPlay.get()); });
    co_await p.Until("七里香 paused", [&p] { return p.PlayState() == 3; });
    co_await p.Do([&p] { Player::Click(p.Views().Picture().m_pBtnMain.get()); });
    co_await p.UntilSees("its line in the panel", [&p] { return QStringList{PanelLine(p)}; }, commonShown);
    co_await ExitThePlayer(p);
  });
}

}  // namespace
