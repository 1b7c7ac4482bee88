// The drop target of the main window, the song list and the tree.

#include "MainListsFixture.h"

#include "core/MD5Checksum.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/NodeTypes.h"
#include "media/VTMediaStore.h"
#include "platform/win/Clipboard.h"
#include "ui/DirectUIGroup.h"
#include "ui/DirectUIItem.h"
#include "ui/EditList.h"
#include "ui/SongDragData.h"
#include "ui/WndDirectUI.h"
#include "windows/VTOleDropTarget.h"

#include <QMimeData>
#include <QUrl>
#include <QtEndian>

namespace {

class DropTargetTest : public MainListsTest {
 protected:
  // What a drag of files from the file manager offers.
  std::unique_ptr<QMimeData> Files(const QStringList& names) {
    QList<QUrl> urls;
    for (const QString& name : names) urls << QUrl::fromLocalFile(MakeFile(name));
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
  }
  // What a drag of song-list rows offers: `block` under CF_TEXT.
  static std::unique_ptr<QMimeData> Block(const QByteArray& block) {
    COleDataSource source;
    source.CacheGlobalData(CF_TEXT, win::GlobalFromBytes(block));
    return source.MakeMimeData();
  }
  static QByteArray RowsBlock(const std::vector<int>& rows) {
    std::vector<SongDragRecord> records;
    for (int row : rows) {
      SongDragRecord record;
      record.row = row;
      records.push_back(record);
    }
    return songdrag::Build(records);
  }
  CPoint CentreOf(CDirectUIItem* item) {
    Main().m_wndTree->PaintContent(nullptr);  // lays the entries out
    return item->GetRowRect().CenterPoint();
  }
  CWnd* List() { return Main().m_pSongList.get(); }
  CWnd* Tree() { return Main().m_wndTree.get(); }

  CVTOleDropTarget m_target;
};

TEST_F(DropTargetTest, EffectsFollowTheWindowAndTheShownList) {
  AddPlaylist(QStringLiteral("mine"));
  auto files = Files({QStringLiteral("a.mp3")});
  COleDataObject data(files.get());
  struct Case {
    int group, item;
    DROPEFFECT overList;
  };
  const Case cases[] = {{1, 0, DROPEFFECT_COPY}, {1, 3, DROPEFFECT_NONE}, {2, 1, DROPEFFECT_COPY}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.group << " " << c.item);
    Select(c.group, c.item);
    EXPECT_EQ(m_target.OnDragEnter(&Main(), &data, 0, CPoint(5, 5)), DROPEFFECT_COPY);
    EXPECT_EQ(m_target.OnDragOver(&Main(), &data, 0, CPoint(5, 5)), DROPEFFECT_COPY);
    EXPECT_EQ(m_target.OnDragEnter(List(), &data, 0, CPoint(5, 5)), DROPEFFECT_COPY);
    EXPECT_EQ(m_target.OnDragOver(List(), &data, 0, CPoint(5, 5)), c.overList);
    EXPECT_EQ(m_target.OnDragEnter(Tree(), &data, 0, CPoint(5, 5)), DROPEFFECT_NONE);
  }
}

TEST_F(DropTargetTest, TreeHighlightsUserListsUntilTheDragLeaves) {
  AddPlaylist(QStringLiteral("mine"));
  auto block = Block(RowsBlock({0}));
  COleDataObject data(block.get());
  CDirectUIItem* mine = Main().m_wndTree->GetGroup(2)->GetItem(1);
  CDirectUIItem* local = Main().m_wndTree->GetGroup(1)->GetItem(0);
  const CPoint header = (CentreOf(mine), Main().m_wndTree->GetGroup(2)->HeaderRect().CenterPoint());
  EXPECT_EQ(m_target.OnDragOver(Tree(), &data, 0, CentreOf(local)), DROPEFFECT_NONE);
  EXPECT_EQ(m_target.m_pHighlightItem, nullptr);
  EXPECT_EQ(m_target.OnDragOver(Tree(), &data, 0, CentreOf(mine)), DROPEFFECT_COPY);
  EXPECT_EQ(m_target.m_pHighlightItem, mine);
  EXPECT_TRUE(mine->IsDropHighlighted());
  // Over a group header the highlight stays.
  EXPECT_EQ(m_target.OnDragOver(Tree(), &data, 0, header), DROPEFFECT_NONE);
  EXPECT_EQ(m_target.m_pHighlightItem, mine);
  m_target.OnDragLeave(Tree());
  EXPECT_EQ(m_target.m_pHighlightItem, nullptr);
  EXPECT_FALSE(mine->IsDropHighlighted());
}

// The shown list keeps its selection through a drag over it, and after any drop only the
// shown list is drawn selected.
TEST_F(DropTargetTest, AfterADropOnlyTheShownListIsHighlighted) {
  AddPlaylist(QStringLiteral("one"), {AddSong(QStringLiteral("a.mp3"))});
  AddPlaylist(QStringLiteral("two"));
  CDirectUIGroup* lists = Main().m_wndTree->GetGroup(2);
  const auto highlighted = [&] {
    QStringList names;
    for (int i = 0; i < lists->ItemCount(); ++i)
      if (lists->GetItem(i)->IsSelected() || lists->GetItem(i)->IsDropHighlighted()) names << lists->GetItem(i)->GetName();
    return names;
  };
  CDirectUIItem* one = lists->GetItem(1);
  CDirectUIItem* two = lists->GetItem(2);
  const CPoint below(CentreOf(two).x, 30000);  // past the last entry
  struct Case {
    const char* name;
    CPoint dropAt;
  };
  const Case cases[] = {{"on the other list", CentreOf(two)}, {"where no entry is", below}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(2, 1);
    SelectRows({0});
    auto block = Block(RowsBlock({0}));
    COleDataObject data(block.get());
    m_target.OnDragOver(Tree(), &data, 0, CentreOf(one));
    m_target.OnDragOver(Tree(), &data, 0, CentreOf(two));
    EXPECT_EQ(highlighted(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    m_target.OnDrop(Tree(), &data, DROPEFFECT_COPY, c.dropAt);
    EXPECT_EQ(highlighted(), QStringList{QStringLiteral("one")});
  }
}

TEST_F(DropTargetTest, FilesDroppedOnTheMainWindowPlayTheFirstAndOnTheListOnlyAdd) {
  struct Case {
    bool onMainWindow;
    QString first, second;
  };
  const Case cases[] = {{false, QStringLiteral("l1"), QStringLiteral("l2")},
                        {true, QStringLiteral("m1"), QStringLiteral("m2")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.onMainWindow);
    // A condition list is shown: the drop switches to the local music.
    Select(1, 3);
    auto files = Files({c.first + QStringLiteral(".mp3"), c.second + QStringLiteral(".WMA"), QStringLiteral("x.txt")});
    COleDataObject data(files.get());
    m_target.OnDrop(c.onMainWindow ? static_cast<CWnd*>(&Main()) : List(), &data, DROPEFFECT_COPY, CPoint(5, 5));
    EXPECT_EQ(Controller().GetCurNode(), NodeAt(1, 0));
    EXPECT_TRUE(ShownTitles().contains(c.first));
    EXPECT_TRUE(ShownTitles().contains(c.second));
    EXPECT_EQ(Library().FindMedia(SongKey(MusicFolder() + QStringLiteral("x.txt")), 0), nullptr);
    IMedia* current = Controller().m_pCurMedia;
    if (c.onMainWindow) {
      ASSERT_NE(current, nullptr);
      EXPECT_EQ(current->GetRecord()->Song, c.first);
      EXPECT_EQ(Controller().m_pPlayList, NodeAt(1, 0)->GetMediaList());
    } else {
      EXPECT_EQ(current, nullptr);
    }
  }
}

TEST_F(DropTargetTest, TextDroppedOnTheListMovesNothing) {
  AddSong(QStringLiteral("a.mp3"));
  Select(1, 0);
  auto block = Block(RowsBlock({0}));
  COleDataObject data(block.get());
  EXPECT_FALSE(m_target.OnDrop(List(), &data, DROPEFFECT_MOVE, CPoint(5, 5)));
  EXPECT_EQ(ShownTitles(), QStringList{QStringLiteral("a")});
}

TEST_F(DropTargetTest, DraggedRowsJoinTheUserListUnderThePointer) {
  for (const QString& name : {QStringLiteral("s0.mp3"), QStringLiteral("s1.mp3"), QStringLiteral("s2.mp3")}) AddSong(name);
  IVTNode* mine = AddPlaylist(QStringLiteral("mine"));
  Select(1, 0);
  const QStringList shown = ShownTitles();
  CDirectUIItem* target = Main().m_wndTree->GetGroup(2)->GetItem(1);

  // Rows outside the list and records past the block's end are left out.
  QByteArray cut = RowsBlock({2, 0, 7, 1});
  cut.chop(10);
  QByteArray foreign = RowsBlock({1});
  qToLittleEndian<qint32>(1, foreign.data());
  for (const QByteArray& block : {cut, foreign}) {
    auto data = Block(block);
    COleDataObject object(data.get());
    m_target.OnDragOver(Tree(), &object, 0, CentreOf(target));
    m_target.OnDrop(Tree(), &object, DROPEFFECT_COPY, CentreOf(target));
    EXPECT_EQ(m_target.m_pHighlightItem, nullptr);
  }
  EXPECT_EQ(Titles(*mine->GetMediaList()), (QStringList{shown[2], shown[0]}));
  for (IMedia* song : *mine->GetMediaList()) EXPECT_EQ(StoredRows(mine, song), 1);
}

TEST_F(DropTargetTest, SongsOfACloudListAreFiledInTheLibraryFirst) {
  IVTNode* root = CVTMediaStore::GetInstance()->FindNodeByType(NODE_CLOUD_ROOT, QStringLiteral("Nubiq"));
  IVTNode* cloud = Controller().AddCloudListNode(root, QStringLiteral("cloud"), 0);
  ASSERT_NE(cloud, nullptr);
  IMedia* song = CreateMedia(0);
  auto* record = new MusicRecord;
  record->Song = QStringLiteral("online");
  record->NSrc = QStringLiteral("http://127.0.0.1:9/online.mp3");
  record->Gid = SongKey(record->NSrc);
  song->Attach(record, nullptr);
  song->SetFlags(MEDIA_SERVICE | MEDIA_SERVICE2);
  cloud->AppendMedia(song);
  IVTNode* mine = AddPlaylist(QStringLiteral("mine"));
  Controller().SetCurNode(cloud);
  Controller().m_pShowList = cloud->GetMediaList();

  auto data = Block(RowsBlock({0}));
  COleDataObject object(data.get());
  m_target.OnDrop(Tree(), &object, DROPEFFECT_COPY, CentreOf(Main().m_wndTree->GetGroup(2)->GetItem(1)));
  EXPECT_NE(Library().FindMedia(record->Gid, 0), nullptr);
  EXPECT_EQ(mine->GetMediaCount(), 1);
  EXPECT_EQ(StoredRows(mine, song), 1);
  Controller().m_pShowList = nullptr;
  Controller().SetCurNode(nullptr);
  cloud->RemoveMedia(song);
  song->Release();
}

}  // namespace
