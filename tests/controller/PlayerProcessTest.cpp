// The player as a process: the first and a later start against its data folder, the hand-over
// of a second start to the running player, and the exit on a stop signal while it works.

#include "PlayerProcessFixture.h"

#include "common/TestEnv.h"
#include "core/MD5Checksum.h"
#include "core/StartupTrace.h"
#include "core/Trace.h"
#include "controller/SingleInstance.h"
#include "media/ScanFixtures.h"
#include "media/ScanThreads.h"
#include "platform/os/Folders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using PlayerProcessTest = PlayerProcessFixture;

TEST_F(PlayerProcessTest, FirstStartBuildsTheLibraryFromTheScanFolders) {
  const QString a = MakeScanFile(QStringLiteral("a"));
  const QString b = MakeScanFile(QStringLiteral("b"));
  WriteConfig(0, 1, true);
  PlayerProcess player(m_program, {});
  ASSERT_TRUE(player.Started());
  // The first scan asks first and ends with its dialog, which reports the two songs.
  ASSERT_TRUE(player.WaitForLine(QStringLiteral("AddMusicDone 2"))) << qPrintable(player.Lines().join(u'\n'));
  EXPECT_EQ(player.Lines().first(), QStringLiteral("FirstSearch"));
  StopCleanly(player);

  EXPECT_FALSE(QueryColumn(Data() + QStringLiteral("Tree2.db"), QStringLiteral("select Key from TreeNode")).isEmpty());
  const QStringList keys = LibraryKeys();
  EXPECT_TRUE(keys.contains(SongKey(a)));
  EXPECT_TRUE(keys.contains(SongKey(b)));
  EXPECT_TRUE(ReadFileBytes(Data() + QStringLiteral("Config.xml")).contains("search=\"2\""));
  EXPECT_TRUE(QFile::exists(m_program + QStringLiteral("clientid.dat")));
  EXPECT_TRUE(QFile::exists(os::UserDataFolder() + QStringLiteral("hostid.dat")));
  EXPECT_TRUE(ReadFileBytes(Data() + QStringLiteral("process-test_0_opt.log")).contains("\t971\t"));
}

TEST_F(PlayerProcessTest, LaterStartKnowsItsLibraryAndAddsNewFiles) {
  const QString a = MakeSong(QStringLiteral("a"));
  const QString b = MakeScanFile(QStringLiteral("b"));
  WriteConfig(0, 1, true);
  {
    PlayerProcess first(m_program, {});
    ASSERT_TRUE(first.WaitForLine(QStringLiteral("Notice 0")));
    StopCleanly(first);
  }
  const QString c = MakeScanFile(QStringLiteral("c"));
  PlayerProcess later(m_program, {a});
  ASSERT_TRUE(later.WaitForLine(QStringLiteral("Tip a"))) << qPrintable(later.Lines().join(u'\n'));
  ASSERT_TRUE(later.WaitForLine(QStringLiteral("Notice 0")));
  EXPECT_FALSE(later.Lines().contains(QStringLiteral("FirstSearch")));
  StopCleanly(later);

  const QStringList keys = LibraryKeys();
  EXPECT_EQ(keys.count(SongKey(a)), 1);
  EXPECT_EQ(keys.count(SongKey(b)), 1);
  EXPECT_TRUE(keys.contains(SongKey(c)));
  EXPECT_EQ(QueryColumn(Data() + QStringLiteral("MusicOperate2.db"),
                        QStringLiteral("select Totle from MusicOpt where Gid = '%1'").arg(SongKey(a))),
            QStringList{QStringLiteral("1")});
}

TEST_F(PlayerProcessTest, SecondStartHandsItsFilesToTheRunningPlayer) {
  const QString a = MakeSong(QStringLiteral("a"));
  const QString b = MakeSong(QStringLiteral("b"));
  const QString c = MakeSong(QStringLiteral("c"));
  const QString nowhere = Music() + QStringLiteral("nowhere.mp3");
  WriteConfig(2, 0, false);
  PlayerProcess running(m_program, {a});
  ASSERT_TRUE(running.WaitForLine(QStringLiteral("Tip a")));

  PlayerProcess second(m_program, {b, c, nowhere});
  EXPECT_EQ(second.WaitForExit(), 0);
  EXPECT_TRUE(second.Lines().isEmpty());  // it shows nothing of its own
  EXPECT_EQ(ReadHandoverFile(HandoverFilePath()), (QStringList{b, c, nowhere}));
  EXPECT_TRUE(running.WaitForLine(QStringLiteral("Tip b"), 10000)) << qPrintable(running.Lines().join(u'\n'));

  // A start without files only writes an empty hand-over file.
  const qsizetype linesBefore = running.Lines().size();
  PlayerProcess third(m_program, {});
  EXPECT_EQ(third.WaitForExit(), 0);
  EXPECT_EQ(ReadHandoverFile(HandoverFilePath()), QStringList());
  running.WaitForLine(QStringLiteral("no such line"), 500);
  EXPECT_EQ(running.Lines().size(), linesBefore);
  StopCleanly(running);

  const QStringList keys = LibraryKeys();
  EXPECT_TRUE(keys.contains(SongKey(b)));
  EXPECT_TRUE(keys.contains(SongKey(c)));
  EXPECT_FALSE(keys.contains(SongKey(nowhere)));
}

TEST_F(PlayerProcessTest, StopSignalEndsItInOrderWhileItScans) {
  for (int i = 0; i < 1000; ++i) MakeScanFile(QStringLiteral("scan%1").arg(i));
  WriteConfig(0, 1, true);
  PlayerProcess player(m_program, {});
  ASSERT_TRUE(player.WaitForLine(QStringLiteral("Notice 1")));  // the first scan has begun
  StopCleanly(player);
  for (const QString& line : player.Lines()) EXPECT_FALSE(line.startsWith(QStringLiteral("AddMusicDone"))) << qPrintable(line);
  EXPECT_TRUE(ReadFileBytes(Data() + QStringLiteral("Config.xml")).contains("clientid=\"process-test\""));
  EXPECT_TRUE(ReadFileBytes(Data() + QStringLiteral("process-test_0_opt.log")).contains("\t971\t"));
}

TEST_F(PlayerProcessTest, StopSignalEndsItInOrderFromEveryPointOfTheStartUp) {
  const struct {
    const char* phase;
    bool controllerRuns;  // the controller's window exists by then, so its exit command runs
  } points[] = {{startup_phase::kStopSignalsTaken, false}, {startup_phase::kConfigLoaded, false},
                {startup_phase::kWindowsMade, true}, {startup_phase::kLibraryLoaded, true},
                {startup_phase::kTreeBuilt, true}};
  const QString log = Data() + QStringLiteral("process-test_0_opt.log");
  for (const auto& point : points) {
    SCOPED_TRACE(point.phase);
    QFile::remove(TraceFilePathA());
    QFile::remove(log);
    WriteConfig(2, 0, false);
    PlayerProcess player(m_program, {});
    ASSERT_TRUE(player.WaitForStartupPhase(point.phase)) << ReadFileBytes(TraceFilePathA()).constData();
    StopCleanly(player);
    const QByteArray config = ReadFileBytes(Data() + QStringLiteral("Config.xml"));
    EXPECT_TRUE(config.contains("clientid=\"process-test\"")) << config.constData();
    EXPECT_TRUE(config.contains("volume=\"50\"")) << config.constData();
    EXPECT_TRUE(!point.controllerRuns || ReadFileBytes(log).contains("\t971\t"));
  }
}

// A stop or a kill while a later start's scan adds songs with their dates: every song that was
// saved has its row in the list of songs added lately ("最近添加", the only list such a song
// joins) when the next start shows the lists. A stop commits the open group whole; a kill may
// fall between a group's two commits, which leaves its songs marked for the next start to give
// them their rows, so after a kill the lists are read after a start that does not scan.
TEST_F(PlayerProcessTest, SongsSavedBeforeAStopKeepTheirListRows) {
  for (const bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "kill" : "stop");
    WriteConfig(2, 1, true);
    const qsizetype saved = LibraryKeys().size();
    for (int i = 0; i < 1500; ++i) MakeScanFile(QStringLiteral("%1-%2").arg(kill ? "kill" : "stop").arg(i));
    {
      PlayerProcess player(m_program, {});
      ASSERT_TRUE(player.Started());
      QDeadlineTimer deadline(60000);
      while (LibraryKeys().size() <= saved && !deadline.hasExpired()) player.WaitForLine(QStringLiteral("no such line"), 20);
      ASSERT_GT(LibraryKeys().size(), saved);
      if (kill) player.Kill();
      else StopCleanly(player);
    }
    if (kill) {
      WriteConfig(2, 0, true);
      QFile::remove(TraceFilePathA());
      PlayerProcess next(m_program, {});
      WaitForTheScanAndStop(next);
    }

    const LibraryState state = ReadLibraryState(Data());
    EXPECT_EQ(Listed(state.SongsOutsideTheAddedList()), "") << "songs outside the list, of " << state.songs.size() << " saved";
  }
}

// A kill between the two commits of a group, at one group and another of a later start's scan,
// then a start that does not scan and one that scans again: after each, every list row has its
// song, no song stands twice in a list, and every saved song is in the list of songs added lately.
TEST_F(PlayerProcessTest, AKillBetweenTheCommitsOfAGroupLeavesTheListsExact) {
  constexpr int kFilesPerRound = 300;
  qsizetype files = 0;
  auto expectExactLists = [this](const char* after) {
    SCOPED_TRACE(after);
    const LibraryState state = ReadLibraryState(Data());
    EXPECT_EQ(Listed(state.unsound), "") << "databases that do not check out";
    EXPECT_EQ(Listed(state.orphans), "") << "list rows without their songs";
    EXPECT_EQ(Listed(state.SongsOutsideTheAddedList()), "") << "songs outside the list, of " << state.songs.size() << " saved";
    EXPECT_EQ(Listed(QueryColumn(Data() + QStringLiteral("Tree2.db"),
                                 QStringLiteral("select Gid from TreeList group by Key, Gid having count(*) > 1"))),
              "");
  };
  for (const int group : {1, 2, 5}) {
    SCOPED_TRACE(group);
    for (int i = 0; i < kFilesPerRound; ++i) MakeScanFile(QStringLiteral("g%1-%2").arg(group).arg(i));
    files += kFilesPerRound;
    WriteConfig(2, 1, true);
    QFile::remove(TraceFilePathA());
    {
      PlayerProcess killed(m_program, {}, {{QStringLiteral("SONVIA_TEST_HOLD_BETWEEN_COMMITS"), QString::number(group)}});
      ASSERT_TRUE(killed.WaitForTrace("library batch: held between the commits of group " + QByteArray::number(group)))
          << ReadFileBytes(TraceFilePathA()).constData();
      killed.Kill();
    }
    for (const int showSearch : {0, 1}) {
      WriteConfig(2, showSearch, true);
      QFile::remove(TraceFilePathA());
      PlayerProcess again(m_program, {});
      WaitForTheScanAndStop(again);
      expectExactLists(showSearch == 0 ? "a start without a scan" : "a start with a scan");
    }
    EXPECT_EQ(LibraryKeys().size(), files);
  }
}

// A song database that cannot be read at a start (empty, not a database, another program's
// table of that name): the user is told with a box naming the copy kept aside, which holds what
// the file held and never goes over an earlier copy, and the lists keep their rows, so that the
// songs return to them as the scan brings them back; no later start finds the tree emptied.
TEST_F(PlayerProcessTest, ADamagedSongDatabaseLeavesTheListsAsTheyWere) {
  WriteConfig(2, 1, true);
  MakeScanFile(QStringLiteral("a"));
  MakeScanFile(QStringLiteral("b"));
  // The names the boxes give the copies kept aside.
  auto keptNames = [](const PlayerProcess& player) {
    QStringList names;
    static const QRegularExpression kept(QStringLiteral("^MessageBox 音乐库文件已损坏.*已另存为“([^”]+)”"));
    for (const QString& line : player.Lines())
      if (const QRegularExpressionMatch match = kept.match(line); match.hasMatch()) names << match.captured(1);
    return names;
  };
  {
    PlayerProcess first(m_program, {});
    WaitForTheScanAndStop(first);
  }
  const QString tree = Data() + QStringLiteral("Tree2.db");
  const QString listRows = QStringLiteral("select Key || '|' || Gid from TreeList order by Key, Gid");
  const QStringList rows = QueryColumn(tree, listRows);
  ASSERT_EQ(rows.size(), 2);

  const struct {
    const char* name;
    QByteArray bytes;
  } damages[] = {{"empty", QByteArray()},
                 {"not a database", QByteArray(8192, 'x')},
                 {"another program's", DatabaseFileBytes(QStringLiteral("create table AllMusic (Id integer, Title text); "
                                                                        "insert into AllMusic values (1, 'theirs');"))}};
  QMap<QString, QByteArray> kept;
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    ASSERT_TRUE(WriteFileBytes(Data() + QStringLiteral("AllMusic2.db"), damage.bytes));
    QFile::remove(TraceFilePathA());
    {
      PlayerProcess damaged(m_program, {});
      QDeadlineTimer deadline(60000);
      while (keptNames(damaged).isEmpty() && !deadline.hasExpired()) damaged.WaitForLine(QStringLiteral("no such line"), 50);
      WaitForTheScanAndStop(damaged);
      const QStringList names = keptNames(damaged);
      ASSERT_EQ(names.size(), 1) << qPrintable(damaged.Lines().join(u'\n'));
      EXPECT_FALSE(kept.contains(names[0]));
      kept[names[0]] = damage.bytes;
    }
    // Every copy kept so far holds what its file held.
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
      EXPECT_TRUE(QFile::exists(Data() + it.key())) << qPrintable(it.key());
      EXPECT_EQ(ReadFileBytes(Data() + it.key()), it.value()) << qPrintable(it.key());
    }
    EXPECT_EQ(QueryColumn(tree, listRows), rows);

    QFile::remove(TraceFilePathA());
    PlayerProcess later(m_program, {});
    WaitForTheScanAndStop(later);
    EXPECT_TRUE(keptNames(later).isEmpty());
    EXPECT_EQ(LibraryKeys().size(), 2);
    EXPECT_EQ(QueryColumn(tree, listRows), rows);
  }
}

// What is open when the stop signal comes, and what the code that opened it is answered.
struct OpenModal {
  const char* kind;
  QStringList answers;
};

class PlayerProcessModalTest : public PlayerProcessTest, public ::testing::WithParamInterface<OpenModal> {};

TEST_P(PlayerProcessModalTest, StopSignalEndsItInOrderWhateverIsOpen) {
  const OpenModal& open = GetParam();
  WriteConfig(0, 1, false);
  PlayerProcess player(m_program, {}, {{QStringLiteral("SONVIA_TEST_MODAL"), QString::fromLatin1(open.kind)}});
  // The first-search question opens it; the user never answers.
  ASSERT_TRUE(player.WaitForLine(QStringLiteral("Modal ") + QString::fromLatin1(open.kind)))
      << qPrintable(player.Lines().join(u'\n'));
  StopCleanly(player);
  for (const QString& answer : open.answers) EXPECT_TRUE(player.Lines().contains(answer)) << qPrintable(answer);
  EXPECT_TRUE(ReadFileBytes(Data() + QStringLiteral("process-test_0_opt.log")).contains("\t971\t"));
  EXPECT_TRUE(ReadFileBytes(Data() + QStringLiteral("Config.xml")).contains("clientid=\"process-test\""));
}

INSTANTIATE_TEST_SUITE_P(
    Modals, PlayerProcessModalTest,
    ::testing::Values(OpenModal{"messagebox", {"Answer 0"}}, OpenModal{"menu", {"Answer 0"}},
                      OpenModal{"filepicker", {"Answer 2"}}, OpenModal{"folderpicker", {"Answer 0"}},
                      OpenModal{"window", {"Answer 2"}}, OpenModal{"window+messagebox", {"Inner 0", "Answer 2"}}),
    [](const ::testing::TestParamInfo<OpenModal>& info) {
      std::string name = info.param.kind;
      std::erase(name, '+');
      return name;
    });

}  // namespace
