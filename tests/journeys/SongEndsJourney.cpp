// Network songs played to their ends, each way the service's pages offer them and by address:
// at its end each song gives way to the next, as a local song does.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "StandinServer.h"
#include "ui/EditList.h"
#include "windows/VelotuneDlg.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class SongEndsJourney : public JourneyTest {
 protected:
  SongEndsJourney() {
    // The random songs of 5 s each, which the stand-in serves beside its 20-second ones.
    m_serveBeforeStart = [](standin::StandinServer& service) {
      service.SetMethodReply("getrandom", standin::Reply::Xml(RandomSongs()));
    };
  }

  static std::string RandomSongs() {
    std::string songs;
    for (const char* id : {"1", "2"})
      songs += std::string("<Song><SongID>") + id + "</SongID><SongName>短曲" + id +
               "</SongName><SingerName>测试乐团</SingerName><AlbumName>短曲集</AlbumName><SongAdress>{base}/media/short" + id +
               ".mp3</SongAdress><Star>3</Star></Song>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><SongList>" + songs + "</SongList></o>";
  }
};

// A song's end and the next song's start come within this (a guard against a player that does
// not move on; the longest song lasts 60 s).
constexpr int kSongEndWaitMs = 180000;

bool SearchPageShown(Player& p) {
  const QWebEngineView* browser = p.PageBrowser();
  return browser && browser->page()->url().path() == QString::fromLatin1(standin::kMethodPath) &&
         browser->page()->url().query().contains(QStringLiteral("m=search")) && !browser->page()->isLoading();
}

// Until the song of that title plays; a failure shows what plays instead, with the time the
// main window shows.
Journey UntilPlays(Player& p, QString title, int waitMs = JourneyDriver::kDefaultWaitMs) {
  co_await p.Until(
      title.toStdString() + " playing", [&p, &title] { return p.Plays(title); }, waitMs,
      [&p] {
        return QStringLiteral("state %1, song \"%2\", shown %3 %4, boxes {%5}")
            .arg(p.PlayState())
            .arg(p.PlayingTitle(), Player::Text(&p.Main().m_stcElapsed), Player::Text(&p.Main().m_stcRemaining),
                 p.boxes.join(QStringLiteral(", ")))
            .toStdString();
      });
}

// The song of the shown list's row played with a double click, until it plays.
Journey PlayRow(Player& p, int row) {
  const QString title = p.ShownRows().value(row).section(u'|', 0, 0);
  co_await p.Do([&p, row] { Player::DoubleClick(p.Main().m_pSongList->m_hWnd, p.RowPoint(row, 1)); });
  co_await UntilPlays(p, title);
}

// The shown list's row `row` plays to its end, then the row `next` plays.
Journey EndsAndGoesOn(Player& p, int row, int next) {
  co_await PlayRow(p, row);
  const QString following = p.ShownRows().value(next).section(u'|', 0, 0);
  co_await UntilPlays(p, following, kSongEndWaitMs);
}

// A list of two that plays in a loop: the first row to its end, the second to its end, then the
// first again.
Journey BothEndAndTheListGoesRound(Player& p) {
  co_await EndsAndGoesOn(p, 0, 1);
  const QString first = p.ShownRows().value(0).section(u'|', 0, 0);
  co_await UntilPlays(p, first, kSongEndWaitMs);
}

// The search page shown for 晴天.
Journey ShowTheSearchPage(Player& p) {
  co_await Search(p, QStringLiteral("网络搜索"), QStringLiteral("晴天"));
  co_await p.Until("the search page", [&p] { return SearchPageShown(p); });
}

// The page's 添加 of its `index`-th song, and the notice that it joined the library answered.
Journey AddFromThePage(Player& p, int index) {
  const QString notice = QStringLiteral("添加成功");
  co_await ClickOnPage(p, QStringLiteral("添加"), index);
  co_await p.Until("the added-song notice", [&notice] { return Player::Window(notice) != nullptr; });
  co_await p.Do([&notice] { Player::Click(Player::Item(Player::Window(notice), IDOK)); });
  co_await p.Until("the notice closed", [&notice] { return Player::Window(notice) == nullptr; });
}

TEST_F(SongEndsJourney, ThePagesSongsPlayToTheirEndsAndOn) {
  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    co_await ShowTheSearchPage(p);

    // 全部播放: its songs in the page's order, the second once the first (20 s) has ended.
    co_await ClickOnPage(p, QStringLiteral("全部播放"));
    co_await UntilPlays(p, QStringLiteral("晴天"));
    co_await UntilPlays(p, QStringLiteral("七里香"), kSongEndWaitMs);

    // 试听列表: the page's songs added to the library, played from there, one after the other.
    co_await AddFromThePage(p, 0);
    co_await ShowTheSearchPage(p);
    co_await AddFromThePage(p, 1);
    co_await ClickTreeEntry(p, QStringLiteral("试听列表"));
    co_await p.Until("the added songs in the list", [&p] { return p.ShownRows().size() == 2; });
    co_await EndsAndGoesOn(p, 0, 1);

    // 随便听听: the random songs (5 s), the first to its end, the second to its end, then the
    // first again (the list plays in a loop).
    co_await ClickTreeEntry(p, QStringLiteral("随便听听"));
    const QStringList offered{QStringLiteral("短曲1|测试乐团|短曲集"), QStringLiteral("短曲2|测试乐团|短曲集")};
    co_await p.UntilSees("the random songs", [&p] { return Sorted(p.ShownRows()); }, offered);
    co_await BothEndAndTheListGoesRound(p);

    co_await ExitThePlayer(p);
  });
}

TEST_F(SongEndsJourney, APagesSongInAUserListAndASongByAddressPlayToTheirEndsAndOn) {
  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);

    // A page's song (20 s) dragged from 试听列表 into the user list.
    co_await ShowTheSearchPage(p);
    co_await AddFromThePage(p, 0);
    co_await ClickTreeEntry(p, QStringLiteral("试听列表"));
    co_await p.Until("the added song in the list", [&p] { return p.ShownRows().size() == 1; });
    co_await p.Do("the song dragged onto 默认列表", [&p] { p.DragRowToTreeEntry(0, QStringLiteral("默认列表")); });

    // A song of 60 s by its address on a plain HTTP server on this machine, into the same list.
    const QString addUrl = QStringLiteral("添加网络歌曲");
    co_await ClickTreeEntry(p, QStringLiteral("默认列表"));
    const QStringList pageSong{QStringLiteral("晴天|测试歌手|测试专辑")};
    co_await p.UntilSees("the page's song in the user list", [&p] { return p.ShownRows(); }, pageSong);
    p.ChooseInNextMenu(QStringLiteral("添加网络链接..."));
    co_await ClickTreeEntry(p, QStringLiteral("默认列表"), Qt::RightButton);
    co_await p.Until("the add-address dialog", [&addUrl] { return Player::Window(addUrl) != nullptr; });
    const HWND dialog = Player::Window(addUrl);
    const QString address = QString::fromStdString(p.Service().BaseUrl()) + QStringLiteral("/songs/long.mp3");
    co_await p.Do([dialog, &address] {
      Player::Type(Player::Item(dialog, 1087), address);
      Player::Type(Player::Item(dialog, 1088), QStringLiteral("长曲"));
      Player::Click(Player::Item(dialog, IDOK));
    });
    co_await p.Until("the dialog closed", [&addUrl] { return Player::Window(addUrl) == nullptr; });
    const QStringList listed{QStringLiteral("晴天|测试歌手|测试专辑"), QStringLiteral("长曲||")};
    co_await p.UntilSees("the user list's songs", [&p] { return Sorted(p.ShownRows()); }, listed);

    // Each to its end and on: the first row, the second, then the first again.
    co_await BothEndAndTheListGoesRound(p);

    co_await ExitThePlayer(p);
  });
}

}  // namespace
