/*
 * Runs the library's operations on songs and lists: adding, dropping, keeping and offering songs,
 * and creating, renaming and deleting lists. Most tests check a change in the nodes or song lists
 * in memory and in the rows of the database files, and several restart the library to see that the
 * rows bring the same state back. After a restart, songs and nodes are looked up again, since the
 * earlier pointers belong to the library that was shut down.
 */
#include "LibraryTestEnv.h"

#include "core/VTConf.h"
#include "media/DataBuilders.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/NodeInfo.h"
#include "media/NodeTypes.h"
#include "media/VTCommonNode.h"
#include "media/VTMediaStore.h"

#include <algorithm>
#include <thread>

namespace {

const QString kAllMusic = QStringLiteral("AllMusic2.db");
const QString kTree = QStringLiteral("Tree2.db");
const QString kMyMusic = QStringLiteral("我的音乐");
const QString kMyLists = QStringLiteral("我的列表");

class SongOperationsTest : public LibraryTest {
 protected:
  void SetUp() override {
    InstallDefaultTree();
    StartUp();
  }
  static CVTMediaStore& Store() { return *CVTMediaStore::GetInstance(); }
  // The count must be exactly one, so a song that was filed twice fails here just as a missing one
  // does.
  static bool InLocalList(IMedia* song) {
    const MediaList& list = *Store().GetLocalMediaList();
    return std::count(list.begin(), list.end(), song) == 1;
  }
  // Gives State as text: "1" for a song the library keeps, "3" for one that was dropped.
  QString StoredState(const QString& gid) {
    return RawText(kAllMusic, QStringLiteral("select State from AllMusic where Gid = '%1'").arg(gid));
  }
  // A row reads like "second+我的列表|gid-a": the list's name, a plus sign, its parent's name, and
  // then the song's Gid. The sorting makes the result independent of the order of the writes.
  QStringList ListRows() { return RawColumn(kTree, QStringLiteral("select Key || '|' || Gid from TreeList order by Key, Gid")); }
  // Offering puts the song into the node, and SetNodeSong then records it. A failed assertion here
  // ends only this helper; the test that called it goes on.
  void Put(IVTNode* node, IMedia* song) {
    ASSERT_EQ(node->OfferMedia(song, 0), 1);
    Data().SetNodeSong(node, song, 1);
  }
  // Looked up afresh at each call, so it is also right after a restart.
  IVTNode* UserList() { return Child(kMyLists, QStringLiteral("默认列表")); }
};

// The twin is another object with the same Gid. AddMedia answers 0 and does not take it over, so
// the test still has to release it, and the stored title stays "a".
TEST_F(SongOperationsTest, AddingASongTheLibraryHoldsWritesNothing) {
  IMedia* first = AddSong(QStringLiteral("a"));
  ASSERT_NE(first, nullptr);
  IMedia* twin = NewSong(QStringLiteral("a"));
  twin->GetRecord()->Song = QStringLiteral("changed");
  EXPECT_EQ(Data().AddMedia(twin), 0);
  twin->Release();
  EXPECT_EQ(RawColumn(kAllMusic, QStringLiteral("select Song from AllMusic")), QStringList{QStringLiteral("a")});
}

TEST_F(SongOperationsTest, ADroppedSongKeptAgainIsALibrarySongForGood) {
  IMedia* song = AddSong(QStringLiteral("a"));
  Data().DropMedia(song);
  EXPECT_TRUE(song->GetFlags() & MEDIA_TEMPORARY);
  EXPECT_EQ(Data().FindMedia(QStringLiteral("gid-a"), 0), nullptr);
  // Dropping keeps the row and only changes its State, although the song can no longer be found by
  // its Gid.
  EXPECT_EQ(StoredState(QStringLiteral("gid-a")), QStringLiteral("3"));
  song->SetFlags(MEDIA_MISSING);  // as the delete command marks it

  // Keeping must clear both marks, temporary and missing, until exactly MEDIA_LIBRARY is left. The
  // second call shows that repeating it does not file the song twice.
  Data().KeepMedia(song);
  Data().KeepMedia(song);
  EXPECT_EQ(song->GetFlags(), MEDIA_LIBRARY);
  EXPECT_EQ(Data().FindMedia(QStringLiteral("gid-a"), 0), song);
  EXPECT_TRUE(InLocalList(song));
  EXPECT_EQ(StoredState(QStringLiteral("gid-a")), QStringLiteral("1"));
  Data().UpdateMediaInAllNodes(song, -2);
  EXPECT_EQ(SongTitles(Child(kMyMusic, QStringLiteral("本地音乐"))), QStringList{QStringLiteral("a")});

  Restart();
  IMedia* loaded = Data().FindMedia(QStringLiteral("gid-a"), 0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(InLocalList(loaded));
  EXPECT_EQ(loaded->GetFlags() & MEDIA_TEMPORARY, 0);
}

TEST_F(SongOperationsTest, KeepingASongWithoutARowStoresIt) {
  IMedia* song = NewSong(QStringLiteral("t"));
  song->SetFlags(MEDIA_TEMPORARY);
  // With the files closed the song gets into the library in memory only, so KeepMedia finds no row
  // to change and has to insert one.
  CVTConf::GetInstance()->CloseDatabases();
  ASSERT_EQ(Data().AddMedia(song), 1);  // filed while the song file was closed: no row
  CVTConf::GetInstance()->OpenDatabases();
  Data().KeepMedia(song);
  EXPECT_EQ(StoredState(QStringLiteral("gid-t")), QStringLiteral("1"));
  EXPECT_TRUE(InLocalList(song));
}

TEST_F(SongOperationsTest, ADroppedNetworkSongLeavesAtTheNextStart) {
  IMedia* song = NewSong(QStringLiteral("net"), false);
  // Without a local path the song exists only by its network address. Its row stays with State 3
  // until the next load, which drops the song and deletes the row.
  song->GetRecord()->LSrc.clear();
  song->GetRecord()->NSrc = QStringLiteral("http://h/n.mp3");
  ASSERT_EQ(Data().AddMedia(song), 1);
  Data().DropMedia(song);
  EXPECT_EQ(StoredState(QStringLiteral("gid-net")), QStringLiteral("3"));
  Restart();
  EXPECT_EQ(Data().FindMedia(QStringLiteral("gid-net"), 0), nullptr);
  EXPECT_EQ(RawText(kAllMusic, QStringLiteral("select count(*) from AllMusic")), QStringLiteral("0"));
}

TEST_F(SongOperationsTest, RemovingASongFromOneListKeepsItsOtherLists) {
  IMedia* song = AddSong(QStringLiteral("a"));
  IVTNode* second = Data().CreatePlaylist(QStringLiteral("second"));
  Put(UserList(), song);
  Put(second, song);
  IVTNode* empty = Data().CreatePlaylist(QStringLiteral("empty"));
  // The list does not hold the song, which is told apart from a removal: -2 here, 0 below.
  EXPECT_EQ(Data().RemoveMediaFromNode(empty, song), -2);
  EXPECT_EQ(Data().RemoveMediaFromNode(UserList(), song), 0);
  EXPECT_TRUE(SongTitles(UserList()).isEmpty());
  // Only the row of the first list is gone; the one of "second" must survive, as the restart
  // confirms.
  EXPECT_EQ(ListRows(), QStringList{QStringLiteral("second+我的列表|gid-a")});
  Restart();
  EXPECT_EQ(SongTitles(Child(kMyLists, QStringLiteral("second"))), QStringList{QStringLiteral("a")});
  EXPECT_TRUE(SongTitles(UserList()).isEmpty());
}

TEST_F(SongOperationsTest, OffersReachOnlyTheListsTheFilterNames) {
  IMedia* song = NewSong(QStringLiteral("a"));
  // Default1 makes the song fit the favourites, but it gets there only when an offer's filter
  // includes that list: -2 and 22 do not, 4 does.
  song->GetRecord()->Default1 = 1;  // a favourite
  ASSERT_EQ(Data().AddMedia(song), 1);
  IVTNode* favourites = Child(kMyMusic, QStringLiteral("我的收藏夹"));
  IVTNode* local = Child(kMyMusic, QStringLiteral("本地音乐"));
  Data().UpdateMediaInAllNodes(song, -2);
  EXPECT_TRUE(SongTitles(favourites).isEmpty());
  Data().UpdateMediaInAllNodes(song, 22);
  EXPECT_TRUE(SongTitles(favourites).isEmpty());
  // "本地音乐" lends the library's own list at the first start, so rebuild it from the tables.
  Restart();
  // The restart replaced the library, so the song and both nodes are fetched anew.
  song = Data().FindMedia(QStringLiteral("gid-a"), 0);
  favourites = Child(kMyMusic, QStringLiteral("我的收藏夹"));
  local = Child(kMyMusic, QStringLiteral("本地音乐"));
  // The song is taken out of the local list first. Otherwise nobody could see that filter 4 passes
  // that list by and that -1 reaches it.
  local->RemoveMedia(song);
  Data().UpdateMediaInAllNodes(song, 4);
  EXPECT_EQ(SongTitles(favourites), QStringList{QStringLiteral("a")});
  EXPECT_TRUE(SongTitles(local).isEmpty());
  Data().UpdateMediaInAllNodes(song, -1);
  EXPECT_EQ(SongTitles(local), QStringList{QStringLiteral("a")});

  // A temporary song leaves every visited list, whatever the filter; service lists keep it.
  auto* service = new CVTCommonNode(new CNetDataBuilder);
  service->SetName(QStringLiteral("cloud"));
  service->SetType(NODE_SERVICE_LIST);
  IVTNode* cloudLists = Store().FindNodeByType(NODE_CLOUD_ROOT, QStringLiteral("Nubiq"));
  // The link to the parent and the parent's list of children are set separately, so a node made by
  // hand needs both calls.
  service->SetParent(cloudLists);
  cloudLists->AddChild(service);
  service->AppendMedia(song);
  // Put also writes a row for the user's list, so the empty ListRows at the end shows that the
  // temporary song lost its row together with its place.
  Put(UserList(), song);
  song->SetFlags(MEDIA_TEMPORARY);
  Data().UpdateMediaInAllNodes(song, 22);
  EXPECT_TRUE(SongTitles(favourites).isEmpty());
  EXPECT_TRUE(SongTitles(local).isEmpty());
  EXPECT_TRUE(SongTitles(UserList()).isEmpty());
  EXPECT_EQ(SongTitles(service), QStringList{QStringLiteral("a")});
  EXPECT_TRUE(ListRows().isEmpty());
}

TEST_F(SongOperationsTest, PlayListsAreCreatedBeforeTheNewListEntryAndDeletedByName) {
  IVTNode* root = Data().GetPlaylistsRoot();
  ASSERT_EQ(root->GetChildCount(), 2);
  Data().RegisterNode(UserList());
  EXPECT_EQ(Data().CreatePlaylist(QStringLiteral("默认列表")), nullptr);
  IVTNode* mine = Data().CreatePlaylist(QStringLiteral("mine"));
  ASSERT_NE(mine, nullptr);
  IVTNode* third = Data().CreatePlaylist(QStringLiteral("third"));
  // New lists are placed before the new-list entry in the order of their creation, so that entry
  // stays last.
  EXPECT_EQ(ChildNames(root), (QStringList{QStringLiteral("默认列表"), QStringLiteral("mine"), QStringLiteral("third"),
                                           QStringLiteral("新建列表")}));
  EXPECT_EQ(mine->GetType(), NODE_USER_PLAYLIST);
  EXPECT_EQ(mine->GetIconId(), 4);
  EXPECT_EQ(Data().CreatePlaylist(QStringLiteral("mine")), nullptr);
  Put(mine, AddSong(QStringLiteral("a")));
  Put(third, AddSong(QStringLiteral("b")));

  // The deletion takes the name and the song rows away but leaves the node below its parent. The
  // caller must call RemoveChild, as is done here before the restart.
  EXPECT_EQ(Data().DeleteNodeByName(QStringLiteral("mine")), 0);
  EXPECT_EQ(Store().FindNodeByName(QStringLiteral("mine")), nullptr);
  EXPECT_EQ(mine->GetParent(), root);  // the caller takes the node out of the tree
  EXPECT_EQ(ListRows(), QStringList{QStringLiteral("third+我的列表|gid-b")});
  root->RemoveChild(mine);
  Restart();
  // Rows return in table order; the views show the new-list entry last in any case.
  QStringList names = ChildNames(Data().GetPlaylistsRoot());
  // Sorted by character value, so the comparison does not depend on the order in which the rows
  // come back.
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("third"), QStringLiteral("新建列表"), QStringLiteral("默认列表")}));
  EXPECT_EQ(SongTitles(Child(kMyLists, QStringLiteral("third"))), QStringList{QStringLiteral("b")});
}

TEST_F(SongOperationsTest, ARenamedListKeepsItsSongsUnderItsNewName) {
  IVTNode* list = Data().CreatePlaylist(QStringLiteral("old"));
  Put(list, AddSong(QStringLiteral("a")));
  // The controller's rename.
  EXPECT_EQ(Data().SaveNodeRow(list, QStringLiteral("new")), -1);
  EXPECT_EQ(Data().DeleteNodeSongs(list), 0);
  EXPECT_EQ(Data().RenameNode(QStringLiteral("old"), QStringLiteral("new")), 0);
  Data().RemoveNodeName(QStringLiteral("old"));
  Data().SaveNodeSongs(list);
  EXPECT_EQ(list->GetName(), QStringLiteral("new"));
  EXPECT_EQ(ListRows(), QStringList{QStringLiteral("new+我的列表|gid-a")});
  Restart();
  EXPECT_EQ(ChildNames(Data().GetPlaylistsRoot()).count(QStringLiteral("new")), 1);
  EXPECT_EQ(SongTitles(Child(kMyLists, QStringLiteral("new"))), QStringList{QStringLiteral("a")});
  EXPECT_EQ(Child(kMyLists, QStringLiteral("old")), nullptr);
}

TEST_F(SongOperationsTest, ACloudListIsDeletedOnlyForASignedInUser) {
  auto* cloud = new CVTCommonNode(new CNetDataBuilder);
  cloud->SetName(QStringLiteral("cloud"));
  cloud->SetType(NODE_SERVICE_LIST);
  cloud->GetGroupInfo()->GroupId = 812;
  IVTNode* cloudLists = Store().FindNodeByType(NODE_CLOUD_ROOT, QStringLiteral("Nubiq"));
  cloud->SetParent(cloudLists);
  cloudLists->AddChild(cloud);
  Data().InsertNodeRow(cloud);
  std::vector<int> deleted;
  // The callback takes the place of the service and notes which group it was asked to delete.
  Data().SetCloudListDeleter([&deleted](int groupId) { deleted.push_back(groupId); });

  // Without a session the call is refused before anything happens: the callback is not asked and
  // the node's row is still there.
  EXPECT_EQ(Data().DeleteCloudList(cloud), -1);
  EXPECT_TRUE(deleted.empty());
  EXPECT_EQ(Data().FindNodeRow(cloud), 1);
  // A session text that is not empty counts as signed in, and the same call now deletes the group,
  // 812, and then leaves no row.
  CVTConf::GetInstance()->m_strVuid = QStringLiteral("session");
  EXPECT_EQ(Data().DeleteCloudList(cloud), 0);
  EXPECT_EQ(deleted, std::vector<int>{812});
  EXPECT_EQ(Data().FindNodeRow(cloud), 0);
}

TEST_F(SongOperationsTest, TheNodeRegisterKeepsOneNodePerName) {
  IVTNode* list = UserList();
  auto* other = new CVTCommonNode(new CNormalDataBuilder);
  other->SetName(list->GetName());
  EXPECT_EQ(Data().RegisterNode(list), 1);
  // A name that is taken, like a null node, gives 0 and changes nothing. The refused node still
  // belongs to the test, which deletes it below.
  EXPECT_EQ(Data().RegisterNode(other), 0);
  EXPECT_EQ(Data().RegisterNode(nullptr), 0);
  EXPECT_EQ(Data().GetNodeNameMap()->at(list->GetName()), list);
  EXPECT_EQ(Data().GetNodeCount(), 1);
  delete other;
  // An unknown name gives 0 just as a successful rename does, so the result does not tell whether
  // a node was renamed.
  EXPECT_EQ(Data().RenameNode(QStringLiteral("unknown"), QStringLiteral("x")), 0);
  EXPECT_EQ(list->GetName(), QStringLiteral("默认列表"));
  EXPECT_EQ(Data().FindMedia(QString(), 0), nullptr);

  // The lock is recursive: a locked operation inside a held lock goes on.
  std::lock_guard<CVTMediaData> held(Data());
  EXPECT_EQ(Data().GetNodeCount(), 1);
  // Another thread waits for it.
  bool took = true;
  // The attempt needs its own thread, because a recursive lock would let this one in again. If it
  // did succeed, the lock would have to be released on the thread that took it.
  std::thread([&] { took = Data().try_lock(); if (took) Data().unlock(); }).join();
  EXPECT_FALSE(took);
}

TEST_F(SongOperationsTest, BeforeTheTreeIsLoadedThereIsNoPlayListsRoot) {
  Shutdown();
  // This library object has loaded no tree, so every call that needs the root must cope with its
  // absence: null for the root and a new list, -1 for the removal.
  CVTMediaData fresh;
  EXPECT_EQ(fresh.GetPlaylistsRoot(), nullptr);
  EXPECT_EQ(fresh.CreatePlaylist(QStringLiteral("x")), nullptr);
  EXPECT_EQ(fresh.RemoveMediaFromAllNodes(nullptr), -1);
}

}  // namespace
