// The music space: the service's page of the user's shown songs, reached through the login box,
// and a song removed from the library there.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "controller/MainDlg.h"
#include "core/VTConf.h"
#include "media/VTMediaData.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <mutex>

namespace {

constexpr int kFolderEdit = 1132, kBrowse = 1133, kAddedCount = 1196;
const QString kWelcome = QStringLiteral("欢迎使用Sonvia");
const QString kSongsAdded = QStringLiteral("成功添加音乐");

class MusicSpaceJourney : public JourneyTest {};

// The page view shows the music-space page, loaded.
bool MusicSpaceShown(Player& p) {
  const QWebEngineView* browser = p.PageBrowser();
  return browser && browser->page()->url().path() == QStringLiteral("/pc/tosongsroom.do") &&
         !browser->page()->isLoading();
}

// A first start whose scan fills the library, the music space logged into, a song removed from
// the library with the page's 删除, and the exit: the song the page removed is the library's
// until the exit lets it go, once.
TEST_F(MusicSpaceJourney, ASongTheMusicSpaceRemovedLeavesTheLibraryAndTheExitEndsInOrder) {
  const QString music = MusicFolder();
  const QString folder = music + QStringLiteral("mine");
  MakeSong({QStringLiteral("mine/a.mp3"), QStringLiteral("晴天"), QStringLiteral("周杰伦"), QStringLiteral("叶惠美"), true});
  MakeSong({QStringLiteral("mine/b.mp3"), QStringLiteral("七里香"), QStringLiteral("周杰伦"), QStringLiteral("七里香"), true});

  RunPlayer([&](Player& p) -> Journey {
    co_await p.Until("the welcome dialog", [] { return Player::Window(kWelcome) != nullptr; });
    const HWND welcome = Player::Window(kWelcome);
    p.AnswerNextFolderPicker(folder);
    co_await p.Do([welcome] { Player::Click(Player::Item(welcome, kBrowse)); });
    co_await p.Until("the folder chosen", [welcome, &folder] { return Player::Text(Player::Item(welcome, kFolderEdit)) == folder; });
    co_await p.Do([welcome] { Player::Click(Player::Item(welcome, IDOK)); });
    co_await p.Until("the songs-added message", [] { return Player::Window(kSongsAdded) != nullptr; });
    const HWND added = Player::Window(kSongsAdded);
    EXPECT_EQ(Player::Text(Player::Item(added, kAddedCount)), QStringLiteral("2"));
    co_await p.Do([added] { Player::Click(Player::Item(added, IDCANCEL)); });
    co_await p.Until("the songs-added message closed", [] { return Player::Window(kSongsAdded) == nullptr; });
    co_await WaitForRecommendations(p);
    co_await ClickTreeEntry(p, QStringLiteral("本地音乐"));
    co_await p.Until("the two songs listed", [&p, &music] { return p.ShownRows(music).size() == 2; });

    // The music space asks for a login first; the login box's page logs the user in. The
    // session may come with the user's information after the box closed: the page shows then.
    co_await ClickTreeEntry(p, QStringLiteral("音乐空间"));
    co_await ClickOnLoginPage(p, QStringLiteral("登录"));
    co_await p.Until("logged in", [] { return !CVTConf::GetInstance()->GetSignedInUser().strVuid.isEmpty(); },
                     JourneyDriver::kDefaultWaitMs, [&p] {
                       const QWebEngineView* box = p.LoginBrowser();
                       return box ? "the box at " + box->page()->url().toString().toStdString() : std::string("no box");
                     });
    co_await p.Until("the music space", [&p] { return MusicSpaceShown(p); });

    // Its first row is the shown list's first song.
    const IMedia* first = p.Controller().m_pShowList->front();
    co_await ClickOnPage(p, QStringLiteral("删除"), 0);
    co_await p.Until("the song out of the library", [&p, first] {
      std::lock_guard<CVTMediaData> hold(p.Controller().MediaData());
      const MediaList& local = *p.Controller().MediaData().GetLocalMediaList();
      return std::find(local.begin(), local.end(), first) == local.end();
    });
    EXPECT_EQ(p.ShownRows(music).size(), 1);
    co_await ExitThePlayer(p);
  });
}

}  // namespace
