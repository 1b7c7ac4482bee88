// Songs added by the file dialog, by files dropped on the tree, from a folder, and the scan's
// reports.

#include "MainListsFixture.h"

#include "core/MD5Checksum.h"
#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/ScanController.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DragDrop.h"
#include "ui/EditList.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

namespace {

using win::test::FileDialogHook;
using win::test::FileDialogRequest;
using win::test::FolderPickerHook;
using win::test::FolderPickerRequest;

class AddSongsTest : public MainListsTest {
 protected:
  // The file dialog chooses `names` in the music folder.
  std::unique_ptr<FileDialogHook> Choose(const QStringList& names) {
    QStringList paths;
    for (const QString& name : names) paths << MakeFile(name);
    return std::make_unique<FileDialogHook>([paths](const FileDialogRequest&) { return paths; });
  }
  IMedia* Known(const QString& name) { return Library().FindMedia(SongKey(MusicFolder() + name), 0); }
};

TEST_F(AddSongsTest, AddFilesShowsTheLocalMusicAndKeepsAKnownTemporarySong) {
  // A song played from a page: filed as a temporary song.
  IMedia* played = CreateMedia(0);
  auto* record = new MusicRecord;
  record->LSrc = MakeFile(QStringLiteral("played.mp3"));
  record->Gid = SongKey(record->LSrc);
  record->Song = QStringLiteral("played");
  played->Attach(record, nullptr);
  played->ClearFlags(MEDIA_LIBRARY);
  played->SetFlags(MEDIA_TEMPORARY);
  ASSERT_EQ(Library().AddMedia(played), 1);
  ASSERT_EQ(Known(QStringLiteral("played.mp3")), played);
  Select(2, 0);
  const auto hook = Choose({QStringLiteral("new.mp3"), QStringLiteral("played.mp3")});
  Main().SendMessage(WM_COMMAND, CVelotuneDlg::kIdAddFiles, 0);
  EXPECT_EQ(Controller().GetCurNode(), NodeAt(1, 0));
  EXPECT_EQ(Known(QStringLiteral("played.mp3")), played);
  EXPECT_FALSE(played->GetFlags() & MEDIA_TEMPORARY);
  EXPECT_EQ(ShownTitles().size(), 2);
  EXPECT_TRUE(ShownTitles().contains(QStringLiteral("new")));
  EXPECT_EQ(Main().m_nAddCount, 2);
  EXPECT_EQ(StatusText(), QStringLiteral("本地音乐/总数:2/2"));
}

// Songs that join while a list shows (the watch of the music folders files them) reach its rows
// at the next count check, and its label counts them with the rows.
TEST_F(AddSongsTest, SongsJoiningWhileAListShowsAreCountedInItsLabel) {
  AddSong(QStringLiteral("first.mp3"));
  Select(1, 0);
  EXPECT_EQ(StatusText(), QStringLiteral("本地音乐/总数:1/1"));
  AddSong(QStringLiteral("second.mp3"));
  AddSong(QStringLiteral("third.mp3"));
  Main().SendMessage(WM_TIMER, CVelotuneDlg::kTimerListCount, 0);
  EXPECT_EQ(Main().m_pSongList->GetItemCount(), 3);
  EXPECT_EQ(StatusText(), QStringLiteral("本地音乐/总数:3/3"));
}

TEST_F(AddSongsTest, AddFilesTakesEveryFileOfNamesTypedTogether) {
  MakeFile(QStringLiteral("one.mp3"));
  MakeFile(QStringLiteral("two.wma"));
  // Two quoted names typed into the dialog's name box come back as one entry of their folder.
  const QString typed = MusicFolder() + QStringLiteral("\"one.mp3\" \"two.wma\"");
  FileDialogHook hook([typed](const FileDialogRequest&) { return std::optional<QStringList>(QStringList{typed}); });
  Main().SendMessage(WM_COMMAND, CVelotuneDlg::kIdAddFiles, 0);
  EXPECT_NE(Known(QStringLiteral("one.mp3")), nullptr);
  EXPECT_NE(Known(QStringLiteral("two.wma")), nullptr);
  EXPECT_EQ(Main().m_nAddCount, 2);
  EXPECT_EQ(ShownTitles().size(), 2);
}

TEST_F(AddSongsTest, AddFilesThroughAUserListKeepsItShownAndStoresItsRows) {
  IVTNode* list = AddPlaylist(QStringLiteral("mine"));
  Select(2, 1);
  const auto hook = Choose({QStringLiteral("one.mp3"), QStringLiteral("two.wma")});
  Main().AddFilesToCurrentList();
  EXPECT_EQ(Controller().GetCurNode(), list);
  EXPECT_EQ(Titles(*list->GetMediaList()), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
  for (IMedia* song : *list->GetMediaList()) EXPECT_EQ(StoredRows(list, song), 1);
  // Both are library songs as well.
  EXPECT_NE(Known(QStringLiteral("one.mp3")), nullptr);
}

TEST_F(AddSongsTest, CancelledDialogAddsNothing) {
  FileDialogHook cancel([](const FileDialogRequest&) { return std::nullopt; });
  Main().SendMessage(WM_COMMAND, CVelotuneDlg::kIdAddFiles, 0);
  EXPECT_TRUE(Library().GetLocalMediaList()->empty());
}

TEST_F(AddSongsTest, TreeDropTakesOnlyLowerCaseAudioNames) {
  QList<QUrl> urls;
  for (const QString& name : {QStringLiteral("a.mp3"), QStringLiteral("b.MP3"), QStringLiteral("c.wma"), QStringLiteral("d.txt")})
    urls << QUrl::fromLocalFile(MakeFile(name));
  QMimeData data;
  data.setUrls(urls);
  const COleDataObject object(&data);
  auto drop = static_cast<HDROP>(object.GetGlobalData(CF_HDROP));
  ASSERT_NE(drop, nullptr);
  Select(1, 0);
  Main().AddDroppedFiles(drop);
  EXPECT_NE(Known(QStringLiteral("a.mp3")), nullptr);
  EXPECT_EQ(Known(QStringLiteral("b.MP3")), nullptr);
  EXPECT_NE(Known(QStringLiteral("c.wma")), nullptr);
  EXPECT_EQ(Known(QStringLiteral("d.txt")), nullptr);
  EXPECT_EQ(Main().m_nAddCount, 2);
}

TEST_F(AddSongsTest, FolderIsSearchedFiveLevelsDeepOnAWorkerThread) {
  const QString top = QStringLiteral("folder/");
  QString deep = top;
  MakeFile(top + QStringLiteral("level0.mp3"));
  for (int level = 1; level <= 6; ++level) {
    deep += QStringLiteral("d%1/").arg(level);
    MakeFile(deep + QStringLiteral("level%1.mp3").arg(level));
  }
  FolderPickerHook pick([this](const FolderPickerRequest&) { return MusicFolder() + QStringLiteral("folder"); });
  Main().SendMessage(WM_COMMAND, CVelotuneDlg::kIdAddFolder, 0);
  ASSERT_TRUE(PumpUntil([this] { return StatusText() == QStringLiteral("添加音乐完成"); }));
  EXPECT_FALSE(Controller().m_scanFlags.m_bBusy);
  EXPECT_NE(Known(top + QStringLiteral("level0.mp3")), nullptr);
  EXPECT_NE(Known(deep.section(u'/', 0, 5) + QStringLiteral("/level5.mp3")), nullptr);
  EXPECT_EQ(Known(deep + QStringLiteral("level6.mp3")), nullptr);
  EXPECT_EQ(Main().m_nAddCount, 6);
  EXPECT_EQ(Controller().GetCurNode(), NodeAt(1, 0));
}

// The add-folder thread files songs into the shown list while the list paints its rows, counts
// them (timer 41) and finds rows: every read sees the list whole (run under ThreadSanitizer by
// scripts/tsan.sh).
TEST_F(AddSongsTest, FolderSongsArriveWhileTheListPaints) {
  constexpr int kSongs = 24;  // the list moves its entries four times meanwhile
  for (int i = 0; i < kSongs; ++i) MakeFile(QStringLiteral("busy/song%1.mp3").arg(i));
  Select(1, 0);
  FolderPickerHook pick([this](const FolderPickerRequest&) { return MusicFolder() + QStringLiteral("busy"); });
  Main().SendMessage(WM_COMMAND, CVelotuneDlg::kIdAddFolder, 0);
  CEditList& list = *Main().m_pSongList;
  int rounds = 0;
  ASSERT_TRUE(PumpUntil([&] {
    ++rounds;
    Main().SendMessage(WM_TIMER, 41, 0);  // takes the shown list's count
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    for (int row = 0; row < list.GetItemCount(); row += 37) list.GetItemText(row, 1);
    return StatusText() == QStringLiteral("添加音乐完成");
  }, 120000));  // every song redraws the window: slow under the sanitizers
  EXPECT_GT(rounds, 1);
  Main().SendMessage(WM_TIMER, 41, 0);
  EXPECT_EQ(list.GetItemCount(), kSongs);
  const QStringList titles = ShownTitles();
  EXPECT_EQ(titles.size(), kSongs);
  EXPECT_TRUE(titles.contains(QStringLiteral("song0")));
  EXPECT_TRUE(titles.contains(QStringLiteral("song%1").arg(kSongs - 1)));
}

TEST_F(AddSongsTest, ScanReportsSetTheBusyFlagAndTheStatus) {
  IMedia* song = AddSong(QStringLiteral("found.mp3"));
  struct Case {
    LPARAM state;
    WPARAM wParam;
    bool busy;
    QString status;
  };
  const Case cases[] = {
      {kAddProgressBusy, 0, true, QStringLiteral("正在准备中...")},
      {kAddProgressSong, reinterpret_cast<WPARAM>(song), true, QStringLiteral("正在添加音乐：found")},
      {kAddProgressCancelled, 0, false, QStringLiteral("添加音乐完成")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    Main().SendMessage(WM_VT_ADD_PROGRESS, c.wParam, c.state);
    EXPECT_EQ(Controller().m_scanFlags.m_bBusy.load(), c.busy);
    EXPECT_EQ(StatusText(), c.status);
  }
  // The end of a scan shows the local music with what it holds.
  Select(2, 0);
  Controller().m_scanFlags.m_bBusy = true;
  Main().SendMessage(WM_VT_ADD_PROGRESS, 1, kAddProgressDone);
  EXPECT_FALSE(Controller().m_scanFlags.m_bBusy);
  EXPECT_EQ(Controller().GetCurNode(), NodeAt(1, 0));
  EXPECT_EQ(Main().m_pSongList->GetItemCount(), 1);
}

}  // namespace
