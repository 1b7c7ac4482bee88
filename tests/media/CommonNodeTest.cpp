/*
 * Exercises a tree node's two collections: its children, found by index and by exact name, and its
 * songs, kept as a list beside a map keyed by gid. A parent owns the children it accepts, while a
 * refused node stays with the caller. Songs belong to a SongPool or a lent list declared ahead of
 * the nodes, so they outlive them.
 */
#include "media/VTCommonNode.h"

#include "TestSongs.h"
#include "core/UIText.h"
#include "media/DataBuilders.h"
#include "media/NodeTypes.h"

#include <gtest/gtest.h>

namespace {

// The caller must give the result to a parent that accepts it, or delete it.
CVTCommonNode* NamedNode(const QString& name, IVTDataBuilder* builder = nullptr) {
  auto* node = new CVTCommonNode(builder);
  node->SetName(name);
  return node;
}

// Counts its own destruction, to see which nodes a removal destroys.
class CountedNode : public CVTCommonNode {
 public:
  CountedNode(const QString& name, int* destroyed) : CVTCommonNode(nullptr), m_destroyed(destroyed) { SetName(name); }
  ~CountedNode() override { ++*m_destroyed; }

 private:
  int* m_destroyed;
};

TEST(CommonNode, ConstructionDefaults) {
  // Selected before any node is built, because the default text checked below is the Chinese one.
  SelectUIText(936);
  CVTCommonNode plain;
  EXPECT_EQ(plain.GetType(), NODE_NO_BUILDER);
  EXPECT_EQ(plain.GetIconId(), -1);
  EXPECT_EQ(plain.GetEdit(), 0);
  EXPECT_EQ(plain.GetNodeInfo()->Texts[2], QStringLiteral("这家伙很懒，什么都没写~"));
  EXPECT_EQ(plain.GetNodeInfo()->RowWritten, 1);
  EXPECT_EQ(plain.GetGroupInfo()->GroupId, -1);
  EXPECT_EQ(plain.GetGroupInfo()->Texts[0], QStringLiteral("-1"));
  EXPECT_EQ(plain.GetGroupInfo()->Idle, 1);
  // The type follows from the builder: none gives NODE_NO_BUILDER, this one a user play list.
  CVTCommonNode withBuilder(new CNormalDataBuilder);
  EXPECT_EQ(withBuilder.GetType(), NODE_USER_PLAYLIST);
}

TEST(CommonNode, ChildrenAreUniqueByExactName) {
  CVTCommonNode root;
  EXPECT_EQ(root.AddChild(NamedNode(QStringLiteral("A"))), 1);
  CVTCommonNode* dup = NamedNode(QStringLiteral("A"));
  // A refusal leaves the node alive and unowned, so the same one can be offered again and is then
  // deleted by hand.
  EXPECT_EQ(root.AddChild(dup), 0);
  EXPECT_EQ(root.InsertChild(dup, 0), 0);
  delete dup;
  // Names differ by case, so "a" may stand beside "A".
  EXPECT_EQ(root.AddChild(NamedNode(QStringLiteral("a"))), 1);
  EXPECT_EQ(root.InsertChild(NamedNode(QStringLiteral("B")), 2), 1);  // at the count: appends
  CVTCommonNode* late = NamedNode(QStringLiteral("C"));
  // With three children, 3 would append and 4 is refused. The node is still the test's, which
  // inserts it at 0 next, giving C, A, a, B.
  EXPECT_EQ(root.InsertChild(late, 4), 0);
  EXPECT_EQ(root.InsertChild(late, 0), 1);
  ASSERT_EQ(root.GetChildCount(), 4);
  EXPECT_EQ(root.GetChild(0)->GetName(), QStringLiteral("C"));
  EXPECT_EQ(root.GetChild(3)->GetName(), QStringLiteral("B"));
  EXPECT_EQ(root.GetChild(4), nullptr);
  EXPECT_EQ(root.GetChild(-1), nullptr);
  EXPECT_EQ(root.FindChild(QStringLiteral("a"))->GetName(), QStringLiteral("a"));
}

TEST(CommonNode, RenamedChildIsFoundUnderItsNewName) {
  CVTCommonNode root;
  CVTCommonNode* child = NamedNode(QStringLiteral("A"));
  child->SetParent(&root);
  root.AddChild(child);
  // Only the child is told its new name, yet the parent's lookup must follow: "A" finds nothing
  // and is free for another node, "B" finds this one.
  child->SetName(QStringLiteral("B"));
  EXPECT_EQ(root.FindChild(QStringLiteral("A")), nullptr);
  EXPECT_EQ(root.FindChild(QStringLiteral("B")), child);
  EXPECT_EQ(root.AddChild(NamedNode(QStringLiteral("A"))), 1);
  // A stranger is not re-recorded under a child's name.
  CVTCommonNode stranger;
  EXPECT_EQ(root.RenameChild(&stranger, QStringLiteral("B")), 0);
  EXPECT_EQ(root.FindChild(QStringLiteral("B")), child);
}

TEST(CommonNode, RemoveChildDestroysOnlyItsOwnChild) {
  // Declared before the nodes, since "foreign" is still alive at the end and counts itself here
  // when its parent goes.
  int destroyed = 0;
  CVTCommonNode root;
  CVTCommonNode other;
  auto* mine = new CountedNode(QStringLiteral("mine"), &destroyed);
  auto* grandchild = new CountedNode(QStringLiteral("grandchild"), &destroyed);
  mine->AddChild(grandchild);
  auto* foreign = new CountedNode(QStringLiteral("foreign"), &destroyed);
  root.AddChild(mine);
  other.AddChild(foreign);

  // Asking the wrong parent must change nothing: the node survives and its real parent still finds
  // it.
  root.RemoveChild(foreign);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(other.FindChild(QStringLiteral("foreign")), foreign);

  root.RemoveChild(mine);
  // Two, because removing "mine" destroys its grandchild with it.
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(root.GetChildCount(), 0);
  EXPECT_EQ(root.FindChild(QStringLiteral("mine")), nullptr);
  // The name must be released along with the node, or this add would be refused as a duplicate.
  EXPECT_EQ(root.AddChild(NamedNode(QStringLiteral("mine"))), 1);
}

TEST(CommonNode, SongListAndGidMapFollowOffersAndRemovals) {
  SongPool pool;
  IMedia* a = pool.Make(QStringLiteral("g1"));
  IMedia* b = pool.Make(QStringLiteral("g2"));
  CVTCommonNode list(new CNormalDataBuilder);
  EXPECT_EQ(list.OfferMedia(a, 0), 1);
  EXPECT_EQ(list.OfferMedia(b, 1), 1);
  EXPECT_EQ(list.GetMedia(1), b);
  EXPECT_EQ(list.GetMedia(2), nullptr);
  EXPECT_EQ(list.QueryMedia(0), 0);
  list.AppendMedia(a);  // listed already
  EXPECT_EQ(list.GetMediaCount(), 2);
  list.RemoveMedia(a);
  EXPECT_EQ(list.GetMediaCount(), 1);
  // List and map must drop the song together; the offer after this relies on the gid being free.
  EXPECT_FALSE(list.GetMediaMap()->contains(QStringLiteral("g1")));
  EXPECT_EQ(list.OfferMedia(a, 0), 1);  // may return after removal
  EXPECT_EQ(list.GetMediaCount(), 2);

  CVTCommonNode entry;  // no builder
  // Without a builder an offer is refused, although AppendMedia does fill such a node, as the
  // counting test below shows.
  EXPECT_EQ(entry.OfferMedia(a, 0), 0);
  EXPECT_EQ(entry.GetMediaCount(), 0);
}

TEST(CommonNode, BorrowedListIsTheLendersOwn) {
  SongPool pool;
  IMedia* a = pool.Make(QStringLiteral("g1"));
  IMedia* b = pool.Make(QStringLiteral("g2"));
  MediaList lender = {a, b};
  {
    CVTCommonNode node(nullptr);
    node.SetMediaList(&lender);
    EXPECT_EQ(node.GetMediaCount(), 2);
    // Removal works on the lender's list itself, not on a copy.
    node.RemoveMedia(a);
    EXPECT_EQ(lender, MediaList{b});
  }
  // Checked again after the node is gone: its destructor must leave a borrowed list alone.
  EXPECT_EQ(lender, MediaList{b});
}

TEST(CommonNode, CountsNeedALocalPath) {
  SongPool pool;
  IMedia* local = pool.Make(QStringLiteral("g1"));
  IMedia* remote = pool.Make(QStringLiteral("g2"), {}, {}, QString(), QStringLiteral("http://x/y.mp3"));
  local->GetRecord(0)->Lrc = 1;
  // Both songs have a lyric but only the local one counts, giving 1. The cover is set on the
  // remote song alone, giving 0.
  remote->GetRecord(0)->Lrc = 1;
  remote->GetRecord(0)->Pic = 1;
  CVTCommonNode node(nullptr);
  node.AppendMedia(local);
  node.AppendMedia(remote);
  EXPECT_EQ(node.CountLyricMedia(), 1);
  EXPECT_EQ(node.CountCoveredMedia(), 0);
}

}  // namespace
