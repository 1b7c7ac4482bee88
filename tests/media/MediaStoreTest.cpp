/*
 * Pins down how the media store files, finds and releases songs and tree nodes. A song is filed by
 * Gid and, if it has one, by a service key; the outcome decides whether it joins the local list or
 * is marked temporary. Further tests cover the cache, the play statistics, the frequent list, node
 * lookups and the separate registry of node names. All of them share one store instance, which is
 * destroyed after each test, and the last reference tests rely on that destruction to show who
 * owns what.
 */
#include "media/VTMediaStore.h"

#include "TestSongs.h"
#include "media/DataBuilders.h"
#include "media/NodeTypes.h"
#include "media/VTCommonNode.h"

#include <QObject>
#include <QPointer>
#include <map>
#include <gtest/gtest.h>

namespace {

// A list filter that counts its destruction, which is its node's.
class CountedBuilder : public CNormalDataBuilder {
 public:
  // Keeps a reference to the counter, so the counter has to outlive the node that owns this
  // builder.
  explicit CountedBuilder(int& destroyed) : m_destroyed(destroyed) {}
  ~CountedBuilder() override { ++m_destroyed; }

 private:
  int& m_destroyed;
};

class MediaStoreTest : public ::testing::Test {
 protected:
  // Runs after the test's locals are gone. Tests that check destruction call DestroyInstance
  // themselves, and this second call then finds no instance.
  void TearDown() override { CVTMediaStore::DestroyInstance(); }
  static CVTMediaStore& Store() { return *CVTMediaStore::GetInstance(); }

  // Without a parent the node belongs to nobody until the caller hands it to AddRoot; with one, it
  // goes to the end of the parent's children and is destroyed with the tree.
  static CVTCommonNode* Node(const QString& name, int type, IVTNode* parent = nullptr) {
    // The cast gives both branches a common type; the two builder pointers alone could not be
    // mixed in one conditional.
    auto* node = new CVTCommonNode(type == NODE_CONDITION_LIST ? static_cast<IVTDataBuilder*>(new CLocalDataBuilder)
                                                               : new CNormalDataBuilder);
    node->SetName(name);
    node->SetType(type);
    if (parent) {
      node->SetParent(parent);
      parent->AddChild(node);
    }
    return node;
  }
};

TEST_F(MediaStoreTest, FilingTwiceKeepsOneEntry) {
  IMedia* song = NewSong(QStringLiteral("g1"), QStringLiteral("sys"), QStringLiteral("cms"));
  EXPECT_EQ(Store().AddMedia(song), 1);
  EXPECT_EQ(Store().AddMedia(song), 0);
  EXPECT_EQ(*Store().GetLocalMediaList(), MediaList{song});
  // The second filing meets the song's own keys, which must not count as a duplicate and turn it
  // temporary.
  EXPECT_EQ(song->GetFlags() & MEDIA_TEMPORARY, 0);
  EXPECT_EQ(Store().FindMedia(QStringLiteral("g1"), 0), song);
  EXPECT_EQ(Store().AddMedia(nullptr), 0);
  IMedia* bare = CreateMedia(0);
  // An item without a record has no Gid to be filed under. The refusal leaves the reference with
  // the caller, hence the Release.
  EXPECT_EQ(Store().AddMedia(bare), 0);
  bare->Release();
}

TEST_F(MediaStoreTest, LocalSongsGoFirstTemporaryOnesLast) {
  IMedia* older = NewSong(QStringLiteral("g1"));
  IMedia* newer = NewSong(QStringLiteral("g2"));
  IMedia* t1 = NewSong(QStringLiteral("t1"));
  IMedia* t2 = NewSong(QStringLiteral("t2"));
  t1->SetFlags(MEDIA_TEMPORARY);
  t2->SetFlags(MEDIA_TEMPORARY);
  for (IMedia* song : {older, newer, t1, t2}) ASSERT_EQ(Store().AddMedia(song), 1);
  // Each local song goes to the front, so filing older and then newer reads newer, older. The
  // temporary songs are absent from this list but can still be found by Gid.
  EXPECT_EQ(*Store().GetLocalMediaList(), (MediaList{newer, older}));
  EXPECT_EQ(Store().FindMedia(QStringLiteral("t2"), 0), t2);
  Store().RemoveTemporaryMedia(t1);
  EXPECT_EQ(Store().FindMedia(QStringLiteral("t1"), 0), nullptr);
  Store().RemoveLocalMedia(older);
  EXPECT_EQ(Store().FindMedia(QStringLiteral("g1"), 0), nullptr);
  EXPECT_EQ(*Store().GetLocalMediaList(), MediaList{newer});
}

TEST_F(MediaStoreTest, ServiceKeysMakeDuplicatesTemporary) {
  IMedia* first = NewSong(QStringLiteral("g1"), QStringLiteral("sys-1"), QStringLiteral("cms-1"));
  first->SetFlags(MEDIA_SERVICE | MEDIA_SERVICE2);
  IMedia* sameCms = NewSong(QStringLiteral("g2"), QString(), QStringLiteral("cms-1"));
  IMedia* sameSysOtherCms = NewSong(QStringLiteral("g3"), QStringLiteral("sys-1"), QStringLiteral("cms-2"));
  ASSERT_EQ(Store().AddMedia(first), 1);
  // The result 1 says that the store took the song, not that it became local: a second song with
  // the same CmsID is accepted but marked temporary.
  EXPECT_EQ(Store().AddMedia(sameCms), 1);
  EXPECT_NE(sameCms->GetFlags() & MEDIA_TEMPORARY, 0);
  EXPECT_EQ(Store().FindMedia(QStringLiteral("g2"), 0), sameCms);
  // Filed under its CmsID only: the Sysid is no duplicate.
  EXPECT_EQ(Store().AddMedia(sameSysOtherCms), 1);
  EXPECT_EQ(sameSysOtherCms->GetFlags() & MEDIA_TEMPORARY, 0);
  // The two are first and sameSysOtherCms; sameCms is left out as temporary.
  EXPECT_EQ(Store().GetLocalMediaList()->size(), 2u);

  EXPECT_EQ(Store().FindMedia(QStringLiteral("cms-1"), 1), first);
  EXPECT_EQ(Store().FindMedia(QStringLiteral("sys-1"), 2), nullptr);  // filed under CmsIDs only
  // Kind 2 finds a song by the service key it was filed under, even when that key is a CmsID. That
  // is why sys-1 above finds nothing: its songs were filed under cms-1 and cms-2.
  EXPECT_EQ(Store().FindMedia(QStringLiteral("cms-2"), 2), sameSysOtherCms);
  EXPECT_EQ(Store().FindMedia(QString(), 0), nullptr);
  // An unknown kind finds nothing, even for a Gid that is filed.
  EXPECT_EQ(Store().FindMedia(QStringLiteral("g1"), 3), nullptr);
  Store().RemoveLocalMedia(first);
  // Removing the local song frees its service key. The temporary song with the same CmsID does not
  // move up into its place.
  EXPECT_EQ(Store().FindMedia(QStringLiteral("cms-1"), 1), nullptr);
}

TEST_F(MediaStoreTest, CacheAndStatisticsByGid) {
  IMedia* cached = NewSong(QStringLiteral("c1"));
  EXPECT_EQ(Store().AddCachedMedia(cached), 1);
  EXPECT_EQ(Store().FindCachedMedia(QStringLiteral("c1")), cached);
  EXPECT_EQ(Store().FindCachedMedia(QString()), nullptr);
  // The cache is apart from the library, so a song that is just cached is not found by FindMedia.
  EXPECT_EQ(Store().FindMedia(QStringLiteral("c1"), 0), nullptr);

  PlayStat untouched;
  untouched.Totle = 77;
  // A miss returns -1 and leaves the caller's structure as it was, so defaults set beforehand
  // survive.
  EXPECT_EQ(Store().GetPlayStat(QStringLiteral("c1"), &untouched), -1);
  EXPECT_EQ(untouched.Totle, 77);
  PlayStat stat;
  stat.Rank = 2;
  stat.Totle = 5;
  stat.LastPlay = 1700000000;
  Store().SetPlayStat(QStringLiteral("c1"), stat);
  PlayStat out;
  EXPECT_EQ(Store().GetPlayStat(QStringLiteral("c1"), &out), 1);
  EXPECT_EQ(out.Totle, 5);
  EXPECT_EQ(out.LastPlay, 1700000000);
}

TEST_F(MediaStoreTest, FrequentListReplacesTheLeastPlayedAboveFifty) {
  SongPool pool;
  // The play count has to be in the store's statistics before the song is offered, since that is
  // where the list can look it up.
  auto played = [&](const QString& gid, int totle) {
    IMedia* song = pool.Make(gid);
    PlayStat stat;
    stat.Totle = totle;
    Store().SetPlayStat(gid, stat);
    return song;
  };
  // Indexes 0 to 50 make 51 songs, and all are accepted: the 51st arrives when the list holds 50,
  // which is not yet above the limit. Song 7 has 3 plays, the others 20.
  for (int i = 0; i < 51; ++i) ASSERT_EQ(Store().AddFrequent(played(QStringLiteral("f%1").arg(i), i == 7 ? 3 : 20), 0), 1);
  // Kept as a pointer because index 7 belongs to another song once this one is replaced.
  IMedia* weak = Store().GetFrequentList()->at(7);
  // With 2 plays the song has fewer than the weakest entry's 3, so the list stays as it is.
  EXPECT_EQ(Store().AddFrequent(played(QStringLiteral("low"), 2), 0), 0);
  IMedia* strong = played(QStringLiteral("new"), 30);
  // The 30 plays push out the song with 3. The newcomer goes to the end instead of taking over
  // index 7, and the size stays 51.
  EXPECT_EQ(Store().AddFrequent(strong, 1), 1);
  EXPECT_EQ(Store().GetFrequentList()->size(), 51u);
  EXPECT_EQ(std::count(Store().GetFrequentList()->begin(), Store().GetFrequentList()->end(), weak), 0);
  EXPECT_EQ(Store().GetFrequentList()->back(), strong);
  // A song already in the list is refused rather than entered twice.
  EXPECT_EQ(Store().AddFrequent(strong, 1), 0);
  // No entry below 10 left: the first one gives way.
  IMedia* front = Store().GetFrequentList()->front();
  EXPECT_EQ(Store().AddFrequent(played(QStringLiteral("newer"), 11), 0), 1);
  EXPECT_NE(Store().GetFrequentList()->front(), front);
}

TEST_F(MediaStoreTest, NodeLookupsByTypeNameAndPath) {
  CVTCommonNode* lists = Node(QStringLiteral("我的列表"), NODE_PLAYLISTS_ROOT);
  CVTCommonNode* cloud = Node(QStringLiteral("Cloud"), NODE_CLOUD_ROOT);
  // Group is added to Cloud before the node called later, and deep sits below Group. Two nodes
  // thus match the same name at different depths, which lets the search order show.
  CVTCommonNode* group = Node(QStringLiteral("Group"), 99, cloud);
  CVTCommonNode* deep = Node(QStringLiteral("Nubiq"), NODE_USER_PLAYLIST, group);
  CVTCommonNode* later = Node(QStringLiteral("nubiq"), NODE_USER_PLAYLIST, cloud);
  Store().AddRoot(lists);
  Store().AddRoot(cloud);

  EXPECT_EQ(Store().GetRootCount(), 2);
  EXPECT_EQ(Store().GetRoot(1), cloud);
  EXPECT_EQ(Store().GetRoot(-1), nullptr);
  EXPECT_EQ(Store().GetRoot(2), nullptr);
  EXPECT_EQ(Store().FindRootByType(NODE_CLOUD_ROOT), cloud);
  EXPECT_EQ(Store().FindRootByType(NODE_ALL_LOCAL), nullptr);
  // Depth first: the match below "Group" comes before the later sibling.
  EXPECT_EQ(Store().FindNodeByType(NODE_CLOUD_ROOT, QStringLiteral("NUBIQ")), deep);
  EXPECT_EQ(Store().FindNodeByType(NODE_CLOUD_ROOT, QString()), nullptr);
  // Both parts of the path match without regard to case, as the name did above.
  EXPECT_EQ(Store().FindNodeByPath(QStringLiteral("cloud"), QStringLiteral("group")), group);
  EXPECT_EQ(Store().FindNodeByPath(QStringLiteral("none"), QStringLiteral("group")), nullptr);
  int found = -1;
  // The search covers what lies below the given node, not the node itself, so Cloud is not found
  // under its own name. The flag goes from -1 to 0, which shows that it is written on a miss too.
  EXPECT_EQ(Store().FindNodeInSubtree(cloud, QStringLiteral("Cloud"), &found), nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(Store().FindNodeInSubtree(group, QStringLiteral("nubiq"), &found), deep);
  EXPECT_EQ(found, 1);
  (void)later;
}

TEST_F(MediaStoreTest, NodeNameRegistry) {
  CVTCommonNode* root = Node(QStringLiteral("root"), NODE_PLAYLISTS_ROOT);
  Store().AddRoot(root);
  CVTCommonNode* a = Node(QStringLiteral("A"), NODE_USER_PLAYLIST, root);
  CVTCommonNode* b = Node(QStringLiteral("B"), NODE_USER_PLAYLIST, root);
  CVTCommonNode twin;
  twin.SetName(QStringLiteral("A"));
  EXPECT_EQ(Store().AddNodeName(a), 1);
  // The first holder of a name keeps it. The refusal also means that the registry holds no pointer
  // to twin, which lives on the stack.
  EXPECT_EQ(Store().AddNodeName(&twin), 0);
  EXPECT_EQ(Store().FindNodeByName(QStringLiteral("A")), a);
  // Unlike the tree lookups, the registry distinguishes upper and lower case.
  EXPECT_EQ(Store().FindNodeByName(QStringLiteral("a")), nullptr);
  EXPECT_EQ(Store().AddNodeName(b), 1);

  EXPECT_EQ(Store().RenameNode(QStringLiteral("missing"), QStringLiteral("X")), 0);
  // Renaming to a name already taken succeeds for the node, but the registry entry stays with its
  // first holder. Node a is now called B and can no longer be reached through the registry, while
  // B still leads to b.
  EXPECT_EQ(Store().RenameNode(QStringLiteral("A"), QStringLiteral("B")), 1);
  EXPECT_EQ(a->GetName(), QStringLiteral("B"));
  EXPECT_EQ(Store().FindNodeByName(QStringLiteral("B")), b);
  EXPECT_EQ(Store().FindNodeByName(QStringLiteral("A")), nullptr);
  EXPECT_EQ(root->FindChild(QStringLiteral("B")), b);  // the sibling keeps its entry

  // Two nodes are called B at this point; the registered one, b, is renamed.
  EXPECT_EQ(Store().RenameNode(QStringLiteral("B"), QStringLiteral("C")), 1);
  EXPECT_EQ(b->GetName(), QStringLiteral("C"));
  EXPECT_EQ(root->FindChild(QStringLiteral("C")), b);
  EXPECT_EQ(Store().RemoveNodeName(QStringLiteral("C")), 1);
  // Removing a name that is no longer there also returns 1, so the result does not tell whether an
  // entry existed.
  EXPECT_EQ(Store().RemoveNodeName(QStringLiteral("C")), 1);
  EXPECT_EQ(Store().GetNodeNameMap()->size(), 0u);
}

TEST_F(MediaStoreTest, CloudGroupsNodeAndFlags) {
  IVTNode* groups = Store().GetCloudGroupsNode();
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(groups->GetType(), NODE_NO_BUILDER);
  EXPECT_EQ(Store().GetCloudGroupsLoaded(), 0);
  EXPECT_EQ(Store().GetCloudGroupsShown(), 0);
  Store().SetCloudGroupsLoaded(1);
  Store().SetCloudGroupsShown(1);
  EXPECT_EQ(Store().GetCloudGroupsLoaded(), 1);
  EXPECT_EQ(Store().GetCloudGroupsShown(), 1);

  // A group handed over to the tree and one left behind: each is destroyed once, with the
  // store (a node destroys its builder).
  std::map<QString, int> destroyed;
  auto group = [&](const QString& name) {
    // Indexing the map creates the count at 0. References to std::map values stay valid when other
    // names are added, which the builders depend on.
    auto* node = new CVTCommonNode(new CountedBuilder(destroyed[name]));
    node->SetName(name);
    node->SetType(NODE_SERVICE_LIST);
    node->SetParent(groups);
    groups->AddChild(node);
    return node;
  };
  CVTCommonNode* cloud = Node(QStringLiteral("Nubiq"), NODE_CLOUD_ROOT);
  Store().AddRoot(cloud);
  CVTCommonNode* moved = group(QStringLiteral("moved"));
  group(QStringLiteral("kept"));
  ASSERT_TRUE(cloud->InsertChild(moved, 0));
  ASSERT_EQ(groups->GetChildCount(), 2);  // the moved group is in both until the store goes
  // Destroyed here and not in TearDown, because the builders write to the local map when they go.
  // The moved group hangs below two parents and must still count 1, not 2.
  CVTMediaStore::DestroyInstance();
  EXPECT_EQ(destroyed, (std::map<QString, int>{{QStringLiteral("kept"), 1}, {QStringLiteral("moved"), 1}}));
}

// Songs made, filed, listed, held by a window and released: every item ends up deleted
// with its record (the leak check of the sanitizer build watches the rest).
TEST_F(MediaStoreTest, ReferenceCountsBalanceThroughTheLibrary) {
  // A QPointer turns null when its object is deleted, so the object owned by each song tells
  // whether the song itself is gone.
  QPointer<QObject> watches[3];
  IMedia* songs[3];
  for (int i = 0; i < 3; ++i) {
    songs[i] = CreateMedia(0);
    auto* owned = new QObject;
    watches[i] = owned;
    auto* record = new MusicRecord;
    record->Gid = QStringLiteral("g%1").arg(i);
    record->LSrc = QStringLiteral("/m/%1.mp3").arg(i);
    songs[i]->AttachOwned(owned, record);
  }
  songs[2]->SetFlags(MEDIA_TEMPORARY);
  CVTCommonNode* root = Node(QStringLiteral("root"), NODE_GROUP_SAVED);
  CVTCommonNode* list = Node(QStringLiteral("list"), NODE_USER_PLAYLIST, root);
  Store().AddRoot(root);
  for (IMedia* song : songs) {
    ASSERT_EQ(Store().AddMedia(song), 1);  // the store takes the creator's reference
    list->OfferMedia(song, 0);
  }
  ASSERT_EQ(Store().AddCachedMedia(songs[0]), 1);  // one reference, whatever it is filed in
  IMedia* current = songs[1];
  // The store's one reference plus this one make 2; the playlist and the lists inside the store
  // add none.
  EXPECT_EQ(current->AddRef(), 2);  // a holder beyond the call
  Store().RemoveLocalMedia(songs[0]);  // leaves the lists; the store still holds it
  EXPECT_EQ(list->GetMediaCount(), 3);

  CVTMediaStore::DestroyInstance();
  EXPECT_TRUE(watches[0].isNull());
  // Songs 0 and 2 had the store's reference alone and went with it. Song 1 lives on until the test
  // gives up its own, which brings the count from 1 to 0.
  EXPECT_FALSE(watches[1].isNull());
  EXPECT_TRUE(watches[2].isNull());
  EXPECT_EQ(current->Release(), 0);
  EXPECT_TRUE(watches[1].isNull());
}

// A batch comes newest first and stays so in front of the list; the first of a service key
// is the one filed locally, as one by one.
TEST_F(MediaStoreTest, BatchFilingKeepsItsOrderInFrontOfTheList) {
  IMedia* a = NewSong(QStringLiteral("a"), {}, QStringLiteral("cms"));
  IMedia* b = NewSong(QStringLiteral("b"), {}, QStringLiteral("cms"));  // a's service key: temporary
  IMedia* c = NewSong(QStringLiteral("c"));
  IMedia* again = NewSong(QStringLiteral("a"));
  // The result lists the songs that were not filed: again repeats the Gid of a. Their references
  // stay with the caller, which releases again at the end.
  EXPECT_EQ(Store().AddMediaBatch({a, b, c, again}), MediaList{again});
  EXPECT_EQ(*Store().GetLocalMediaList(), (MediaList{a, c}));
  EXPECT_EQ(Store().FindMedia(QStringLiteral("b"), 0), b);
  EXPECT_TRUE(b->GetFlags() & MEDIA_TEMPORARY);
  IMedia* d = NewSong(QStringLiteral("d"));
  ASSERT_EQ(Store().AddMedia(d), 1);
  // A song filed alone afterwards goes in front of the whole batch.
  EXPECT_EQ(*Store().GetLocalMediaList(), (MediaList{d, a, c}));
  again->Release();
}

}  // namespace
