// Songs reach the library: chosen files, a folder (also one whose adding is cancelled) and files
// dropped on the song list, each with what the songs-added message reports.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "controller/MainDlg.h"
#include "media/VTMediaData.h"
#include "platform/win/AfxWin.h"
#include "ui/EditList.h"
#include "windows/VelotuneDlg.h"

#include <QFile>
#include <mutex>

namespace {

class AddSongsJourney : public JourneyTest {};

TEST_F(AddSongsJourney, FilesAFolderAndADropEachAddTheirSongs) {
  const QString one = MakeSong({QStringLiteral("files/one.mp3"), QStringLiteral("One"), QStringLiteral("First")});
  const QString two = MakeSong({QStringLiteral("files/two.mp3"), QStringLiteral("Two"), QStringLiteral("Second")});
  const QString folder = MusicFolder() + QStringLiteral("folder");
  MakeSong({QStringLiteral("folder/f1.mp3"), QStringLiteral("F1")});
  MakeSong({QStringLiteral("folder/f2.wma"), QStringLiteral("F2")});
  MakeSong({QStringLiteral("folder/inner/f3.mp3"), QStringLiteral("F3")});
  const QString dropped = MakeSong({QStringLiteral("drop/dropped.mp3"), QStringLiteral("Dropped")});
  const QString notes = MusicFolder() + QStringLiteral("drop/notes.txt");
  ASSERT_TRUE(WriteFileBytes(notes, "not a song"));

  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);

    // Two chosen files: the message counts them, the local music list shows them.
    p.AnswerNextFileDialog(QStringList{one, two});
    co_await ChooseFromMainMenu(p, QStringLiteral("添加音乐"));
    QString count;
    co_await ConfirmSongsAdded(p, count);
    EXPECT_EQ(count, QStringLiteral("2"));
    co_await ClickTreeEntry(p, QStringLiteral("本地音乐"));
    const QStringList files{QStringLiteral("One|First|"), QStringLiteral("Two|Second|")};
    co_await p.UntilSees("the chosen files listed", [&] { return Sorted(p.ShownRows(MusicFolder())); }, files);

    // A folder, its sub-folder too: three songs more.
    p.AnswerNextFolderPicker(folder);
    co_await ChooseFromMainMenu(p, QStringLiteral("添加文件夹..."));
    co_await ConfirmSongsAdded(p, count);
    EXPECT_EQ(count, QStringLiteral("3"));
    co_await ClickTreeEntry(p, QStringLiteral("本地音乐"));
    const QStringList withFolder{QStringLiteral("F1||"), QStringLiteral("F2||"), QStringLiteral("F3||"),
                                 QStringLiteral("One|First|"), QStringLiteral("Two|Second|")};
    co_await p.UntilSees("the folder's songs listed", [&] { return Sorted(p.ShownRows(MusicFolder())); }, withFolder);

    // Files dropped on the song list: the song joins, the text file does not.
    co_await p.Do([&p, &dropped, &notes] { Player::DropFiles(p.Main().m_pSongList.get(), {dropped, notes}); });
    const QStringList withDrop = QStringList{QStringLiteral("Dropped||")} + withFolder;
    co_await p.UntilSees("the dropped song listed", [&] { return Sorted(p.ShownRows(MusicFolder())); }, withDrop);

    co_await ExitThePlayer(p);
  });
}

TEST_F(AddSongsJourney, AFolderBeingAddedShowsItsProgressAndCanBeCancelled) {
  const QString folder = MusicFolder() + QStringLiteral("many");
  for (int i = 0; i < 6; ++i) MakeSong({QStringLiteral("many/song%1.mp3").arg(i), QStringLiteral("Song %1").arg(i)});

  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    CVelotuneDlg& main = p.Main();
    EXPECT_FALSE(Player::Visible(main.m_btnCancelScan.get()));

    // The library held, so that the adding waits at its first song while the user looks.
    std::unique_lock<CVTMediaData> hold(p.Controller().MediaData());
    p.AnswerNextFolderPicker(folder);
    co_await ChooseFromMainMenu(p, QStringLiteral("添加文件夹..."));
    co_await p.Until("the cancel button while the folder is added", [&main] { return Player::Visible(main.m_btnCancelScan.get()); });
    EXPECT_TRUE(Player::Visible(&main.m_stcStatus));
    EXPECT_FALSE(Player::Text(&main.m_stcStatus).isEmpty());

    co_await p.Do([&main] { Player::Click(main.m_btnCancelScan.get()); });
    EXPECT_FALSE(Player::Visible(main.m_btnCancelScan.get()));
    hold.unlock();

    // It stops before the folder's end, and says how many it took.
    QString count;
    co_await ConfirmSongsAdded(p, count);
    EXPECT_LT(count.toInt(), 6);
    co_await ClickTreeEntry(p, QStringLiteral("本地音乐"));
    co_await p.Until("as many songs listed as reported", [&] { return QString::number(p.ShownRows(folder).size()) == count; },
                     JourneyDriver::kDefaultWaitMs,
                     [&] { return std::to_string(p.ShownRows(folder).size()) + " listed"; });
    EXPECT_FALSE(Player::Visible(main.m_btnCancelScan.get()));

    co_await ExitThePlayer(p);
  });
}

// A network address added to a play list through the list's menu: the list shows its row
// selected, with the keyboard, and its count says so.
TEST_F(AddSongsJourney, AnAddressAddedToAPlayListIsShownSelectedAndCounted) {
  const QString folder = MusicFolder() + QStringLiteral("folder");
  MakeSong({QStringLiteral("folder/f1.mp3"), QStringLiteral("F1")});
  MakeSong({QStringLiteral("folder/f2.mp3"), QStringLiteral("F2")});
  const QString addUrl = QStringLiteral("添加网络歌曲");

  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    CVelotuneDlg& main = p.Main();
    // A folder added first, so that the status label shows the lists' counts from then on.
    p.AnswerNextFolderPicker(folder);
    co_await ChooseFromMainMenu(p, QStringLiteral("添加文件夹..."));
    QString count;
    co_await ConfirmSongsAdded(p, count);
    co_await ClickTreeEntry(p, QStringLiteral("默认列表"));
    const QStringList emptyListCount{QStringLiteral("默认列表/总数:0/2")};
    co_await p.UntilSees("the empty list's count", [&main] { return QStringList{Player::Text(&main.m_stcStatus)}; },
                         emptyListCount);

    p.ChooseInNextMenu(QStringLiteral("添加网络链接..."));
    co_await ClickTreeEntry(p, QStringLiteral("默认列表"), Qt::RightButton);
    co_await p.Until("the add-address dialog", [&addUrl] { return Player::Window(addUrl) != nullptr; });
    const HWND dialog = Player::Window(addUrl);
    co_await p.Do([dialog] {
      Player::Type(Player::Item(dialog, 1087), QStringLiteral("http://127.0.0.1:1/songs/net.mp3"));
      Player::Click(Player::Item(dialog, IDOK));
    });
    co_await p.Until("the dialog closed", [&addUrl] { return Player::Window(addUrl) == nullptr; });
    EXPECT_EQ(p.ShownRows(), QStringList{QStringLiteral("网络歌曲||")});
    EXPECT_EQ(Player::Text(&main.m_stcStatus), QStringLiteral("默认列表/总数:1/3"));
    EXPECT_EQ(main.m_pSongList->GetItemState(0, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(::GetFocus(), main.m_pSongList->m_hWnd);

    co_await ExitThePlayer(p);
  });
}

}  // namespace
