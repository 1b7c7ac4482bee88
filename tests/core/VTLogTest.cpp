/*
 * Checks the operation log from a single formatted line up to the file on the disk. A line is
 * built from the configuration, an operation and an optional song, waits in a queue, and is either
 * taken from the front for sending or appended to the client's file by Flush. The later tests make
 * writing fail and check that each line is still in the queue or in the file afterwards. The
 * left-over test follows lines across two log objects on one file, as two runs would use it.
 */
#include "ConfTestProgram.h"
#include "common/FullDisk.h"
#include "common/TestPrivileges.h"
#include "core/VTLog.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Month, day, hour, minute and second all have one digit, so the expected "2026-01-05 09:03:07"
// also proves the padding with zeros.
const QDateTime kExitTime(QDate(2026, 1, 5), QTime(9, 3, 7));

// Each id gets its own text, so a value in the wrong column shows. Callers declare the log after
// this configuration, which therefore outlives it.
std::unique_ptr<CVTConf> LogConf(const ConfTestProgram& p) {
  auto conf = p.MakeConf();
  conf->m_strClientId = QStringLiteral("cid");
  conf->m_strUserId = QStringLiteral("uid");
  conf->m_strTpid = QStringLiteral("0");
  conf->m_strMacUserId = QStringLiteral("mu");
  conf->m_strHostId = QStringLiteral("hid");
  return conf;
}

TEST(VTLog, LinesCarryTheirFieldsForATableOfOperations) {
  ConfTestProgram p;
  auto conf = LogConf(p);
  // The songs differ in what the file name column can take from the path. "/music/a.b.mp3" gives
  // "a.b", because only the last extension is cut. "/mu.sic/track" has its only dot in the folder
  // and leaves the column empty, as does the network song without a path.
  const OperationSong local{QStringLiteral("歌"), QStringLiteral("手"), QStringLiteral("专辑"),
                            QStringLiteral("/music/a.b.mp3"), QStringLiteral("s1")};
  const OperationSong noDot{QStringLiteral("t"), QString(), QString(), QStringLiteral("/mu.sic/track"), QString()};
  const OperationSong network{QStringLiteral("n"), QStringLiteral("a"), QString(), QString(), QStringLiteral("s9")};
  const QString head = QStringLiteral("2026-01-05 09:03:07\tcid\tuid\t");
  const QString tail = QStringLiteral("\t0\tmu\thid\t\t\t\t\t\t\r\n");
  const struct {
    int dialog, code, kind;
    const OperationSong* song;
    int control;
    QString line;
  } cases[] = {
      {102, 971, 1, nullptr, 1016,
       head + QStringLiteral("102\t971\t1\t0\trun\t1.0\t\t\t\t\t\t\t\tssPostTime\t1016") + tail},
      {102, 909, 6, &local, 1717,
       head + QStringLiteral("102\t909\t6\t0\trun\t1.0\t\t歌\t手\t专辑\ta.b\t/music/a.b.mp3\ts1\tssPostTime\t1717") + tail},
      {102, 908, 5, &noDot, 1718,
       head + QStringLiteral("102\t908\t5\t0\trun\t1.0\t\tt\t\t\t\t/mu.sic/track\t\tssPostTime\t1718") + tail},
      {132, 979, 1, &network, 1192,
       head + QStringLiteral("132\t979\t1\t0\trun\t1.0\t\tn\ta\t\t\t\ts9\tssPostTime\t1192") + tail},
  };
  for (const auto& c : cases) {
    const QString line = CVTLog::FormatLine(kExitTime, *conf, QStringLiteral("run"), c.dialog, c.code, c.kind, c.song, c.control);
    EXPECT_EQ(line, c.line);
    // Without the closing "\r\n" a line has 27 fields whether or not there is a song: 3 in the
    // head, 15 in the middle and 9 in the tail. Absent values stay as empty columns, so the
    // positions never move.
    EXPECT_EQ(line.chopped(2).split(u'\t').size(), 27);
  }
}

TEST(VTLog, FieldsCannotBreakTheLine) {
  ConfTestProgram p;
  auto conf = LogConf(p);
  // Every tab, carriage return and line feed becomes one space of its own, so "\r\n" leaves two
  // spaces and "u\r\nid" is read back as "u  id".
  conf->m_strUserId = QStringLiteral("u\r\nid");
  const OperationSong song{QStringLiteral("a\tb"), QStringLiteral("c\nd"), QStringLiteral("e\rf"),
                           QStringLiteral("/x/y\tz.mp3"), QString()};
  const QString line = CVTLog::FormatLine(kExitTime, *conf, QStringLiteral("r\tr"), 1, 2, 1, &song, 3);
  const QStringList fields = line.chopped(2).split(u'\t');
  ASSERT_EQ(fields.size(), 27);
  // The field count above proves that no tab got through; this does the same for the line ends,
  // apart from the closing pair.
  EXPECT_FALSE(line.chopped(2).contains(u'\n') || line.chopped(2).contains(u'\r'));
  EXPECT_EQ(fields[2], QStringLiteral("u  id"));
  EXPECT_EQ(fields[7], QStringLiteral("r r"));
  EXPECT_EQ(fields[10], QStringLiteral("a b"));
  EXPECT_EQ(fields[13], QStringLiteral("y z"));
}

TEST(VTLog, AddLogQueuesLinesOfNow) {
  ConfTestProgram p;
  auto conf = LogConf(p);
  CVTLog log(*conf);
  log.SetRunId(QStringLiteral("run"));
  log.AddLog(102, 971, kOperationCommand, nullptr, 1016);
  // Asking for more lines than are queued gives what there is, and the lines taken leave the
  // queue.
  const QStringList lines = log.TakeFront(10);
  ASSERT_EQ(lines.size(), 1);
  // AddLog stamps the line with the current time, so only the shape of the date can be matched
  // here, with the fixed fields after it.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\tcid\tuid\t102\t971\t1\t0\trun\t"))
                  .match(lines[0]).hasMatch()) << lines[0].toStdString();
  EXPECT_EQ(log.QueuedCount(), 0);
}

// The shape of a song item as the log reads it.
struct FakeRecord {
  // AddLog is called with this test's own type, so it finds the record and these fields by name.
  // Renaming one here stops the test from compiling.
  QString Song, Artist, Album, LSrc, Sysid;
};
struct FakeMedia {
  // The index is ignored: there is one record, or null for an item without any.
  FakeRecord* GetRecord(int) { return record; }
  FakeRecord* record = nullptr;
};

TEST(VTLog, SongItemsGiveTheirRecordsFields) {
  ConfTestProgram p;
  auto conf = LogConf(p);
  CVTLog log(*conf);
  FakeRecord record{QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("/m/f.wma"), QStringLiteral("9")};
  FakeMedia withRecord{&record};
  FakeMedia withoutRecord;
  log.AddLog(102, 909, kOperationDoubleClick, &withRecord, 1717);
  log.AddLog(102, 909, kOperationDoubleClick, &withoutRecord, 1717);
  // The cast gives the null pointer the song item's type, so the call takes the same way as the
  // two above and not that of a plain nullptr.
  log.AddLog(102, 971, kOperationCommand, static_cast<FakeMedia*>(nullptr), 1016);
  const QStringList lines = log.TakeFront(3);
  ASSERT_EQ(lines.size(), 3);
  // Columns 10 to 15 are the song's: title, artist, album, file name without extension, path and
  // id.
  EXPECT_EQ(lines[0].split(u'\t').mid(10, 6), (QStringList{QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("b"),
                                                           QStringLiteral("f"), QStringLiteral("/m/f.wma"), QStringLiteral("9")}));
  EXPECT_EQ(lines[1].split(u'\t').mid(10, 6), QStringList(6, QString()));
  EXPECT_EQ(lines[2].split(u'\t').mid(10, 6), QStringList(6, QString()));
}

TEST(VTLog, QueueGivesAndTakesBackAtTheFront) {
  ConfTestProgram p;
  auto conf = LogConf(p);
  CVTLog log(*conf);
  log.Append({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  const QStringList taken = log.TakeFront(3);
  EXPECT_EQ(taken, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
  log.Append({QStringLiteral("5")});
  log.PutBackFront(taken);
  EXPECT_EQ(log.TakeFront(100), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                             QStringLiteral("4"), QStringLiteral("5")}));
  EXPECT_TRUE(log.TakeFront(100).isEmpty());
}

TEST(VTLog, FlushAppendsAnsiLinesToTheClientsFile) {
  ConfTestProgram p;
  auto conf = LogConf(p);
  conf->m_strClientId = QStringLiteral("abc");
  CVTLog log(*conf);
  const QString path = p.Data() + QStringLiteral("abc_0_opt.log");
  EXPECT_EQ(CVTLog::FilePath(*conf), path);

  EXPECT_TRUE(log.Flush());  // nothing queued: no file made
  EXPECT_FALSE(QFile::exists(path));

  const OperationSong song{QStringLiteral("月亮代表我的心"), QString(), QString(), QString(), QString()};
  log.AddLog(102, 909, kOperationDoubleClick, &song, 1717);
  ASSERT_TRUE(log.Flush());
  const QByteArray first = ReadFileBytes(path);
  // The title is looked for as converted bytes with the tabs around it, so it has to fill a whole
  // column of the file.
  EXPECT_TRUE(first.contains(text::ToAnsi(u"\t月亮代表我的心\t")));
  EXPECT_TRUE(first.endsWith("\t\t\t\t\t\t\r\n"));
  EXPECT_EQ(log.QueuedCount(), 0);

  log.AddLog(102, 971, kOperationCommand, nullptr, 1016);
  log.AddLog(102, 834, kOperationCommand, nullptr, 1761);
  ASSERT_TRUE(log.Flush());
  const QByteArray all = ReadFileBytes(path);
  EXPECT_TRUE(all.startsWith(first));
  // One line from the first flush and two from the second: Flush appends and does not write the
  // first one again.
  EXPECT_EQ(all.count("\r\n"), 3);
  EXPECT_EQ(text::FromAnsi(all).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 3);
}

TEST(VTLog, UnwritableFileKeepsTheLinesAndIdsStayInTheDataFolder) {
  ConfTestProgram p;
  auto conf = LogConf(p);
  conf->m_strClientId = QStringLiteral("../../escape");
  // The slashes of the client id become underscores while the dots stay, so "../../escape" is part
  // of a file name and no way out of the folder.
  EXPECT_EQ(CVTLog::FilePath(*conf), p.Data() + QStringLiteral(".._.._escape_0_opt.log"));

  // This folder is never made, so the file cannot be opened. The flush has to report that and keep
  // its line.
  conf->m_strDataPath = p.Program() + QStringLiteral("missing/");
  CVTLog log(*conf);
  log.AddLog(1, 2, kOperationCommand, nullptr, 3);
  EXPECT_FALSE(log.Flush());
  EXPECT_EQ(log.QueuedCount(), 1);
}

TEST(VTLog, FlushOnAFullDiskKeepsTheFilesLinesWholeAndTheQueue) {
  RUN_TEST_AS(TestPrivilege::Root);
  FullDisk disk;
  SKIP_WITHOUT_FULL_DISK(disk);
  ConfTestProgram p;
  auto conf = LogConf(p);
  conf->m_strDataPath = disk.Path();
  const QString path = CVTLog::FilePath(*conf);
  // 200 characters take at least 200 bytes, so the 40 lines below come to 8,000 bytes or more.
  const OperationSong song{QString(200, u'歌'), QString(), QString(), QString(), QString()};

  for (const bool fileBefore : {true, false}) {
    SCOPED_TRACE(fileBefore);
    // Each round starts without a file; the first one then makes its own with a flush while there
    // is still room.
    QFile::remove(path);
    CVTLog log(*conf);
    QByteArray before;
    if (fileBefore) {
      log.AddLog(102, 971, kOperationCommand, nullptr, 1016);
      ASSERT_TRUE(log.Flush());
      before = ReadFileBytes(path);
    }
    // More than the room left in the file's last page of the small file system.
    for (int i = 0; i < 40; ++i) log.AddLog(102, 909, kOperationDoubleClick, &song, 1717);
    ASSERT_TRUE(disk.Fill());
    EXPECT_FALSE(log.Flush());
    EXPECT_EQ(log.QueuedCount(), 40);
    // A failed flush must not leave a new empty file behind, and an existing one must not end in
    // part of a line. In the second round `before` is empty and so must be the read.
    EXPECT_EQ(QFile::exists(path), fileBefore);
    EXPECT_EQ(ReadFileBytes(path), before);

    // Room again: the next flush writes them all after the lines that were there.
    disk.Free();
    ASSERT_TRUE(log.Flush());
    const QByteArray after = ReadFileBytes(path);
    EXPECT_TRUE(after.startsWith(before));
    EXPECT_EQ(after.count("\r\n"), before.count("\r\n") + 40);
    EXPECT_EQ(log.QueuedCount(), 0);
  }
}

// The lines a start took from the file of an earlier run stay on the disk until they are sent
// or the exit's save has written them again: a save that fails on a full disk loses none.
TEST(VTLog, ALeftOverFileStaysUntilItsLinesAreSentOrSavedAgain) {
  RUN_TEST_AS(TestPrivilege::Root);
  FullDisk disk;
  SKIP_WITHOUT_FULL_DISK(disk);
  ConfTestProgram p;
  auto conf = LogConf(p);
  conf->m_strDataPath = disk.Path();
  const QString path = CVTLog::FilePath(*conf);
  // The last piece has no line end, so it is no whole line: two lines are queued from this file,
  // not three.
  const QByteArray leftOver = "one\r\ntwo\r\ncut short";
  ASSERT_TRUE(WriteFileBytes(path, leftOver));
  {
    CVTLog log(*conf);
    ASSERT_TRUE(log.TakeLeftOverFile());
    EXPECT_EQ(log.QueuedCount(), 2);
    EXPECT_EQ(ReadFileBytes(path), leftOver);
    // An upload that failed puts its lines back.
    log.PutBackFront(log.TakeFront(100));
    // Nothing was really sent, as both lines are back in the queue, so this call must leave the
    // file alone.
    log.LinesSent();
    EXPECT_EQ(ReadFileBytes(path), leftOver);
    log.AddLog(102, 971, kOperationCommand, nullptr, 1016);

    ASSERT_TRUE(disk.Fill());
    // The failed save leaves the old file byte for byte, with its cut end, and all three lines in
    // the queue: two left over and one new.
    EXPECT_FALSE(log.Flush());
    EXPECT_EQ(ReadFileBytes(path), leftOver);
    EXPECT_EQ(log.QueuedCount(), 3);
    disk.Free();
    ASSERT_TRUE(log.Flush());
  }
  const QByteArray saved = ReadFileBytes(path);
  // The save replaces the left-over file instead of appending to it. Otherwise its two lines would
  // be there twice and "cut short" would run into the next line.
  EXPECT_TRUE(saved.startsWith("one\r\ntwo\r\n"));
  EXPECT_EQ(saved.count("\r\n"), 3);  // each line once

  // The next run: the file goes once the last of its lines is sent, not before.
  CVTLog next(*conf);
  ASSERT_TRUE(next.TakeLeftOverFile());
  next.AddLog(102, 834, kOperationCommand, nullptr, 1761);
  // The queue holds three left-over lines and a new one behind them. Taking two leaves the third,
  // which is still needed from the disk.
  next.TakeFront(2);
  next.LinesSent();
  EXPECT_EQ(ReadFileBytes(path), saved);
  // This takes the last left-over line. The new one is still queued, but it was never in the file
  // and does not keep it.
  next.TakeFront(1);
  next.LinesSent();
  EXPECT_FALSE(QFile::exists(path));
  ASSERT_TRUE(next.Flush());
  EXPECT_EQ(ReadFileBytes(path).count("\r\n"), 1);  // the line logged in this run
}

}  // namespace
