// The tree built from the library's nodes and what a selection shows.

#include "MainListsFixture.h"

#include "core/MD5Checksum.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "media/DataBuilders.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/NodeInfo.h"
#include "media/NodeTypes.h"
#include "media/VTCommonNode.h"
#include "media/VTMediaStore.h"
#include "online/service/OnlineSongs.h"
#include "online/web/PageViewPlace.h"
#include "platform/win/ModalScript.h"
#include "windows/MainListPages.h"
#include "ui/DirectUIGroup.h"
#include "ui/DirectUIItem.h"
#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "ui/PictureEx.h"
#include "ui/WndDirectUI.h"
#include "windows/ListInfoWnd.h"

#include <QFontMetrics>
#include <QStyle>
#include <QWidget>
#include <functional>

namespace {

bool Shown(CWnd* window) { return window && window->m_hWnd && (window->GetStyle() & WS_VISIBLE); }

QStringList ItemNames(CDirectUIGroup* group) {
  QStringList names;
  for (int i = 0; i < group->ItemCount(); ++i) names << group->GetItem(i)->GetName();
  return names;
}

class TreeDispatchTest : public MainListsTest {
 protected:
  IVTNode* CloudList(const QString& name) {
    IVTNode* root = CVTMediaStore::GetInstance()->FindNodeByType(NODE_CLOUD_ROOT, QStringLiteral("Nubiq"));
    return Controller().AddCloudListNode(root, name, 0);
  }
};

TEST_F(TreeDispatchTest, NewListEntryComesLastAndEmptyListsPastTheFirstItemAreLeftOut) {
  // A user list appended behind the new-list entry, and two cloud lists of which one is empty.
  IVTNode* playlists = Library().GetPlaylistsRoot();
  auto* late = new CVTCommonNode(new CNormalDataBuilder);
  late->SetName(QStringLiteral("late"));
  late->SetType(NODE_USER_PLAYLIST);
  ASSERT_TRUE(playlists->AddChild(late));
  late->SetParent(playlists);
  IVTNode* filled = CloudList(QStringLiteral("filled"));
  ASSERT_NE(CloudList(QStringLiteral("empty")), nullptr);
  filled->AppendMedia(AddSong(QStringLiteral("one.mp3")));
  RebuildTree();

  CWndDirectUI& tree = *Main().m_wndTree;
  ASSERT_EQ(tree.GetGroupCount(), 4);
  CDirectUIGroup* lists = tree.GetGroup(2);
  EXPECT_EQ(ItemNames(lists), (QStringList{QStringLiteral("默认列表"), QStringLiteral("late"), QStringLiteral("新建列表")}));
  EXPECT_EQ(lists->GetItem(2)->GetCommandMessage(), 9999);
  EXPECT_EQ(lists->GetItem(0)->GetCommandMessage(), -1);
  // Below group 1, item 1 only the cloud list that holds songs is shown.
  CDirectUIItem* cloudLists = tree.GetGroup(1)->GetItem(1);
  ASSERT_EQ(cloudLists->SubItems().size(), 1u);
  EXPECT_EQ(cloudLists->SubItems()[0]->GetName(), QStringLiteral("filled"));
  // User lists of the play-lists group are registered by name.
  EXPECT_TRUE(Library().GetNodeNameMap()->contains(QStringLiteral("late")));
  // Groups of type 30 and 99 have no header button.
  EXPECT_FALSE(tree.GetGroup(0)->HasHeaderButton());
  EXPECT_TRUE(tree.GetGroup(1)->HasHeaderButton());
  EXPECT_FALSE(tree.GetGroup(3)->HasHeaderButton());
}

TEST_F(TreeDispatchTest, SelectionShowsTheListWithItsButtonsAndCount) {
  AddSong(QStringLiteral("a.mp3"));
  AddSong(QStringLiteral("b.mp3"));
  CListInfoWnd& bar = *Main().m_pListInfoWnd;
  struct Case {
    int group, item;
    bool barShown, refresh, add, remove;
    QString label;
  };
  const Case cases[] = {
      {1, 0, true, false, true, true, QStringLiteral("本地音乐/总数:2/2")},
      {1, 2, true, false, false, true, QStringLiteral("试听列表/总数:0/2")},
      {1, 6, true, false, true, true, QStringLiteral("我的收藏夹/总数:0/2")},
      {1, 3, false, false, false, false, QStringLiteral("最近播放/总数:0/2")},
      {2, 0, true, false, true, true, QStringLiteral("默认列表/总数:0/2")},
      {0, 1, true, true, false, false, QStringLiteral("随便听听/总数:0/2")},
      {0, -1, false, false, false, false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.group << " " << c.item);
    Select(c.group, c.item);
    IVTNode* node = c.item < 0 ? Main().m_wndTree->GetGroup(c.group)->GetNode() : NodeAt(c.group, c.item);
    EXPECT_EQ(Controller().GetCurNode(), node);
    EXPECT_EQ(Controller().m_pShowList, node->GetMediaList());
    EXPECT_EQ(Main().m_pSongList->GetItemCount(), node->GetMediaCount());
    EXPECT_TRUE(Shown(Main().m_pSongList.get()));
    EXPECT_EQ(Shown(&bar), c.barShown);
    if (c.barShown) {
      EXPECT_EQ(Shown(bar.m_pBtnRefresh.get()), c.refresh);
      EXPECT_EQ(Shown(bar.m_pBtnAdd.get()), c.add);
      EXPECT_EQ(Shown(bar.m_pBtnRemove.get()), c.remove);
    }
    EXPECT_EQ(StatusText(), c.label);
    EXPECT_EQ(Main().m_pSongList->GetColumnWidth(1), node->GetType() == 52 ? 120 : 160);
  }
}

// The random songs come from the service after their list is shown: the caption counts them
// once they are there, as the list shows them.
TEST_F(TreeDispatchTest, TheCaptionCountsTheSongsThatCameForTheShownList) {
  AddSong(QStringLiteral("a.mp3"));
  Select(0, 1);
  EXPECT_EQ(StatusText(), QStringLiteral("随便听听/总数:0/1"));
  OnlineSongMap songs;
  for (int i : {1, 2}) {
    IMedia* song = CreateMedia(0);
    auto* record = new MusicRecord;
    record->Song = QStringLiteral("random %1").arg(i);
    record->NSrc = QStringLiteral("http://127.0.0.1:9/%1.mp3").arg(i);
    record->Gid = SongKey(record->NSrc);
    song->Attach(record, nullptr);
    song->SetFlags(MEDIA_SERVICE | MEDIA_SERVICE2);
    songs.Put(i, song);
  }
  OnlineSongsReport fill{kOnlineSongsFill, Controller().GetCurNode(), &songs};
  Controller().SendMessage(WM_VT_ONLINE_SONGS, 0, reinterpret_cast<LPARAM>(&fill));
  EXPECT_EQ(Main().m_pSongList->GetItemCount(), 2);
  EXPECT_EQ(StatusText(), QStringLiteral("随便听听/总数:2/1"));
}

// The music space is a page: the caption of the list shown before it does not stay.
TEST_F(TreeDispatchTest, TheMusicSpacePageShowsNoCaptionOfTheListBefore) {
  AddSong(QStringLiteral("a.mp3"));
  Select(1, 0);
  EXPECT_EQ(StatusText(), QStringLiteral("本地音乐/总数:1/1"));
  CVTConf::GetInstance()->m_strVuid = QStringLiteral("session");  // no login dialog
  Select(3, -1);
  EXPECT_EQ(StatusText(), QString());
}

// The random songs show the action columns at 42 pixels or wider, so that every heading
// shows whole in the header's font with the style's margins; other lists hide them.
TEST_F(TreeDispatchTest, RandomSongsShowEveryActionHeadingWhole) {
  Select(0, 1);
  CEditList& list = *Main().m_pSongList;
  QWidget* header = list.GetHeaderCtrl()->GetWidget();
  ASSERT_NE(header, nullptr);
  const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  for (int column = 4; column <= 7; ++column) {
    LVCOLUMN info{};
    info.mask = LVCF_TEXT;
    info.cchTextMax = 260;
    ASSERT_TRUE(list.GetColumn(column, &info));
    SCOPED_TRACE(qPrintable(info.pszText));
    EXPECT_GE(list.GetColumnWidth(column), 42);
    EXPECT_GE(list.GetColumnWidth(column), QFontMetrics(header->font()).horizontalAdvance(info.pszText) + margins);
  }
  Select(1, 0);
  for (int column = 4; column <= 7; ++column) EXPECT_EQ(list.GetColumnWidth(column), 0);
}

TEST_F(TreeDispatchTest, SelectingTheShownListAgainChangesNothing) {
  Select(1, 0);
  Main().m_pSongList->SetColumnWidth(1, 77);
  Select(1, 0);
  EXPECT_EQ(Main().m_pSongList->GetColumnWidth(1), 77);
  // The play-lists root keeps what the list shows, too.
  Select(2, -1);
  EXPECT_EQ(Controller().GetCurNode(), NodeAt(1, 0));
  Select(2, 0);
  EXPECT_EQ(Main().m_pSongList->GetColumnWidth(1), 160);
}

TEST_F(TreeDispatchTest, ServicePageNodeOpensItsMenuEntryWithTheSession) {
  OnlineMenuItem entry;
  entry.Id = QStringLiteral("1001");
  entry.Url = QStringLiteral("http://127.0.0.1:9/recommend.do");
  Controller().m_mapMenuItems[entry.Id] = entry;
  Select(0, 0);
  EXPECT_FALSE(Shown(Main().m_pSongList.get()));
  EXPECT_TRUE(Shown(Main().m_pPageView.get()));
  EXPECT_EQ(Main().m_pPageView->ThemedUrl(), entry.Url);

  CVTConf::GetInstance()->m_strVuid = QStringLiteral("s&1");
  Select(2, 0);
  Select(0, 0);
  EXPECT_EQ(Main().m_pPageView->ThemedUrl(), entry.Url + QStringLiteral("?id=s%261"));
}

TEST_F(TreeDispatchTest, MusicSpaceAsksForALoginAndOpensOnlyWithOne) {
  int logins = 0;
  {
    win::test::ModalScript script;
    script.Then([&](CWnd& dialog) {
      ++logins;
      static_cast<CDialog&>(dialog).EndDialog(IDCANCEL);
    });
    Select(3, -1);
  }
  EXPECT_EQ(logins, 1);
  EXPECT_TRUE(Shown(Main().m_pPageView.get()));
  EXPECT_FALSE(Shown(Main().m_pSongList.get()));
  EXPECT_TRUE(Main().m_pPageView->ThemedUrl().isEmpty());

  CVTConf::GetInstance()->m_strVuid = QStringLiteral("v1");
  Select(3, -1);
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(Main().m_pPageView->ThemedUrl(), MusicSpacePageUrl(QStringLiteral("v1")));
}

// A login's session is stored by its user-information thread, before or after the login box
// closed, and the user's information follows it: the music space shows its page once the
// session is there, unless something else was chosen meanwhile.
TEST_F(TreeDispatchTest, TheMusicSpaceShowsOnceTheLoginsSessionIsThere) {
  struct Case {
    const char* name;
    bool sessionBeforeTheBoxClosed;
    std::function<void()> meanwhile;
    bool musicSpaceShown;
  };
  const Case cases[] = {
      {"the session after the box", false, [] {}, true},
      {"the session before the box closed", true, [] {}, true},
      {"another entry chosen", false, [this] { Select(1, 0); }, false},
      {"a search page opened", false, [this] { Main().OpenSearchPage(QStringLiteral("晴天")); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString session = QString::fromLatin1(c.name).replace(u' ', u'-');
    const QString musicSpace = MusicSpacePageUrl(session);
    CVTConf::GetInstance()->m_strVuid.clear();
    Select(1, 0);
    {
      win::test::ModalScript script;
      script.Then([&](CWnd& dialog) {
        if (c.sessionBeforeTheBoxClosed) CVTConf::GetInstance()->m_strVuid = session;
        static_cast<CDialog&>(dialog).EndDialog(IDCANCEL);
      });
      Select(3, -1);
    }
    EXPECT_EQ(Main().m_pPageView->ThemedUrl() == musicSpace, c.sessionBeforeTheBoxClosed);
    c.meanwhile();
    const QString shownMeanwhile = Main().m_pPageView->ThemedUrl();
    const bool listMeanwhile = Shown(Main().m_pSongList.get());
    CVTConf::GetInstance()->m_strVuid = session;
    Controller().SendMessage(WM_VT_USER_INFO_READY, 0, 0);
    EXPECT_EQ(Main().m_pPageView->ThemedUrl(), c.musicSpaceShown ? musicSpace : shownMeanwhile);
    EXPECT_EQ(Shown(Main().m_pSongList.get()), c.musicSpaceShown ? false : listMeanwhile);
  }
}

TEST_F(TreeDispatchTest, CloudListIsFetchedOnlyWhenBoundIdleAndNotPlaying) {
  IVTNode* list = CloudList(QStringLiteral("mine"));
  ASSERT_NE(list, nullptr);
  NodeGroupInfo& group = *list->GetGroupInfo();
  struct Case {
    const char* name;
    QString groupName, groupId;
    int idle;
    bool playing, loadingShown;
  };
  const Case cases[] = {
      {"idle", QStringLiteral("mine"), QStringLiteral("12"), 1, false, true},
      {"fetch running", QStringLiteral("mine"), QStringLiteral("12"), 0, false, true},
      {"unbound", QStringLiteral("mine"), QStringLiteral("-1"), 1, false, false},
      {"no group name", QString(), QStringLiteral("12"), 1, false, false},
      {"being played", QStringLiteral("mine"), QStringLiteral("12"), 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Main().m_picLoading->ShowWindow(SW_HIDE);
    group.Texts[1] = c.groupName;
    group.Texts[0] = c.groupId;
    group.Idle = c.idle;
    Controller().m_pPlayList = c.playing ? list->GetMediaList() : nullptr;
    Main().LoadCloudListSongs(list);
    EXPECT_EQ(Shown(Main().m_picLoading.get()), c.loadingShown);
  }
  Controller().m_pPlayList = nullptr;
}

}  // namespace
