// The library dialogs: add a network song, add all music, songs added, list name, network song
// added.

#include "DialogTestSupport.h"

#include "core/MD5Checksum.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/NodeInfo.h"
#include "media/VTStatement.h"
#include "windows/AddMusicDoneDlg.h"
#include "windows/AddUrlDlg.h"
#include "windows/AllDiskScanDlg.h"
#include "windows/ChangeListName.h"
#include "windows/NetAddMsgDlg.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

// These numbers must match the control ids of the dialogs, since each test finds its fields and
// buttons by id alone.
constexpr int kUrlEdit = 1087, kTitleEdit = 1088, kAlbumEdit = 1089, kArtistEdit = 1090;
constexpr int kSkipDeletedCheck = 1193;
constexpr int kCountStatic = 1196, kNoMoreCheck = 1200;
constexpr int kNameEdit = 1620;
constexpr int kNetNoMoreCheck = 1136;

// The list rows of the song in the tree database.
int ListRows(IMedia* song) {
  // The query has no list condition, so it counts the song's rows over all lists, not just one. A
  // count gives a row even when nothing matches: 0 means the song is in no list, while -1 means
  // the statement itself gave no row.
  CVTStatement rows(CVTConf::GetInstance()->GetTreeDb(), QStringLiteral("select count(*) from TreeList where Gid = ?"));
  rows.Bind(1, song->GetRecord()->Gid);
  return rows.Step() == SQLITE_ROW ? rows.Int(0) : -1;
}

// The search compares with the pointer itself, so another media object with the same address or
// title does not count as held.
bool Holds(IVTNode* node, IMedia* song) {
  const MediaList& list = *node->GetMediaList();
  return std::find(list.begin(), list.end(), song) != list.end();
}

using LibraryDialogs = DialogTest;

// ---- Add a network song -------------------------------------------------------------------

TEST_F(LibraryDialogs, AddUrlRefusesAnInvalidAddressAndKeepsItsInput) {
  // The recorder has to exist before the dialog runs, because the message box comes up during the
  // first step.
  MessageBoxRecorder boxes;
  const QString address = QStringLiteral("http://127.0.0.1:9/song.ogg");
  CAddUrlDlg dialog;
  dialog.SetDefaultTitle(g_UIText.NetSong);
  // Each function is one step on the open dialog. The second step can find the dialog visible only
  // if the refused OK left it open, and its Cancel then ends the modal run.
  const INT_PTR result = RunModal(dialog, {[&](CWnd& modal) {
                                             EXPECT_EQ(modal.GetDlgItemText(kTitleEdit), QStringLiteral("网络歌曲"));
                                             modal.SetDlgItemText(kUrlEdit, address);
                                             Click(modal, IDOK);
                                           },
                                           [&](CWnd& modal) {
                                             EXPECT_TRUE(modal.IsWindowVisible());
                                             EXPECT_EQ(modal.GetDlgItemText(kUrlEdit), address);
                                             Click(modal, IDCANCEL);
                                           }});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(boxes.boxes, QStringList{QStringLiteral("网络链接为无效地址！|错误!")});
  // The refused OK is logged as well as the Cancel, so two clicks leave two entries in click
  // order.
  EXPECT_EQ(TakeOperations(), (QStringList{"142 921 1", "142 920 2"}));
  EXPECT_EQ(m_controller->MediaData().FindMedia(SongKey(address), 0), nullptr);
}

TEST_F(LibraryDialogs, AddUrlFilesTheSongOnceInTheShownPlaylist) {
  IVTNode* list = m_controller->MediaData().CreatePlaylist(QStringLiteral("网络收藏"));
  ASSERT_NE(list, nullptr);
  // The dialog is never told which list to use. The song goes to the controller's current node, so
  // this must be set before OK is clicked.
  m_controller->SetCurNode(list);
  // The capitals in the scheme and the extension matter: the address must be accepted with them,
  // and NSrc must keep them as typed.
  const QString address = QStringLiteral("HTTP://127.0.0.1:9/Live.MP3");
  auto fill = [&](CWnd& modal) {
    modal.SetDlgItemText(kUrlEdit, address);
    modal.SetDlgItemText(kTitleEdit, QStringLiteral("现场"));
    modal.SetDlgItemText(kArtistEdit, QStringLiteral("乐队"));
    modal.SetDlgItemText(kAlbumEdit, QStringLiteral("巡演"));
    Click(modal, IDOK);
  };
  CAddUrlDlg first;
  EXPECT_EQ(RunModal(first, {fill}), IDOK);

  IMedia* song = m_controller->MediaData().FindMedia(SongKey(address), 0);
  ASSERT_NE(song, nullptr);
  const MusicRecord& record = *song->GetRecord();
  EXPECT_EQ(record.NSrc, address);
  EXPECT_EQ(record.Song, QStringLiteral("现场"));
  EXPECT_EQ(record.Artist, QStringLiteral("乐队"));
  EXPECT_EQ(record.Album, QStringLiteral("巡演"));
  EXPECT_GT(record.AddTime, 0);
  EXPECT_TRUE(Holds(list, song));
  EXPECT_EQ(list->GetNodeInfo()->RowWritten, 1);
  EXPECT_EQ(ListRows(song), 1);
  EXPECT_TRUE(m_views->calls.contains(QStringLiteral("Reveal 0")));

  // The same address again is the same song, and the list keeps one row of it.
  CAddUrlDlg second;
  EXPECT_EQ(RunModal(second, {fill}), IDOK);
  // The list in memory and the rows in the database are checked separately, as a duplicate could
  // turn up in one and not in the other.
  EXPECT_EQ(list->GetMediaCount(), 1);
  EXPECT_EQ(ListRows(song), 1);
  EXPECT_EQ(TakeOperations(), (QStringList{"142 921 1", "142 921 1"}));
}

TEST_F(LibraryDialogs, AddUrlClosedByItsTitleBarLogsCloseThenCancel) {
  CAddUrlDlg dialog;
  EXPECT_EQ(RunModal(dialog, {[](CWnd& modal) { modal.SendMessage(WM_CLOSE); }}), IDCANCEL);
  // The second entry is the one a click on Cancel leaves, so closing by the title bar adds its own
  // entry first and then cancels as usual.
  EXPECT_EQ(TakeOperations(), (QStringList{"142 917 1709", "142 920 2"}));
}

// ---- Add all music ------------------------------------------------------------------------

TEST_F(LibraryDialogs, AllDiskScanStartsTheScanWithTheCheckBoxAsOption) {
  // A count other than 0 is needed here, or the 0 expected after OK would not show that starting a
  // scan resets it.
  m_controller->m_scanFlags.addedSongs = 5;
  m_relay->Clear();
  CAllDiskScanDlg dialog;
  EXPECT_EQ(RunModal(dialog, {[](CWnd& modal) {
                                EXPECT_EQ(modal.IsDlgButtonChecked(kSkipDeletedCheck), BST_CHECKED);
                                // The box starts checked, so this click clears it. The scan option
                                // expected after OK is therefore false, the opposite of what an
                                // untouched dialog would give.
                                Click(modal, kSkipDeletedCheck);
                                Click(modal, IDOK);
                              }}),
            IDOK);
  // The busy flag is not read here: the scan clears it when it ends, which it may have done.
  EXPECT_FALSE(m_controller->m_scanFlags.m_bScanOption);
  EXPECT_EQ(m_controller->m_scanFlags.addedSongs, 0);
  EXPECT_EQ(TakeOperations(), QStringList{"173 919 6"});
  // The scan reports to the main window; the controller's exit stops it.
  ASSERT_TRUE(m_relay->WaitFor(WM_VT_ADD_PROGRESS, 30000));
  // The last message is dereferenced, so the wait above must end the test if no progress message
  // came.
  EXPECT_EQ(m_relay->Last(WM_VT_ADD_PROGRESS)->lParam, -1);
}

TEST_F(LibraryDialogs, AllDiskScanCancelledOrClosedStartsNothing) {
  m_relay->Clear();
  CAllDiskScanDlg cancelled;
  EXPECT_EQ(RunModal(cancelled, {[](CWnd& modal) { Click(modal, IDCANCEL); }}), IDCANCEL);
  CAllDiskScanDlg closed;
  EXPECT_EQ(RunModal(closed, {[](CWnd& modal) { modal.SendMessage(WM_CLOSE); }}), IDCANCEL);
  EXPECT_EQ(TakeOperations(), (QStringList{"173 918 7", "173 847 1756", "173 918 7"}));
  EXPECT_FALSE(m_controller->m_scanFlags.m_bBusy);
  // A scan reports through messages, so a count of 0 taken straight after the dialogs would prove
  // little. Pumping first gives a wrongly started scan time to report.
  PumpFor(200);
  EXPECT_EQ(m_relay->Count(WM_VT_ADD_PROGRESS), 0u);
}

// ---- Songs added --------------------------------------------------------------------------

TEST_F(LibraryDialogs, AddMusicDoneShowsTheCountAndAsksTheMainWindowToPlay) {
  // The all-disk scan's count is not what this report of 7 songs shows.
  m_controller->m_scanFlags.addedSongs = 5;
  // Set to true so that the check inside the dialog means something: the flag must already be
  // cleared when the dialog is up, before any button is clicked.
  m_controller->m_scanFlags.m_bCancelScan = true;
  CVTConf::GetInstance()->m_nShowAddMusicDone = 1;
  m_relay->Clear();
  CAddMusicDoneDlg dialog(7);
  EXPECT_EQ(RunModal(dialog, {[&](CWnd& modal) {
                                EXPECT_EQ(modal.GetDlgItemText(kCountStatic), QStringLiteral("7"));
                                EXPECT_FALSE(m_controller->m_scanFlags.m_bCancelScan);
                                Click(modal, IDCANCEL);
                              }}),
            IDCANCEL);
  // Leaving by Cancel still sends the play request, and exactly once.
  EXPECT_EQ(m_relay->Count(WM_VT_ADD_DONE_PLAY), 1u);
  EXPECT_EQ(CVTConf::GetInstance()->m_nShowAddMusicDone, 1);
  EXPECT_EQ(TakeOperations(), QStringList{"166 816 2"});
}

TEST_F(LibraryDialogs, AddMusicDoneClosedWithNoMoreTickedTurnsTheReportOff) {
  CVTConf::GetInstance()->m_nShowAddMusicDone = 1;
  m_relay->Clear();
  CAddMusicDoneDlg dialog(1);
  EXPECT_EQ(RunModal(dialog, {[](CWnd& modal) {
                                Click(modal, kNoMoreCheck);
                                modal.SendMessage(WM_CLOSE);
                              }}),
            IDCANCEL);
  // The setting is read only after the dialog has ended, so this does not tell whether the tick or
  // the close changed it.
  EXPECT_EQ(CVTConf::GetInstance()->m_nShowAddMusicDone, 0);
  EXPECT_EQ(m_relay->Count(WM_VT_ADD_DONE_PLAY), 1u);
  EXPECT_EQ(TakeOperations(), (QStringList{"166 815 1700", "166 816 2"}));
  // The configuration is one shared object, so the value is put back for later tests. A failed
  // EXPECT still reaches this line, but an ASSERT added above could skip it.
  CVTConf::GetInstance()->m_nShowAddMusicDone = 1;
}

// ---- List name ----------------------------------------------------------------------------

TEST_F(LibraryDialogs, ListNameIsTakenExactlyAsTyped) {
  // Each name would show a different alteration: blanks would be lost by trimming, %d and %s by
  // use as a format string, and the final 2 by renumbering.
  for (const QString& typed : {QStringLiteral("   "), QStringLiteral("%d列表%s"), QStringLiteral("新列表2")}) {
    QString name = QStringLiteral("新列表");
    CChangeListName dialog;
    // The dialog reads its first text from this string and writes the result back to it, so the
    // string must outlive the modal run.
    dialog.SetNameBuffer(&name);
    EXPECT_EQ(RunModal(dialog, {[&](CWnd& modal) {
                                  EXPECT_EQ(modal.GetDlgItemText(kNameEdit), QStringLiteral("新列表"));
                                  EXPECT_TRUE(modal.GetExStyle() & WS_EX_TOPMOST);
                                  modal.SetDlgItemText(kNameEdit, typed);
                                  Click(modal, IDOK);
                                }}),
              IDOK);
    EXPECT_EQ(name, typed);
  }
}

TEST_F(LibraryDialogs, ListNameRefusesAnEmptyNameAndCancelChangesNothing) {
  MessageBoxRecorder boxes;
  QString name = QStringLiteral("新列表");
  CChangeListName dialog;
  dialog.SetNameBuffer(&name);
  EXPECT_EQ(RunModal(dialog, {[](CWnd& modal) {
                                modal.SetDlgItemText(kNameEdit, QString());
                                Click(modal, IDOK);
                              },
                              [](CWnd& modal) {
                                EXPECT_TRUE(modal.IsWindowVisible());
                                // Another name is typed before Cancel, since otherwise the
                                // unchanged string at the end would prove nothing.
                                modal.SetDlgItemText(kNameEdit, QStringLiteral("别的"));
                                Click(modal, IDCANCEL);
                              }}),
            IDCANCEL);
  EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("名字不能为空。")});
  EXPECT_EQ(name, QStringLiteral("新列表"));
}

TEST_F(LibraryDialogs, ListNameRenamesTheNodeWhenOneIsSet) {
  IVTNode* list = m_controller->MediaData().CreatePlaylist(QStringLiteral("旧名"));
  ASSERT_NE(list, nullptr);
  QString name = QStringLiteral("新列表");
  CChangeListName dialog;
  dialog.SetNameBuffer(&name);
  // With both a buffer and a node set, the node wins: the field starts with its name, OK renames
  // it, and the buffer stays as it was.
  dialog.SetNode(list);
  EXPECT_EQ(RunModal(dialog, {[](CWnd& modal) {
                                EXPECT_EQ(modal.GetDlgItemText(kNameEdit), QStringLiteral("旧名"));
                                modal.SetDlgItemText(kNameEdit, QStringLiteral("新名"));
                                Click(modal, IDOK);
                              }}),
            IDOK);
  EXPECT_EQ(list->GetName(), QStringLiteral("新名"));
  EXPECT_EQ(name, QStringLiteral("新列表"));
  EXPECT_TRUE(TakeOperations().isEmpty());
}

// ---- Network song added -------------------------------------------------------------------

TEST_F(LibraryDialogs, NetworkSongNoticeTurnsItselfOffAtOnce) {
  CVTConf& conf = *CVTConf::GetInstance();
  conf.m_nShowAddNetMsg = 1;
  CNetAddMsgDlg dialog;
  EXPECT_EQ(RunModal(dialog, {[&](CWnd& modal) {
                                Click(modal, kNetNoMoreCheck);
                                EXPECT_EQ(conf.m_nShowAddNetMsg, 0);
                                Click(modal, kNetNoMoreCheck);
                                EXPECT_EQ(conf.m_nShowAddNetMsg, 1);
                                // Three clicks take the setting from 1 to 0, to 1 and to 0 again,
                                // each at once and without OK. The odd number leaves it at 0, so
                                // the check after the dialog also shows that OK does not undo it.
                                Click(modal, kNetNoMoreCheck);
                                Click(modal, IDOK);
                              }}),
            IDOK);
  EXPECT_EQ(conf.m_nShowAddNetMsg, 0);
  conf.m_nShowAddNetMsg = 1;
}

}  // namespace
