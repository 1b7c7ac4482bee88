// New, deleted and uploaded play lists, the tree menu and the list-info bar's buttons.

#include "MainListsFixture.h"

#include "common/HeldLock.h"

#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/NodeTypes.h"
#include "media/PlayStat.h"
#include "media/VTMediaStore.h"
#include "ui/DirectUIGroup.h"
#include "ui/DirectUIItem.h"
#include "ui/InPlaceEdit2.h"
#include "ui/WndDirectUI.h"
#include "windows/ListInfoWnd.h"

namespace {

using win::test::MenuItem;
using win::test::MessageBoxHook;
using win::test::MessageBoxRequest;

constexpr UINT kCmdDelete = 4;
constexpr UINT kCmdUpload = 8;

class PlaylistsTest : public MainListsTest {
 protected:
  QStringList ListNames() {
    QStringList names;
    CDirectUIGroup* group = Main().m_wndTree->GetGroup(2);
    for (int i = 0; i < group->ItemCount(); ++i) names << group->GetItem(i)->GetName();
    return names;
  }
  CDirectUIItem* ListItem(int index) { return Main().m_wndTree->GetGroup(2)->GetItem(index); }
  // Runs the tree menu of the play list at `index` with `command`; returns what it offered.
  std::vector<MenuItem> TreeMenu(int index, UINT command) {
    return NextMenu(command, [&] { Main().OnTreeNodeMenu(ListItem(index)); });
  }
};

TEST_F(PlaylistsTest, NewListsAreNumberedOnAndATakenNameUsesUpItsNumber) {
  Main().NewPlaylist();
  Main().NewPlaylist();
  ASSERT_NE(Library().CreatePlaylist(QStringLiteral("播放列表3")), nullptr);
  QStringList boxes;
  {
    MessageBoxHook answer([&](const MessageBoxRequest& request) {
      boxes << request.text;
      return IDOK;
    });
    Main().NewPlaylist();
  }
  EXPECT_EQ(boxes, QStringList{QStringLiteral("添加的列表已存在")});
  Main().NewPlaylist();
  EXPECT_EQ(CVTConf::GetInstance()->m_nNewNum, 4);
  EXPECT_EQ(ListNames(), (QStringList{QStringLiteral("默认列表"), QStringLiteral("播放列表1"), QStringLiteral("播放列表2"),
                                      QStringLiteral("播放列表4"), QStringLiteral("新建列表")}));
  EXPECT_NE(Library().GetNodeNameMap()->find(QStringLiteral("播放列表4")), Library().GetNodeNameMap()->end());
}

TEST_F(PlaylistsTest, ARenamedListIsCountedUnderItsNewName) {
  AddSong(QStringLiteral("a.mp3"));
  Main().NewPlaylist();
  CDirectUIItem* item = ListItem(1);
  ASSERT_NE(item->GetRenameEdit(), nullptr);
  EXPECT_EQ(StatusText(), QStringLiteral("播放列表1/总数:0/1"));
  // The name typed and the edit left: the tree commits the rename through the controller.
  AfxGetApp()->m_pMainWnd = &Controller();
  item->GetRenameEdit()->SetWindowText(QStringLiteral("旅途"));
  item->GetRenameEdit()->DestroyWindow();
  AfxGetApp()->m_pMainWnd = nullptr;
  ASSERT_EQ(item->GetNode()->GetName(), QStringLiteral("旅途"));
  EXPECT_EQ(StatusText(), QStringLiteral("旅途/总数:0/1"));
  // Shown again later, under the new name as well; the entry's record keeps the old one.
  Select(1, 0);
  Select(2, 1);
  EXPECT_EQ(item->Path().strName, QStringLiteral("播放列表1"));
  EXPECT_EQ(StatusText(), QStringLiteral("旅途/总数:0/1"));
}

TEST_F(PlaylistsTest, UserListMenuGreysAnEmptyListAndOffersUploadOnlyWhenLoggedIn) {
  const QStringList common{QStringLiteral("播放列表"), QStringLiteral("重命名列表"), QStringLiteral("删除列表"),
                           QStringLiteral("-"), QStringLiteral("新建播放列表"), QStringLiteral("-"),
                           QStringLiteral("添加音乐到列表>"), QStringLiteral("添加文件..."),
                           QStringLiteral("添加网络链接..."), QStringLiteral("<")};
  std::vector<MenuItem> items = TreeMenu(0, 0);
  EXPECT_EQ(MenuTexts(items), common);
  EXPECT_TRUE(items[0].grayed);

  AddPlaylist(QStringLiteral("full"), {AddSong(QStringLiteral("a.mp3"))});
  CVTConf::GetInstance()->m_strVuid = QStringLiteral("session");
  items = TreeMenu(1, 0);
  const QStringList withUpload = common + QStringList{QStringLiteral("-"), QStringLiteral("将播放列表上传到网盘")};
  EXPECT_EQ(MenuTexts(items), withUpload);
  EXPECT_FALSE(items[0].grayed);
}

// The greyed entry counts the list's songs under the library lock, which a scan filing songs holds:
// a song filed into the empty list while the menu waits for the lock is counted.
TEST_F(PlaylistsTest, UserListMenuCountsTheSongsUnderTheLibraryLock) {
  IMedia* song = AddSong(QStringLiteral("a.mp3"));
  IVTNode* list = NodeAt(2, 0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetMediaCount(), 0);
  std::vector<MenuItem> items;
  EXPECT_TRUE(ActionWaitsFor(Library(), [&] { items = TreeMenu(0, 0); }, [&] { list->OfferMedia(song, 0); }));
  ASSERT_FALSE(items.empty());
  EXPECT_FALSE(items[0].grayed);
}

TEST_F(PlaylistsTest, DeletingTheShownListShowsTheOneAboveAndOthersLeaveTheSelection) {
  for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) AddPlaylist(name);
  struct Case {
    QString shown, deleted, shownAfter;
  };
  const Case cases[] = {
      {QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("B")},
      {QStringLiteral("默认列表"), QStringLiteral("默认列表"), QStringLiteral("A")},
      {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qPrintable(c.deleted));
    Select(2, static_cast<int>(ListNames().indexOf(c.shown)));
    TreeMenu(static_cast<int>(ListNames().indexOf(c.deleted)), kCmdDelete);
    EXPECT_FALSE(ListNames().contains(c.deleted));
    EXPECT_FALSE(Library().GetNodeNameMap()->contains(c.deleted));
    ASSERT_NE(Controller().GetCurNode(), nullptr);
    EXPECT_EQ(Controller().GetCurNode()->GetName(), c.shownAfter);
  }
  // The names are free again.
  EXPECT_NE(Library().CreatePlaylist(QStringLiteral("C")), nullptr);
}

TEST_F(PlaylistsTest, DeletingThePlayingListStopsPlaybackAndKeepsAnotherShownList) {
  for (const bool shownIsPlaying : {true, false}) {
    SCOPED_TRACE(shownIsPlaying);
    IMedia* song = AddSong(shownIsPlaying ? QStringLiteral("a.mp3") : QStringLiteral("b.mp3"));
    IVTNode* playing = AddPlaylist(QStringLiteral("playing"), {song});
    Select(shownIsPlaying ? 2 : 1, shownIsPlaying ? static_cast<int>(ListNames().indexOf(QStringLiteral("playing"))) : 0);
    const MediaList* shown = Controller().m_pShowList;
    Controller().m_pPlayList = playing->GetMediaList();
    Controller().m_nPlayIndex = 0;
    Controller().PlayMedia(song);
    ASSERT_EQ(Controller().m_pCurMedia, song);
    TreeMenu(static_cast<int>(ListNames().indexOf(QStringLiteral("playing"))), kCmdDelete);
    EXPECT_EQ(Controller().m_pCurMedia, nullptr);
    EXPECT_EQ(Controller().m_pPlayList, nullptr);
    EXPECT_EQ(Controller().m_nPlayIndex, -1);
    if (!shownIsPlaying) {
      EXPECT_EQ(Controller().m_pShowList, shown);
    }
    // The song stays in the library.
    EXPECT_EQ(Library().FindMedia(song->GetRecord()->Gid, 0), song);
  }
}

TEST_F(PlaylistsTest, UploadMakesTheCloudListOnceAndReusesIt) {
  CVTConf::GetInstance()->m_strVuid = QStringLiteral("session");
  AddPlaylist(QStringLiteral("Mix"), {AddSong(QStringLiteral("local.mp3"))});
  QStringList boxes;
  MessageBoxHook answer([&](const MessageBoxRequest& request) {
    boxes << request.text;
    return IDOK;
  });
  TreeMenu(1, kCmdUpload);
  TreeMenu(1, kCmdUpload);
  EXPECT_TRUE(boxes.isEmpty());
  ASSERT_TRUE(Library().GetCloudListMap()->contains(QStringLiteral("Mix")));
  CDirectUIItem* cloudLists = Main().m_wndTree->GetGroup(1)->GetItem(1);
  ASSERT_EQ(cloudLists->SubItems().size(), 1u);
  EXPECT_EQ(cloudLists->SubItems()[0]->GetNode(), Library().GetCloudListMap()->at(QStringLiteral("Mix")));
}

TEST_F(PlaylistsTest, FavouritesButtonsMarkAndUnmarkWithoutCountingAPlay) {
  IMedia* kept = AddSong(QStringLiteral("kept.mp3"));
  IMedia* dropped = AddSong(QStringLiteral("dropped.mp3"));
  for (IMedia* song : {kept, dropped}) Library().SetFavourite(song, 1);
  Select(1, 6);
  ASSERT_EQ(ShownTitles().size(), 2);
  const int row = ShownTitles().indexOf(QStringLiteral("dropped"));
  const int playsBefore = dropped->GetRecord()->PlayCount;
  SelectRows({row});
  // The list-info bar's remove button.
  Main().m_pListInfoWnd->SendMessage(WM_COMMAND, CListInfoWnd::kIdRemove, 0);
  EXPECT_EQ(ShownTitles(), QStringList{QStringLiteral("kept")});
  EXPECT_EQ(dropped->GetRecord()->Default1, 0);
  EXPECT_EQ(dropped->GetRecord()->PlayCount, playsBefore);
  EXPECT_EQ(Library().FindMedia(dropped->GetRecord()->Gid, 0), dropped);
  EXPECT_EQ(kept->GetRecord()->Default1, 1);
}

}  // namespace
