// The controller's library and list commands and the library events it handles.

#include "ControllerFixture.h"

#include "core/MD5Checksum.h"
#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/NodeInfo.h"
#include "media/NodeTypes.h"
#include "media/VTMediaStore.h"
#include "media/VTCommonNode.h"
#include "online/service/OnlineSongs.h"
#include "online/service/ServiceTasks.h"

namespace {

class LibraryCommandsTest : public ControllerTest {
 protected:
  void SetUp() override { StartController(); }

  IVTNode* CloudLists() { return CVTMediaStore::GetInstance()->FindNodeByType(NODE_CLOUD_ROOT, QStringLiteral("Nubiq")); }

  static IMedia* ServiceSong(const QString& title) {
    IMedia* song = CreateMedia(0);
    auto* record = new MusicRecord;
    record->Song = title;
    record->NSrc = QStringLiteral("http://127.0.0.1:9/") + title + QStringLiteral(".mp3");
    record->Gid = SongKey(record->NSrc);
    song->Attach(record, nullptr);
    song->SetFlags(MEDIA_SERVICE | MEDIA_SERVICE2);
    return song;
  }

  static QStringList Titles(const MediaList& list) {
    QStringList titles;
    for (IMedia* song : list) titles << song->GetRecord()->Song;
    return titles;
  }
};

TEST_F(LibraryCommandsTest, NetworkAddressIsFiledOnce) {
  const QString url = QStringLiteral("http://127.0.0.1:9/live.mp3");
  IMedia* song = m_controller->AddUrlSong(url, QStringLiteral("Live"), QStringLiteral("Band"), QString(), 1);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->GetRecord()->NSrc, url);
  EXPECT_EQ(song->GetRecord()->Song, QStringLiteral("Live"));
  EXPECT_GT(song->GetRecord()->AddTime, 0);
  EXPECT_EQ(m_controller->MediaData().FindMedia(SongKey(url), 0), song);
  EXPECT_EQ(m_controller->AddUrlSong(url, QStringLiteral("Other"), QString(), QString(), 0), song);
  EXPECT_EQ(song->GetRecord()->Song, QStringLiteral("Live"));
}

TEST_F(LibraryCommandsTest, ServiceListFillsInReverseOrderAndLetsGoWhenEmptied) {
  IVTNode* list = m_controller->AddCloudListNode(CloudLists(), QStringLiteral("cloud"), 0);
  ASSERT_NE(list, nullptr);
  OnlineSongMap songs;
  songs.Put(1, ServiceSong(QStringLiteral("one")));
  songs.Put(2, ServiceSong(QStringLiteral("two")));
  songs.Put(3, ServiceSong(QStringLiteral("three")));
  IMedia* watched = songs.Songs().at(2);
  watched->AddRef();
  OnlineSongsReport fill{kOnlineSongsFill, list, &songs};
  EXPECT_EQ(m_controller->SendMessage(WM_VT_ONLINE_SONGS, 0, reinterpret_cast<LPARAM>(&fill)), 0);
  EXPECT_EQ(Titles(*list->GetMediaList()), (QStringList{"three", "two", "one"}));
  EXPECT_TRUE(songs.IsEmpty());

  OnlineSongsReport clear{kOnlineSongsClear, list, nullptr};
  EXPECT_EQ(m_controller->SendMessage(WM_VT_ONLINE_SONGS, 0, reinterpret_cast<LPARAM>(&clear)), 0);
  EXPECT_TRUE(list->GetMediaList()->empty());
  EXPECT_EQ(watched->Release(), 0);  // the list's reference is gone; ours was the last

  // A list that is no longer in the library is left alone.
  CVTCommonNode gone;
  OnlineSongsReport notInLibrary{kOnlineSongsFill, &gone, &songs};
  EXPECT_EQ(m_controller->SendMessage(WM_VT_ONLINE_SONGS, 0, reinterpret_cast<LPARAM>(&notInLibrary)), -1);
  // A list filled again keeps its songs until the exit releases them.
  OnlineSongMap again;
  again.Put(1, ServiceSong(QStringLiteral("kept")));
  OnlineSongsReport refill{kOnlineSongsFill, list, &again};
  m_controller->SendMessage(WM_VT_ONLINE_SONGS, 0, reinterpret_cast<LPARAM>(&refill));
  EXPECT_EQ(Titles(*list->GetMediaList()), QStringList{"kept"});
}

TEST_F(LibraryCommandsTest, CloudListNamesAreUnique) {
  IVTNode* first = m_controller->AddCloudListNode(CloudLists(), QStringLiteral("mine"), 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetType(), NODE_SERVICE_LIST);
  EXPECT_EQ(m_controller->MediaData().GetCloudListMap()->at(QStringLiteral("mine")), first);
  EXPECT_EQ(m_controller->MediaData().GetCloudGroupsShown(), 1);
  EXPECT_EQ(m_controller->AddCloudListNode(CloudLists(), QStringLiteral("mine"), 0), nullptr);
}

TEST_F(LibraryCommandsTest, RenamedListKeepsItsSongsAcrossARestart) {
  const QString path = MakeSong(QStringLiteral("kept"));
  IMedia* song = AddSong(path);
  IVTNode* list = m_controller->MediaData().CreatePlaylist(QStringLiteral("Old"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->OfferMedia(song, 0), 1);
  m_controller->MediaData().SetNodeSong(list, song, 1);

  // Another letter case changes only the list information's copy of the name.
  QString caseOnly = QStringLiteral("OLD");
  EXPECT_EQ(m_controller->SendMessage(WM_VT_RENAME_NODE, reinterpret_cast<WPARAM>(list), reinterpret_cast<LPARAM>(&caseOnly)), 1);
  EXPECT_EQ(list->GetName(), QStringLiteral("Old"));
  EXPECT_EQ(list->GetNodeInfo()->Name(), QStringLiteral("OLD"));

  QString renamed = QStringLiteral("New");
  m_controller->SendMessage(WM_VT_RENAME_NODE, reinterpret_cast<WPARAM>(list), reinterpret_cast<LPARAM>(&renamed));
  EXPECT_EQ(list->GetName(), QStringLiteral("New"));

  StopController();
  StartController();
  IVTNode* restored = CVTMediaStore::GetInstance()->FindNodeByPath(QStringLiteral("我的列表"), QStringLiteral("New"));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(CVTMediaStore::GetInstance()->FindNodeByPath(QStringLiteral("我的列表"), QStringLiteral("Old")), nullptr);
  ASSERT_EQ(restored->GetMediaCount(), 1);
  EXPECT_EQ(restored->GetMedia(0)->GetRecord()->LSrc, path);
}

TEST_F(LibraryCommandsTest, TreeNodeByNameFallsBackToTheLocalLibrary) {
  m_views->calls.clear();
  m_controller->SelectTreeNode(0, 0, -1, QStringLiteral("音乐推荐"));
  m_controller->SelectTreeNode(0, 3, -1, QStringLiteral("no such list"));
  m_controller->SelectTreeNode(2, 0, -1, QStringLiteral("no such list"));
  m_controller->SelectTreeNode(-1, 0, -1, QStringLiteral("音乐推荐"));
  EXPECT_EQ(m_views->calls, (QStringList{"Select 0 0 -1", "Select 1 0 -1"}));
  EXPECT_EQ(m_controller->GetCurNode()->GetType(), NODE_ALL_LOCAL);
}

TEST_F(LibraryCommandsTest, AddedSongsGoToAListOnce) {
  IMedia* local = AddSong(MakeSong(QStringLiteral("local")));
  IMedia* service = ServiceSong(QStringLiteral("service"));
  IVTNode* list = m_controller->MediaData().CreatePlaylist(QStringLiteral("Mix"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(m_controller->AddSongsToNode({local, service, local}, list), 0);
  EXPECT_EQ(Titles(*list->GetMediaList()), (QStringList{"local", "service"}));
  // The unknown song is filed with today's date; the library keeps a reference of its own.
  EXPECT_EQ(m_controller->MediaData().FindMedia(service->GetRecord()->Gid, 0), service);
  EXPECT_GT(service->GetRecord()->AddTime, 0);
  EXPECT_EQ(service->Release(), 1);
}

TEST_F(LibraryCommandsTest, ArrivedMenuIsKeptAndItsNodeSelected) {
  m_views->calls.clear();
  OnlineMenuItems items;
  items[QStringLiteral("1001")] = OnlineMenuItem{1, 0, QStringLiteral("1001"), QStringLiteral("http://127.0.0.1:9/r"), QStringLiteral("r")};
  CVTServiceTasks::PostMenuItems(items);  // as the menu task does, from its thread
  ASSERT_TRUE(PumpUntil([this] { return !m_controller->m_mapMenuItems.empty(); }, 5000));
  EXPECT_EQ(m_controller->m_mapMenuItems.at(QStringLiteral("1001")).Url, QStringLiteral("http://127.0.0.1:9/r"));
  EXPECT_EQ(m_views->calls, QStringList{"Select 0 0 -1"});
  EXPECT_EQ(CVTServiceTasks::GetCurNode(), m_controller->GetCurNode());
}

TEST_F(LibraryCommandsTest, ScanDoneHidesTheNoticeAndShowsTheDialogWhenAsked) {
  m_views->calls.clear();
  m_controller->m_scanFlags.addedSongs = 4;
  m_controller->SendMessage(WM_VT_SCAN_DONE, 0, 0);
  m_controller->SendMessage(WM_VT_SCAN_DONE, 1, 0);
  // The dialog reports what the scan added.
  EXPECT_EQ(m_views->calls, (QStringList{"Notice 0", "Notice 0", "AddMusicDone 4"}));
}

}  // namespace
