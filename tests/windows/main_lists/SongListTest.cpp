// The song list's rows, menu and removals, and the local and web search.

#include "MainListsFixture.h"

#include "common/HeldLock.h"

#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "core/VTMessages.h"
#include "core/MD5Checksum.h"
#include "media/MusicRecord.h"
#include "media/NodeTypes.h"
#include "media/VTMediaStore.h"
#include "online/service/OnlineSongs.h"
#include "online/service/ServiceThreads.h"
#include "online/web/IVTWebHost.h"
#include "online/web/PageViewPlace.h"
#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "ui/AutoEdit.h"
#include "windows/MainListPages.h"

#include <QFile>
#include <algorithm>

namespace {

using win::test::MenuItem;
using win::test::MessageBoxHook;
using win::test::MessageBoxRequest;

constexpr UINT kCmdPlay = 50001;

class SongListTest : public MainListsTest {
 protected:
  std::vector<MenuItem> ListMenu(UINT command) {
    return NextMenu(command, [&] {
      NMHDR header{Main().m_pSongList->m_hWnd, CVelotuneDlg::kIdSongList, NM_RCLICK};
      Main().SendMessage(WM_NOTIFY, CVelotuneDlg::kIdSongList, reinterpret_cast<LPARAM>(&header));
    });
  }
  // The texts the list asks for, as the control asks: row, column, room.
  QString CellText(int row, int column, int room = 260) {
    NMLVDISPINFO info{};
    info.hdr = NMHDR{Main().m_pSongList->m_hWnd, CVelotuneDlg::kIdSongList, LVN_GETDISPINFO};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    info.item.cchTextMax = room;
    Main().SendMessage(WM_NOTIFY, CVelotuneDlg::kIdSongList, reinterpret_cast<LPARAM>(&info));
    return info.item.pszText;
  }
  // The songs the service sent for the list, as the controller files them: the list holds
  // each one's only reference. `contentId` gives each its service song id.
  MediaList FillFromService(IVTNode* node, const QStringList& titles, bool contentId) {
    OnlineSongMap songs;
    int key = 0;
    for (const QString& title : titles) {
      IMedia* song = CreateMedia(0);
      auto* record = new MusicRecord;
      record->Song = title;
      record->NSrc = QStringLiteral("http://127.0.0.1:9/%1.mp3").arg(title);
      record->Gid = SongKey(record->NSrc);
      if (contentId) record->CmsID = QString::number(++key + 100);
      song->Attach(record, nullptr);
      song->SetFlags(MEDIA_SERVICE | MEDIA_SERVICE2);
      songs.Put(++key, song);
    }
    OnlineSongsReport fill{kOnlineSongsFill, node, &songs};
    Controller().SendMessage(WM_VT_ONLINE_SONGS, 0, reinterpret_cast<LPARAM>(&fill));
    return *node->GetMediaList();
  }
  // Answers every question box with `button`; the texts asked.
  QStringList Search(const QString& text, bool local) {
    QStringList boxes;
    MessageBoxHook answer([&](const MessageBoxRequest& request) {
      boxes << request.text;
      return IDOK;
    });
    Main().m_btnSearchMode->SetCheck(local ? 1 : 0);
    Main().m_editSearch->SetWindowText(text);
    Main().SendMessage(WM_COMMAND, CVelotuneDlg::kIdSearch, 0);
    return boxes;
  }
};

TEST_F(SongListTest, CellsOfMissingRowsOrSongsAreNeitherTextsNorLinks) {
  IMedia* song = AddSong(QStringLiteral("Song One.mp3"));
  song->GetRecord()->Artist = QStringLiteral("Singer");
  song->GetRecord()->Album = QStringLiteral("Record");
  MediaList shown{song, nullptr};
  Controller().m_pShowList = &shown;
  struct Case {
    int row, column;
    QString text;
    bool link, button;
  };
  const Case cases[] = {
      {0, 1, QStringLiteral("Song One"), false, false}, {0, 2, QStringLiteral("Singer"), true, false},
      {0, 3, QStringLiteral("Record"), true, false},    {0, 4, QString(), false, true},
      {0, 7, QString(), false, true},                   {0, 8, QString(), false, false},
      {1, 2, QString(), false, false},                  {2, 2, QString(), false, false},
      {-1, 2, QString(), false, false},                 {0, -1, QString(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << " " << c.column);
    EXPECT_EQ(CellText(c.row, c.column), c.text);
    EXPECT_EQ(Main().IsLinkCell(c.row, c.column, 0) != FALSE, c.link);
    EXPECT_EQ(Main().IsButtonCell(c.row, c.column) != FALSE, c.button);
  }
  // A text is cut to the room less one.
  EXPECT_EQ(CellText(0, 1, 5), QStringLiteral("Song"));
  Controller().m_pShowList = nullptr;
}

TEST_F(SongListTest, MenuDependsOnTheListAndTheSelection) {
  AddSong(QStringLiteral("a.mp3"));
  AddSong(QStringLiteral("b.mp3"));
  IVTNode* other = AddPlaylist(QStringLiteral("other"), {});
  AddPlaylist(QStringLiteral("mine"), {Library().GetLocalMediaList()->at(0), Library().GetLocalMediaList()->at(1)});
  const QString play = QStringLiteral("播放音乐"), folder = QStringLiteral("打开音乐所在文件夹");
  const QString fromList = QStringLiteral("从列表中删除"), fromLibrary = QStringLiteral("从Sonvia中删除");
  const QString fromDisk = QStringLiteral("从硬盘中删除"), addTo = QStringLiteral("添加到播放列表>");
  const QString end = QStringLiteral("<"), sep = QStringLiteral("-");
  struct Case {
    int group, item;
    std::vector<int> rows;
    QStringList texts;
  };
  const Case cases[] = {
      {1, 0, {0}, {play, folder, fromLibrary, fromDisk, sep, addTo, QStringLiteral("mine"), QStringLiteral("other"), QStringLiteral("默认列表"), end}},
      {1, 0, {0, 1}, {fromLibrary, fromDisk, addTo, QStringLiteral("mine"), QStringLiteral("other"), QStringLiteral("默认列表"), end}},
      {2, 2, {0}, {play, folder, fromList, sep, addTo, QStringLiteral("other"), QStringLiteral("默认列表"), end}},
      {2, 2, {}, {QStringLiteral("添加音乐到列表>"), QStringLiteral("添加文件..."), QStringLiteral("添加网络链接..."), end}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.group << " " << c.item << " " << c.rows.size());
    Select(c.group, c.item);
    SelectRows(c.rows);
    EXPECT_EQ(MenuTexts(ListMenu(0)), c.texts);
  }
  // The current list is left out of the submenu, but the others keep their numbers.
  Select(2, 2);
  SelectRows({0});
  const std::vector<MenuItem> items = ListMenu(0);
  ASSERT_FALSE(items.empty());
  const MenuItem& submenu = items.back();
  ASSERT_EQ(submenu.submenu.size(), 2u);
  EXPECT_EQ(submenu.submenu[0].id, 2001u);
  EXPECT_EQ(submenu.submenu[1].id, 2002u);
  // Choosing one adds the selection to that list.
  ListMenu(2001);
  EXPECT_EQ(other->GetMediaCount(), 1);
  EXPECT_EQ(StoredRows(other, other->GetMedia(0)), 1);
}

TEST_F(SongListTest, MenuPlayStartsTheSelectedSongFromTheShownList) {
  AddSong(QStringLiteral("a.mp3"));
  IMedia* second = AddSong(QStringLiteral("b.mp3"));
  Select(1, 0);
  const int row = ShownTitles().indexOf(QStringLiteral("b"));
  SelectRows({row});
  ListMenu(kCmdPlay);
  EXPECT_EQ(Controller().m_pCurMedia, second);
  EXPECT_EQ(Controller().m_nPlayIndex, row);
  EXPECT_EQ(Controller().m_pPlayList, Controller().m_pShowList);
  EXPECT_EQ(Controller().GetPlayNode(), NodeAt(1, 0));
}

TEST_F(SongListTest, RemovingKeepsLibrarySongsOfAUserListAndAsksBeforeEmptyingAList) {
  IMedia* first = AddSong(QStringLiteral("a.mp3"));
  IMedia* second = AddSong(QStringLiteral("b.mp3"));
  IVTNode* list = AddPlaylist(QStringLiteral("mine"), {first, second});
  int asked = 0;
  int answer = IDNO;
  MessageBoxHook hook([&](const MessageBoxRequest&) {
    ++asked;
    return answer;
  });

  Select(2, 1);
  SelectRows({0, 1});
  Main().RemoveSelectedSongs();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(list->GetMediaCount(), 2);

  SelectRows({0});
  Main().RemoveSelectedSongs();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Titles(*list->GetMediaList()), QStringList{QStringLiteral("b")});
  EXPECT_EQ(StoredRows(list, first), 0);
  EXPECT_EQ(Library().FindMedia(first->GetRecord()->Gid, 0), first);
  EXPECT_EQ(StatusText(), QStringLiteral("mine/总数:1/2"));

  // From the local music the song leaves the library and every list.
  Select(1, 0);
  SelectRows({static_cast<int>(ShownTitles().indexOf(QStringLiteral("b")))});
  Main().RemoveSelectedSongs();
  EXPECT_EQ(list->GetMediaCount(), 0);
  EXPECT_EQ(ShownTitles(), QStringList{QStringLiteral("a")});
  EXPECT_TRUE(second->GetFlags() & MEDIA_TEMPORARY);
}

TEST_F(SongListTest, DeletingFilesTakesThemOutOfTheLibraryOnlyOnYes) {
  IMedia* song = AddSong(QStringLiteral("gone.mp3"));
  const QString path = song->GetRecord()->LSrc;
  Select(1, 0);
  for (const int answer : {IDNO, IDYES}) {
    MessageBoxHook hook([&](const MessageBoxRequest& request) {
      EXPECT_EQ(request.text, QStringLiteral("你确定将当前列表音乐彻底删除？"));
      return answer;
    });
    SelectRows({0});
    Main().DeleteSelectedSongFiles();
    EXPECT_EQ(hook.Calls(), 1);
    EXPECT_EQ(QFile::exists(path), answer == IDNO);
  }
  EXPECT_TRUE(ShownTitles().isEmpty());
  EXPECT_TRUE(song->GetFlags() & MEDIA_MISSING);
  // The item lives on with the library.
  EXPECT_EQ(song->GetRecord()->Song, QStringLiteral("gone"));
}

// A page's removal (the music space's 删除) takes a library song out of the library and its
// lists; the item stays the library's for the rest of the run.
TEST_F(SongListTest, APagesRemovalTakesTheSongOutOfTheLibraryThatKeepsItsItem) {
  IMedia* song = AddSong(QStringLiteral("a.mp3"));
  AddSong(QStringLiteral("b.mp3"));
  IVTNode* list = AddPlaylist(QStringLiteral("mine"), {song});
  Select(1, 0);
  Main().WebHost()->DeleteSong(song);
  EXPECT_EQ(ShownTitles(), QStringList{QStringLiteral("b")});
  EXPECT_EQ(list->GetMediaCount(), 0);
  EXPECT_EQ(Library().FindMedia(song->GetRecord()->Gid, 0), nullptr);
  EXPECT_EQ(song->GetFlags() & (MEDIA_MISSING | MEDIA_TEMPORARY), MEDIA_MISSING | MEDIA_TEMPORARY);
}

// The random songs the page shows belong to their list, which keeps them after a page removed
// one, until the service fills it again.
TEST_F(SongListTest, APagesRemovalOfARandomSongLeavesItToItsList) {
  IVTNode* random = NodeAt(0, 1);
  ASSERT_NE(random, nullptr);
  const MediaList sent = FillFromService(random, {QStringLiteral("one"), QStringLiteral("two")}, false);
  ASSERT_EQ(sent.size(), 2u);
  IMedia* removed = sent[0];
  removed->AddRef();
  Main().WebHost()->DeleteSong(removed);
  EXPECT_EQ(*random->GetMediaList(), sent);
  EXPECT_TRUE(removed->GetFlags() & MEDIA_MISSING);
  OnlineSongsReport clear{kOnlineSongsClear, random, nullptr};
  Controller().SendMessage(WM_VT_ONLINE_SONGS, 0, reinterpret_cast<LPARAM>(&clear));
  EXPECT_EQ(removed->Release(), 0);  // the list's reference went with the fill; ours was the last
}

// A song removed from a cloud list goes from the service's list, and the list lets go of it.
TEST_F(SongListTest, RemovingACloudListsSongLetsTheListGoOfIt) {
  IVTNode* root = CVTMediaStore::GetInstance()->FindNodeByType(NODE_CLOUD_ROOT, QStringLiteral("Nubiq"));
  IVTNode* cloud = Controller().AddCloudListNode(root, QStringLiteral("cloud"), 0);
  ASSERT_NE(cloud, nullptr);
  const MediaList sent = FillFromService(cloud, {QStringLiteral("one"), QStringLiteral("two")}, true);
  ASSERT_EQ(sent.size(), 2u);
  IMedia* removed = sent[1];
  removed->AddRef();
  Controller().SetCurNode(cloud);
  Controller().m_pShowList = cloud->GetMediaList();
  Main().m_pSongList->SetItemCountEx(2, LVSICF_NOSCROLL);
  SelectRows({1});
  Main().RemoveSelectedSongs();
  CVTServiceThreads::JoinAll();  // the service's deletion, which holds the song meanwhile
  EXPECT_EQ(*cloud->GetMediaList(), MediaList{sent[0]});
  EXPECT_EQ(removed->Release(), 0);
  Controller().m_pShowList = nullptr;
  Controller().SetCurNode(nullptr);
}

TEST_F(SongListTest, LocalSearchIsCaseSensitiveOverTitleArtistAndAlbumOnce) {
  IMedia* alpha = AddSong(QStringLiteral("zzfile.mp3"));
  alpha->GetRecord()->Song = QStringLiteral("Alpha");
  IMedia* beta = AddSong(QStringLiteral("beta.mp3"));
  beta->GetRecord()->Artist = QStringLiteral("Alphaville");
  IMedia* twin = AddSong(QStringLiteral("twin.mp3"));
  twin->GetRecord()->Album = QStringLiteral("Alpha Best");
  for (IMedia* song : {beta, twin}) song->GetRecord()->Sysid = QStringLiteral("42");
  Select(1, 0);
  struct Case {
    QString text;
    int hits;
  };
  const Case cases[] = {{QStringLiteral("Alpha"), 2}, {QStringLiteral("lph"), 2}, {QStringLiteral("alpha"), 0},
                        {QStringLiteral("zzfile"), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(qPrintable(c.text));
    const MediaList* before = Controller().m_pShowList;
    const QStringList boxes = Search(c.text, true);
    if (c.hits == 0) {
      EXPECT_EQ(boxes, QStringList{QStringLiteral("搜索的歌曲不存在!")});
      EXPECT_EQ(Controller().m_pShowList, before);
      continue;
    }
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(Controller().m_pShowList, &Main().m_searchResults);
    EXPECT_EQ(ShownTitles().size(), c.hits);
    EXPECT_TRUE(ShownTitles().contains(QStringLiteral("Alpha")));
    EXPECT_EQ(Controller().GetCurNode(), nullptr);
    EXPECT_EQ(Controller().m_pShowItem, nullptr);
    EXPECT_EQ(Main().m_pSongList->GetItemCount(), c.hits);
  }
}

// A scan files songs into the library under its lock: the local search walks it under the lock,
// and finds a song filed while it waited.
TEST_F(SongListTest, LocalSearchWaitsForTheLibraryLock) {
  AddSong(QStringLiteral("Alpha.mp3"));
  IMedia* filed = AddSong(QStringLiteral("Alphabet.mp3"));
  Select(1, 0);
  MediaList& library = *Library().GetLocalMediaList();
  const auto at = std::find(library.begin(), library.end(), filed);
  ASSERT_NE(at, library.end());
  const auto row = at - library.begin();
  library.erase(at);  // not filed yet
  EXPECT_TRUE(ActionWaitsFor(
      Library(), [&] { Search(QStringLiteral("Alpha"), true); }, [&] { library.insert(library.begin() + row, filed); }));
  QStringList shown = ShownTitles();
  shown.sort();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Alphabet")}));
}

TEST_F(SongListTest, WebSearchSendsTheTextAsTypedAndIgnoresBlanks) {
  Search(QStringLiteral("   "), false);
  EXPECT_TRUE(Main().m_pPageView->ThemedUrl().isEmpty());
  Search(QStringLiteral(" a&b "), false);
  EXPECT_EQ(Main().m_pPageView->ThemedUrl(), SearchPageUrl(QStringLiteral(" a&b ")));
  EXPECT_TRUE(Main().m_pPageView->ThemedUrl().endsWith(QStringLiteral("value=%20a%26b%20")));
}

TEST_F(SongListTest, SearchKindMenuShowsAndSetsTheKind) {
  struct Case {
    bool localBefore;
    UINT chosen;
    bool localAfter;
  };
  const Case cases[] = {{false, 1, true}, {true, 2, false}, {true, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.localBefore << " " << c.chosen);
    Main().m_btnSearchMode->SetCheck(c.localBefore ? 1 : 0);
    const std::vector<MenuItem> items =
        NextMenu(c.chosen, [&] { Main().SendMessage(WM_COMMAND, CVelotuneDlg::kIdSearchKind, 0); });
    ASSERT_EQ(MenuTexts(items), (QStringList{QStringLiteral("本地搜索"), QStringLiteral("网络搜索")}));
    EXPECT_EQ(items[0].checked, c.localBefore);
    EXPECT_EQ(items[1].checked, !c.localBefore);
    EXPECT_EQ(Main().m_btnSearchMode->GetCheck() != 0, c.localAfter);
  }
}

TEST_F(SongListTest, ArtistAndAlbumCellsOpenTheirSearchPage) {
  IMedia* song = AddSong(QStringLiteral("a.mp3"));
  song->GetRecord()->Artist = QStringLiteral("Singer");
  song->GetRecord()->Album = QStringLiteral("Record");
  Select(1, 0);
  Main().SendMessage(WM_VT_LIST_CELL_ACTION, 0, 2);
  EXPECT_EQ(Main().m_pPageView->ThemedUrl(), SearchPageUrl(QStringLiteral("Singer")));
  Main().SendMessage(WM_VT_LIST_CELL_ACTION, 0, 3);
  EXPECT_EQ(Main().m_pPageView->ThemedUrl(), SearchPageUrl(QStringLiteral("Record")));
  // A row outside the list opens nothing.
  Main().SendMessage(WM_VT_LIST_CELL_ACTION, 5, 2);
  EXPECT_EQ(Main().m_pPageView->ThemedUrl(), SearchPageUrl(QStringLiteral("Record")));
}

TEST_F(SongListTest, DeleteKeyRemovesOnlyFromListsThatAllowIt) {
  IMedia* song = AddSong(QStringLiteral("a.mp3"));
  Library().SetFavourite(song, 1);
  Select(1, 6);
  SelectRows({0});
  Main().SendMessage(WM_VT_LIST_DELETE_KEY, 0, 0);
  EXPECT_EQ(ShownTitles(), QStringList{QStringLiteral("a")});
  // Removing the whole list asks first.
  MessageBoxHook yes([](const MessageBoxRequest&) { return IDYES; });
  Select(1, 0);
  SelectRows({0});
  Main().SendMessage(WM_VT_LIST_DELETE_KEY, 0, 0);
  EXPECT_TRUE(ShownTitles().isEmpty());
  EXPECT_EQ(yes.Calls(), 1);
}

TEST_F(SongListTest, PlayingRowFollowsTheCurrentSongInTheShownList) {
  IMedia* first = AddSong(QStringLiteral("a.mp3"));
  IMedia* second = AddSong(QStringLiteral("b.mp3"));
  IVTNode* list = AddPlaylist(QStringLiteral("mine"), {first, second});
  Select(2, 1);
  Controller().m_pPlayList = list->GetMediaList();
  Controller().m_nPlayIndex = 1;
  Controller().PlayMedia(second);
  SelectRows({0});
  Main().RemoveSelectedSongs();
  EXPECT_EQ(Controller().m_nPlayIndex, 0);
  EXPECT_EQ(Main().m_pSongList->GetPlayingItem(), 0);
  // A current song the list lacks marks no row and keeps the index.
  Controller().m_nPlayIndex = 5;
  list->RemoveMedia(second);
  Main().SyncPlayingRow();
  EXPECT_EQ(Controller().m_nPlayIndex, 5);
  EXPECT_EQ(Main().m_pSongList->GetPlayingItem(), 0);
}

}  // namespace
