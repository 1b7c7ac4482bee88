// Liking the playing song, a local search, a web search and the artist and album cells' searches.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "StandinServer.h"
#include "controller/MainDlg.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "ui/AutoEdit.h"
#include "windows/PlayerViews.h"
#include "windows/VelotuneDlg.h"
#include "windows/ViewDlg.h"

namespace {

class LikeAndSearchJourney : public JourneyTest {};

// The search texts of the web search pages the stand-in service was asked for, oldest first,
// as it decodes them.
QStringList SearchesReceived(Player& p) {
  QStringList values;
  for (const standin::RecordedRequest& request : p.Service().RequestsFor("search"))
    values << QString::fromStdString(request.Field("value"));
  return values;
}

TEST_F(LikeAndSearchJourney, LikingIsNoPlayAndSearchesSendTheTextAsTyped) {
  const QStringList files{
      MakeSong({QStringLiteral("sunny.mp3"), QStringLiteral("晴天"), QStringLiteral("周杰伦"), QStringLiteral("叶惠美"), false, 8}),
      MakeSong({QStringLiteral("yesterday.mp3"), QStringLiteral("Yesterday"), QStringLiteral("The Beatles"), QStringLiteral("Help!")})};

  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    co_await NewPlaylist(p, QStringLiteral("两首"));
    co_await FillPlaylist(p, QStringLiteral("两首"), files);
    CVelotuneDlg& main = p.Main();

    // Liked while it plays: the mark shows in the three windows and the favourites, and the
    // song still counts the one play it had.
    co_await p.Do([&p, &main] { Player::DoubleClick(main.m_pSongList->m_hWnd, p.RowPoint(0, 1)); });
    co_await p.Until("晴天 playing", [&p] { return p.PlayState() == 2 && p.PlayingTitle() == QStringLiteral("晴天"); });
    IMedia* sunny = p.Controller().m_pCurMedia;
    EXPECT_EQ(sunny->GetRecord()->PlayCount, 1);
    EXPECT_FALSE(main.m_btnLike->GetCheck());
    co_await p.Do([&main] { Player::Click(main.m_btnLike.get()); });
    EXPECT_TRUE(main.m_btnLike->GetCheck());
    EXPECT_TRUE(p.Views().Picture().m_pBtnLike->GetCheck());
    EXPECT_EQ(sunny->GetRecord()->PlayCount, 1);
    // Paused, so that however slow this run is, the song cannot end and the list come round
    // to it again, which would be a play of its own.
    co_await p.Do([&main] { Player::Click(main.m_btnPlay.get()); });
    co_await p.Until("晴天 paused", [&p] { return p.PlayState() == 3; });
    co_await ClickTreeEntry(p, QStringLiteral("我的收藏夹"));
    const QStringList liked{QStringLiteral("晴天|周杰伦|叶惠美")};
    co_await p.UntilSees("the liked song among the favourites", [&] { return p.ShownRows(MusicFolder()); }, liked);
    EXPECT_EQ(sunny->GetRecord()->PlayCount, 1);

    // Local search: the songs whose title, artist or album hold the text.
    co_await Search(p, QStringLiteral("本地搜索"), QStringLiteral("Help"));
    const QStringList found{QStringLiteral("Yesterday|The Beatles|Help!")};
    co_await p.UntilSees("the local search's hit", [&] { return p.ShownRows(MusicFolder()); }, found);
    co_await Search(p, QStringLiteral("本地搜索"), QStringLiteral("不存在"));
    EXPECT_EQ(p.boxes.value(p.boxes.size() - 1), QStringLiteral("搜索的歌曲不存在!|歌曲搜索"));

    // Web search: the service is sent the text as typed.
    co_await Search(p, QStringLiteral("网络搜索"), QStringLiteral("周杰伦"));
    const QStringList typed{QStringLiteral("周杰伦")};
    co_await p.UntilSees("the web search's page at the service", [&p] { return SearchesReceived(p); }, typed);

    // The album cell of a listed song searches the service for that album.
    co_await ClickTreeEntry(p, QStringLiteral("两首"));
    co_await p.Until("the play list shown", [&p] { return p.ShownRows().size() == 2; });
    co_await p.Do([&p, &main] {
      CRect cell;
      main.m_pSongList->GetSubItemRect(0, 3, LVIR_BOUNDS, cell);
      Player::ClickAt(main.m_pSongList.get(), QPoint(cell.left + 6, cell.CenterPoint().y));
    });
    const QStringList album{QStringLiteral("周杰伦"), QStringLiteral("叶惠美")};
    co_await p.UntilSees("the album search's page at the service", [&p] { return SearchesReceived(p); }, album);

    co_await ExitThePlayer(p);
  });
}

}  // namespace
