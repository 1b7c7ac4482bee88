// The stand-in service as the demo meets it: the songs its search page and its random songs
// offer play.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "StandinServer.h"
#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "windows/VelotuneDlg.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class StandinSongsJourney : public JourneyTest {};

// The page view shows the service's search page, loaded.
bool SearchPageShown(Player& p) {
  const QWebEngineView* browser = p.PageBrowser();
  return browser && browser->page()->url().path() == QString::fromLatin1(standin::kMethodPath) &&
         browser->page()->url().query().contains(QStringLiteral("m=search")) && !browser->page()->isLoading();
}

// Until the song of that title plays; a failure shows what plays instead, and the boxes shown.
Journey UntilPlays(Player& p, QString title) {
  co_await p.Until(
      title.toStdString() + " playing", [&p, &title] { return p.Plays(title); }, JourneyDriver::kDefaultWaitMs,
      [&p] {
        return QStringLiteral("state %1, song \"%2\", boxes {%3}")
            .arg(p.PlayState())
            .arg(p.PlayingTitle(), p.boxes.join(QStringLiteral(", ")))
            .toStdString();
      });
}

TEST_F(StandinSongsJourney, TheSearchPageAndTheRandomSongsPlayWhatTheyOffer) {
  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    CVelotuneDlg& main = p.Main();

    // The search page: each song's 播放, then 全部播放, which plays its first song with the other
    // after it in the list of the page's songs, where the previous-song button goes round to.
    co_await Search(p, QStringLiteral("网络搜索"), QStringLiteral("晴天"));
    co_await p.Until("the search page", [&p] { return SearchPageShown(p); });
    co_await ClickOnPage(p, QStringLiteral("播放"), 0);
    co_await UntilPlays(p, QStringLiteral("晴天"));
    co_await ClickOnPage(p, QStringLiteral("播放"), 1);
    co_await UntilPlays(p, QStringLiteral("七里香"));
    co_await ClickOnPage(p, QStringLiteral("全部播放"));
    co_await UntilPlays(p, QStringLiteral("晴天"));
    co_await p.Do("the previous-song button", [&main] { Player::Click(main.m_btnPrev.get()); });
    co_await UntilPlays(p, QStringLiteral("七里香"));

    // The random songs the service sends, each played from the list.
    co_await ClickTreeEntry(p, QStringLiteral("随便听听"));
    const QStringList offered{QStringLiteral("春江花月夜|古筝独奏|中国名曲"), QStringLiteral("渔舟唱晚|古筝独奏|中国名曲")};
    co_await p.UntilSees("the random songs", [&p] { return Sorted(p.ShownRows()); }, offered);
    for (int row = 0; row < 2; ++row) {
      co_await p.Do([&p, &main, row] { Player::DoubleClick(main.m_pSongList->m_hWnd, p.RowPoint(row, 1)); });
      co_await UntilPlays(p, p.ShownRows().value(row).section(u'|', 0, 0));
    }

    co_await ExitThePlayer(p);
  });
}

}  // namespace
