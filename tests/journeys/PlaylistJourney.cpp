// A play list made, named, filled, renamed and deleted from the tree.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "platform/win/AfxWin.h"

namespace {

class PlaylistJourney : public JourneyTest {};

TEST_F(PlaylistJourney, AListIsMadeFilledRenamedAndDeleted) {
  const QString one = MakeSong({QStringLiteral("one.mp3"), QStringLiteral("One"), QStringLiteral("A")});
  const QString two = MakeSong({QStringLiteral("two.mp3"), QStringLiteral("Two"), QStringLiteral("B")});

  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    co_await NewPlaylist(p, QStringLiteral("我的歌"));
    const QStringList files{one, two};
    co_await FillPlaylist(p, QStringLiteral("我的歌"), files);
    const QStringList filled{QStringLiteral("One|A|"), QStringLiteral("Two|B|")};
    EXPECT_EQ(p.ShownRows(), filled);

    // Renamed through its menu: the tree and the shown list carry the new name, the songs stay.
    p.ChooseInNextMenu(QStringLiteral("重命名列表"));
    co_await ClickTreeEntry(p, QStringLiteral("我的歌"), Qt::RightButton);
    co_await p.Until("the name to type", [&p] { return p.TreeRenameEdit() != nullptr; });
    const HWND edit = p.TreeRenameEdit();
    co_await p.Do([edit] {
      Player::Type(edit, QStringLiteral("旅途"));
      Player::PressEnter(edit);
    });
    co_await p.Until("the new name in the tree", [&p] { return p.TreeItem(QStringLiteral("旅途")) != nullptr; });
    EXPECT_EQ(p.TreeItem(QStringLiteral("我的歌")), nullptr);
    co_await ClickTreeEntry(p, QStringLiteral("旅途"));
    co_await p.UntilSees("the renamed list's songs", [&p] { return p.ShownRows(); }, filled);

    // Deleted: gone from the tree; its songs stay in the library.
    p.ChooseInNextMenu(QStringLiteral("删除列表"));
    co_await ClickTreeEntry(p, QStringLiteral("旅途"), Qt::RightButton);
    co_await p.Until("the list gone from the tree", [&p] { return p.TreeItem(QStringLiteral("旅途")) == nullptr; });
    co_await ClickTreeEntry(p, QStringLiteral("本地音乐"));
    co_await p.UntilSees("its songs still in the library", [&] { return Sorted(p.ShownRows(MusicFolder())); }, filled);

    co_await ExitThePlayer(p);
  });
}

}  // namespace
