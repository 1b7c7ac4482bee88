/*
 * Checks that the library's tree and the songs in its lists come back after a restart. A typical
 * test prepares tree.xml or rows in Tree2.db, calls StartUp, changes lists through Data(), and
 * compares nodes again after Restart. Nodes are reached through the shared store and the raw
 * queries read the TreeNode and TreeList tables, so the tree in memory and the saved rows are
 * checked separately. Whatever a start is to read has to be in place before StartUp or Restart
 * runs.
 */
#include "LibraryTestEnv.h"

#include "core/VTConf.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/NodeInfo.h"
#include "media/NodeTypes.h"
#include "media/VTMediaStore.h"
#include "platform/text/AnsiText.h"

#include <QFile>

namespace {

const QString kTree = QStringLiteral("Tree2.db");

class TreePersistenceTest : public LibraryTest {
 protected:
  static CVTMediaStore& Store() { return *CVTMediaStore::GetInstance(); }

  // "tree.xml" in the data folder, written in the ANSI code page as the player ships it.
  void WriteTreeXml(const QString& body) {
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<tree>\n") + body + QStringLiteral("</tree>\n");
    ASSERT_TRUE(WriteFileBytes(DataPath() + QStringLiteral("tree.xml"), text::ToAnsi(xml)));
  }
  // Builds one element as text; inner takes the finished text of its children, so nested calls
  // give nested nodes. Nothing is escaped, so a name must not hold a double quote, an ampersand or
  // an angle bracket.
  static QString Element(const char* tag, int type, const QString& name, const QString& inner = {},
                         const QString& condition = {}) {
    // The last arg call fills %3 to %5 in a single pass, so a percent marker inside the name or
    // the inner elements is left as it is.
    return QStringLiteral("<%1 type=\"%2\" id=\"\" name=\"%3\" displaytype=\"d\" condition=\"%4\" edit=\"0\" img=\"\">%5</%1>\n")
        .arg(QLatin1String(tag)).arg(type).arg(name, condition, inner);
  }

  // Every node with its stored properties, depth first.
  static QStringList Describe() {
    QStringList lines;
    for (IVTNode* root : *Store().GetRoots()) DescribeNode(root, 0, lines);
    return lines;
  }
  // Leaves out the display type, which does not survive a restart; with it, the comparisons of the
  // tree before and after would fail. Two spaces of indent per level make a node that moved to
  // another depth show up as a difference.
  static void DescribeNode(IVTNode* node, int depth, QStringList& lines) {
    lines << QStringLiteral("%1%2 type=%3 id=%4 icon=%5 cond=%6 edit=%7")
                 .arg(QString(depth * 2, u' '), node->GetName()).arg(node->GetType()).arg(node->GetId())
                 .arg(node->GetIconId()).arg(node->GetCondition()).arg(node->GetEdit());
    for (IVTNode* child : *node->GetChildren()) DescribeNode(child, depth + 1, lines);
  }
  // Looks only at the direct children of the roots, not at deeper nodes.
  static QStringList DisplayTypes() {
    QStringList types;
    for (IVTNode* root : *Store().GetRoots())
      for (IVTNode* child : *root->GetChildren()) types << child->GetDisplayType();
    return types;
  }
  // A node's Key is the path of its parent, nearest name first and ending in 根结点; rowid order
  // gives the rows as they were inserted.
  QStringList NodeRows() { return RawColumn(kTree, QStringLiteral("select Key || '|' || Name from TreeNode order by rowid")); }
  // Here Key is the path of the list itself, without 根结点. Sorting by Key and Gid makes comparisons
  // independent of the order in which songs were added.
  QStringList ListRows() { return RawColumn(kTree, QStringLiteral("select Key || '|' || Gid from TreeList order by Key, Gid")); }
  // Puts a song into a list the way the list commands do.
  void Put(IVTNode* node, IMedia* song) {
    // The node in memory has to accept the song before the row is written, so that both agree. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(node->OfferMedia(song, 0), 1);
    Data().SetNodeSong(node, song, 1);
  }
};

TEST_F(TreePersistenceTest, TheDefaultTreeIsReadOnceAndThenComesFromTheTables) {
  InstallDefaultTree();
  StartUp();
  const QStringList tree = Describe();
  ASSERT_FALSE(tree.isEmpty());
  EXPECT_EQ(Store().GetRoot(0)->GetChild(0)->GetName(), QStringLiteral("音乐推荐"));
  EXPECT_EQ(Store().GetRoot(1)->GetChild(0)->GetName(), QStringLiteral("本地音乐"));
  EXPECT_NE(Store().FindNodeByType(NODE_CLOUD_ROOT, QStringLiteral("Nubiq")), nullptr);
  IVTNode* lists = Data().GetPlaylistsRoot();
  ASSERT_NE(lists, nullptr);
  EXPECT_EQ(lists->GetChild(lists->GetChildCount() - 1)->GetType(), NODE_NEW_PLAYLIST);
  EXPECT_TRUE(DisplayTypes().contains(QStringLiteral("list")));
  EXPECT_EQ(NodeRows().size(), tree.size());  // one row per node, in tree order
  EXPECT_EQ(NodeRows().first(), QStringLiteral("根结点|在线音乐"));
  EXPECT_EQ(NodeRows().at(1), QStringLiteral("在线音乐+根结点|音乐推荐"));

  IMedia* local = AddSong(QStringLiteral("local"));
  IMedia* network = NewSong(QStringLiteral("network"), false);
  // With LSrc empty and only NSrc set, the song has no local file; the check after the restart
  // expects it to be absent from 本地音乐.
  network->GetRecord()->LSrc.clear();
  network->GetRecord()->NSrc = QStringLiteral("http://h/n.mp3");
  ASSERT_EQ(Data().AddMedia(network), 1);
  // The network song goes in first on purpose: the list must return as network, local after the
  // restart, which sorting by title would reverse. ListRows sorts its rows and could not show
  // this.
  Put(lists->FindChild(QStringLiteral("默认列表")), network);
  Put(lists->FindChild(QStringLiteral("默认列表")), local);
  const QStringList listRows = ListRows();

  // "tree.xml" is not read again, even when it changes.
  WriteTreeXml(Element("root", 99, QStringLiteral("other")));
  Restart();
  EXPECT_EQ(Describe(), tree);
  // The tables do not bring the display type back, so each entry is empty now although the first
  // start had "list" among them. The expected length comes from the same call; the Describe
  // comparison is what checks the shape of the tree.
  EXPECT_EQ(DisplayTypes(), QStringList(DisplayTypes().size(), QString()));
  EXPECT_EQ(SongTitles(Child(QStringLiteral("我的音乐"), QStringLiteral("本地音乐"))), QStringList{QStringLiteral("local")});
  EXPECT_EQ(SongTitles(Child(QStringLiteral("我的列表"), QStringLiteral("默认列表"))),
            (QStringList{QStringLiteral("network"), QStringLiteral("local")}));

  // Saving the loaded tree over the filled tables changes no row.
  const QStringList nodeRows = NodeRows();
  EXPECT_EQ(Data().SaveTree(), 0);
  EXPECT_EQ(NodeRows(), nodeRows);
  EXPECT_EQ(ListRows(), listRows);
  Restart();
  EXPECT_EQ(Describe(), tree);
}

TEST_F(TreePersistenceTest, DuplicateSiblingsAndUnsavedGroupsFromTreeXml) {
  // The second 列表 below 组 repeats its sibling's name. The first one wins, and the second is
  // dropped together with its child "second inner" instead of being merged.
  WriteTreeXml(Element("root", 99, QStringLiteral("组"),
                       Element("child", -1, QStringLiteral("列表"), Element("child", -1, QStringLiteral("first inner"))) +
                           Element("child", -1, QStringLiteral("列表"), Element("child", -1, QStringLiteral("second inner"))) +
                           Element("child", -1, QStringLiteral("LIST"))) +
               Element("root", 30, QStringLiteral("space"), Element("child", 51, QStringLiteral("page"))));
  StartUp();
  EXPECT_EQ(ChildNames(Root(QStringLiteral("组"))), (QStringList{QStringLiteral("列表"), QStringLiteral("LIST")}));
  EXPECT_EQ(ChildNames(Child(QStringLiteral("组"), QStringLiteral("列表"))), QStringList{QStringLiteral("first inner")});
  EXPECT_EQ(ChildNames(Root(QStringLiteral("space"))), QStringList{QStringLiteral("page")});
  EXPECT_EQ(Root(QStringLiteral("组"))->GetNodeInfo()->Texts[8], QStringLiteral("0"));
  EXPECT_EQ(Child(QStringLiteral("组"), QStringLiteral("LIST"))->GetNodeInfo()->Name(), QStringLiteral("LIST"));
  Restart();
  EXPECT_EQ(ChildNames(Root(QStringLiteral("组"))), (QStringList{QStringLiteral("列表"), QStringLiteral("LIST")}));
  EXPECT_EQ(ChildNames(Child(QStringLiteral("组"), QStringLiteral("列表"))), QStringList{QStringLiteral("first inner")});
  // The root of type 30 is saved but its children are not: "page" is there after reading tree.xml
  // and gone after the restart.
  ASSERT_NE(Root(QStringLiteral("space")), nullptr);
  EXPECT_EQ(Root(QStringLiteral("space"))->GetChildCount(), 0);
}

// Without "tree.xml" there is no tree to write: the next start that has one builds it.
TEST_F(TreePersistenceTest, AStartWithoutTheDefaultTreeWritesNoEmptyTreeFile) {
  StartUp();
  EXPECT_TRUE(Store().GetRoots()->empty());
  // This has to be checked before tree.xml is installed, because the next start builds the tree
  // and leaves the file behind.
  EXPECT_FALSE(QFile::exists(DataPath() + kTree));
  InstallDefaultTree();
  Restart();
  EXPECT_FALSE(Store().GetRoots()->empty());
  Restart();
  EXPECT_FALSE(Store().GetRoots()->empty());
  EXPECT_TRUE(QFile::exists(DataPath() + kTree));
}

TEST_F(TreePersistenceTest, ListKeysKeepEveryListApart) {
  // Lists whose names hold "+" or an apostrophe, and lists of one name below parents of one name.
  const QString deep = Element("child", 51, QStringLiteral("Same"), Element("child", -1, QStringLiteral("List")));
  // Joined without care, list A+B below C and list A below B+C would both get the key A+B+C. The
  // two Same/List paths differ only in their root, so a key that stopped at the parent would mix
  // them up. The apostrophes would end an SQL string early if they were pasted into a statement
  // unquoted.
  WriteTreeXml(Element("root", 99, QStringLiteral("C"), Element("child", -1, QStringLiteral("A+B")) + deep) +
               Element("root", 99, QStringLiteral("B+C"), Element("child", -1, QStringLiteral("A")) + deep) +
               Element("root", 99, QStringLiteral("it's"), Element("child", -1, QStringLiteral("rock 'n' roll"))));
  StartUp();
  const struct {
    QString root, path;
  } lists[] = {{QStringLiteral("C"), QStringLiteral("A+B")}, {QStringLiteral("B+C"), QStringLiteral("A")},
               {QStringLiteral("C"), QStringLiteral("Same/List")}, {QStringLiteral("B+C"), QStringLiteral("Same/List")},
               {QStringLiteral("it's"), QStringLiteral("rock 'n' roll")}};
  // Follows the names from the root downwards and gives null as soon as one is not found. The
  // slash separates names here, so no node name in this test may contain one.
  auto find = [this](const QString& root, const QString& path) {
    IVTNode* node = Root(root);
    for (const QString& name : path.split(u'/')) node = node ? node->FindChild(name) : nullptr;
    return node;
  };
  int n = 0;
  for (const auto& list : lists) {
    IVTNode* node = find(list.root, list.path);
    ASSERT_NE(node, nullptr) << qPrintable(list.path);
    Put(node, AddSong(QStringLiteral("song%1").arg(n++)));
  }
  Restart();
  n = 0;
  // Each list must hold exactly its own song, song0 to song4 in the order of the array. Two lists
  // sharing a key would show each other's songs.
  for (const auto& list : lists)
    EXPECT_EQ(SongTitles(find(list.root, list.path)), QStringList{QStringLiteral("song%1").arg(n++)})
        << qPrintable(list.root + u'/' + list.path);
}

TEST_F(TreePersistenceTest, TheNewListEntryStaysOnlyBelowThePlayListsRoot) {
  // Opened ahead of StartUp so that the TreeNode table is there to take the rows, which the start
  // then reads as a saved tree.
  CVTConf::GetInstance()->OpenTreeDb();
  // The sixth value is the node type. An entry of type 5 named "new" stands below both roots:
  // "lists" of type 0 keeps it, in its place between "one" and "two", while "group" of type 99
  // loses it.
  RawExec(kTree, QStringLiteral("insert into TreeNode values ('根结点', '', 'lists', '', 0, 0, -1),"
                                "('lists+根结点', '', 'one', '', 0, -1, 4), ('lists+根结点', '', 'new', '', 0, 5, 5),"
                                "('lists+根结点', '', 'two', '', 0, -1, 4), ('根结点', '', 'group', '', 0, 99, -1),"
                                "('group+根结点', '', 'new', '', 0, 5, 5), ('group+根结点', '', 'x', '', 0, 51, 1)"));
  StartUp();
  EXPECT_EQ(ChildNames(Root(QStringLiteral("lists"))),
            (QStringList{QStringLiteral("one"), QStringLiteral("new"), QStringLiteral("two")}));
  EXPECT_EQ(ChildNames(Root(QStringLiteral("group"))), QStringList{QStringLiteral("x")});
}

TEST_F(TreePersistenceTest, SavedSongsReturnOnlyWhileTheyBelong) {
  InstallDefaultTree();
  StartUp();
  IVTNode* userList = Child(QStringLiteral("我的列表"), QStringLiteral("默认列表"));
  IMedia* kept = AddSong(QStringLiteral("kept"));
  IMedia* fav = AddSong(QStringLiteral("fav"));
  Put(userList, kept);
  Data().SetFavourite(fav, 1);
  // A row of a song the library does not hold, and the favourite mark lost outside the player.
  RawExec(kTree, QStringLiteral("insert into TreeList values ('默认列表+我的列表', 'gid-nobody')"));
  RawExec(QStringLiteral("AllMusic2.db"), QStringLiteral("update AllMusic set Default1 = 0 where Gid = 'gid-fav'"));
  Restart();
  EXPECT_EQ(SongTitles(Child(QStringLiteral("我的列表"), QStringLiteral("默认列表"))), QStringList{QStringLiteral("kept")});
  // The song is still in the library, but being listed as a favourite depends on its mark in
  // AllMusic as well as on the saved list row.
  EXPECT_TRUE(SongTitles(Child(QStringLiteral("我的音乐"), QStringLiteral("我的收藏夹"))).isEmpty());
  // The unknown song is skipped when the list is filled, yet its row stays in the table.
  EXPECT_TRUE(ListRows().contains(QStringLiteral("默认列表+我的列表|gid-nobody")));
}

TEST_F(TreePersistenceTest, SavingTheTreeDropsTheRowsOfListsThatAreGone) {
  InstallDefaultTree();
  StartUp();
  IVTNode* gone = Data().CreatePlaylist(QStringLiteral("gone"));
  ASSERT_NE(gone, nullptr);
  Put(gone, AddSong(QStringLiteral("a")));
  // The song in a second list shows that saving removes only the rows of the missing list and does
  // not empty the whole table.
  Put(Child(QStringLiteral("我的列表"), QStringLiteral("默认列表")), AddSong(QStringLiteral("b")));
  Data().RemoveNodeName(QStringLiteral("gone"));
  Data().GetPlaylistsRoot()->RemoveChild(gone);  // gone from the tree, its rows not deleted
  EXPECT_EQ(Data().SaveTree(), 0);
  EXPECT_FALSE(NodeRows().join(u' ').contains(QStringLiteral("gone")));
  EXPECT_EQ(ListRows(), QStringList{QStringLiteral("默认列表+我的列表|gid-b")});
}

TEST_F(TreePersistenceTest, WithoutTheTreeDatabaseTheTreeOperationsGiveUp) {
  IVTNode* node = nullptr;
  // StartUp has not been called, so no tree database is open. The node passed below is null, so
  // the calls have to give up before they use it.
  EXPECT_EQ(Data().LoadTree(), -1);
  EXPECT_EQ(Data().LoadNodeSongs(node), -1);
  EXPECT_EQ(Data().DeleteNodeSongs(node), -1);
  // Reports 0, meaning no rows, where the other operations report -1.
  EXPECT_EQ(Data().HasNodeRows(QStringLiteral("x")), 0);
  EXPECT_EQ(Data().LoadTreeXml(DataPath() + QStringLiteral("tree.xml")), -1);
  // First the file was missing, now it is cut off in the middle of a tag. Both give -1, and no
  // half-read root may stay in the store.
  ASSERT_TRUE(WriteFileBytes(DataPath() + QStringLiteral("tree.xml"), "<tree><root"));
  EXPECT_EQ(Data().LoadTreeXml(DataPath() + QStringLiteral("tree.xml")), -1);
  EXPECT_TRUE(Store().GetRoots()->empty());
}

}  // namespace

TEST_F(TreePersistenceTest, ASongStandsInAListOnceAndCopiesOfAnOlderTreeGo) {
  InstallDefaultTree();
  StartUp();
  IVTNode* userList = Child(QStringLiteral("我的列表"), QStringLiteral("默认列表"));
  IMedia* song = AddSong(QStringLiteral("twice"));
  Put(userList, song);
  // The same addition written again (a scan that files a song whose row a kill lost).
  EXPECT_EQ(Data().SetNodeSong(userList, song, 1), 0);
  const QStringList once{QStringLiteral("默认列表+我的列表|gid-twice")};
  EXPECT_EQ(ListRows(), once);

  // A tree saved by an earlier version, where a pair could stand twice.
  Shutdown();
  // The index keeps a pair of list and song from being stored twice, so it has to go before the
  // copies can be inserted.
  RawExec(kTree, QStringLiteral("drop index if exists TreeListEntry"));
  for (int i = 0; i < 2; ++i) RawExec(kTree, QStringLiteral("insert into TreeList values ('默认列表+我的列表', 'gid-twice')"));
  StartUp();
  // Three equal rows stood here before the start, the one from Put and the two inserted above; the
  // start reduces them to one.
  EXPECT_EQ(ListRows(), once);
  EXPECT_EQ(SongTitles(Child(QStringLiteral("我的列表"), QStringLiteral("默认列表"))), QStringList{QStringLiteral("twice")});
  Restart();
  EXPECT_EQ(ListRows(), once);
}

// A song whose file is gone leaves the library at a start, and its list rows and its play
// statistics with it: nothing of it is left for a song of that key later.
TEST_F(TreePersistenceTest, ASongThatLeavesTheLibraryTakesItsListRowsAndPlays) {
  InstallDefaultTree();
  StartUp();
  IVTNode* userList = Child(QStringLiteral("我的列表"), QStringLiteral("默认列表"));
  IMedia* gone = AddSong(QStringLiteral("gone"));
  IMedia* kept = AddSong(QStringLiteral("kept"));
  for (IMedia* song : {gone, kept}) {
    Put(userList, song);
    ASSERT_EQ(Data().RecordPlay(song), 0);
  }
  ASSERT_TRUE(QFile::remove(gone->GetRecord()->LSrc));
  // Taken before the restart, so the expected result is these rows less those of the removed song,
  // in whichever lists it stood.
  const QStringList rows = ListRows();
  ASSERT_TRUE(rows.contains(QStringLiteral("默认列表+我的列表|gid-gone")));
  Restart();
  QStringList left = rows;
  // Matching from the separator onwards compares the whole Gid, so a longer one that merely ends
  // in the same text is kept.
  left.removeIf([](const QString& row) { return row.endsWith(QStringLiteral("|gid-gone")); });
  EXPECT_EQ(ListRows(), left);
  EXPECT_TRUE(left.contains(QStringLiteral("默认列表+我的列表|gid-kept")));
  EXPECT_EQ(RawColumn(QStringLiteral("MusicOperate2.db"), QStringLiteral("select Gid from MusicOpt")),
            QStringList{QStringLiteral("gid-kept")});
}
