// A first start: the welcome dialog, a folder chosen for the first scan, the songs it found.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "platform/win/AfxWin.h"
#include "platform/win/WindowClass.h"
#include "ui/HoverButtonEx.h"
#include "windows/VelotuneDlg.h"

namespace {

constexpr int kFolderChoice = 1130 + 1, kFolderEdit = 1132, kBrowse = 1133;
constexpr int kAddedCount = 1196;
const QString kWelcome = QStringLiteral("欢迎使用Sonvia");
const QString kSongsAdded = QStringLiteral("成功添加音乐");

class FirstStartJourney : public JourneyTest {};

TEST_F(FirstStartJourney, TheChosenFolderIsScannedAndItsSongsListed) {
  const QString folder = MusicFolder() + QStringLiteral("mine");
  const TaggedSong songs[] = {
      {QStringLiteral("mine/a.mp3"), QStringLiteral("晴天"), QStringLiteral("周杰伦"), QStringLiteral("叶惠美"), true},
      {QStringLiteral("mine/b.mp3"), QStringLiteral("七里香"), QStringLiteral("周杰伦"), QStringLiteral("七里香"), true},
      {QStringLiteral("mine/deep/c.mp3"), QStringLiteral("Yesterday"), QStringLiteral("The Beatles"), QStringLiteral("Help!"), true},
      // Beside the chosen folder, so not scanned.
      {QStringLiteral("other.mp3"), QStringLiteral("Other"), {}, {}, true},
  };
  for (const TaggedSong& song : songs) MakeSong(song);

  RunPlayer([&](Player& p) -> Journey {
    co_await p.Until("the welcome dialog", [] { return Player::Window(kWelcome) != nullptr; });
    const HWND welcome = Player::Window(kWelcome);
    // The folder choice is taken, but OK waits for a folder.
    EXPECT_EQ(CWnd::FromHandle(welcome)->IsDlgButtonChecked(kFolderChoice), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(Player::Item(welcome, IDOK)));

    p.AnswerNextFolderPicker(folder);
    co_await p.Do([welcome] { Player::Click(Player::Item(welcome, kBrowse)); });
    co_await p.Until("OK enabled by the chosen folder", [welcome] { return ::IsWindowEnabled(Player::Item(welcome, IDOK)); });
    EXPECT_EQ(Player::Text(Player::Item(welcome, kFolderEdit)), folder);
    EXPECT_EQ(p.folderPickerTitles, QStringList{QStringLiteral("请指定搜索文件夹")});
    co_await p.Do([welcome] { Player::Click(Player::Item(welcome, IDOK)); });

    // The scan reports what it added.
    co_await p.Until("the songs-added message", [] { return Player::Window(kSongsAdded) != nullptr; });
    const HWND added = Player::Window(kSongsAdded);
    EXPECT_EQ(Player::Text(Player::Item(added, kAddedCount)), QStringLiteral("3"));
    co_await p.Do([added] { Player::Click(Player::Item(added, IDCANCEL)); });
    co_await p.Until("the songs-added message closed", [] { return Player::Window(kSongsAdded) == nullptr; });

    // The local music list shows the folder's songs, and only those.
    co_await WaitForRecommendations(p);
    co_await ClickTreeEntry(p, QStringLiteral("本地音乐"));
    const QStringList listed{QStringLiteral("Yesterday|The Beatles|Help!"), QStringLiteral("七里香|周杰伦|七里香"),
                             QStringLiteral("晴天|周杰伦|叶惠美")};
    co_await p.UntilSees("the three songs listed with their tags", [&] { return Sorted(p.ShownRows(MusicFolder())); }, listed);

    // The start-up made the drop-shadow window class ready.
    WNDCLASS shadow{};
    EXPECT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), QStringLiteral("CorvelShadowWnd"), &shadow));

    co_await p.Do([&p] { Player::Click(p.Main().m_btnExit.get()); });
  });
}

}  // namespace
