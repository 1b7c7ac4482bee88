/*
 * Covers the upload of operation log lines and of single log records. SendOperationLog takes up to
 * a hundred lines from the front of the CVTLog queue, posts them as one "optlog" record and puts
 * them back if that fails; either way it sets the upload timer again. SendOperationLogFile first
 * queues the lines of a file left on disk and then runs such a round. The queue, the configuration
 * and the recorded timer calls are shared state, so the order of the steps within a test matters.
 */
#include "ServiceTestEnv.h"

#include "core/ControllerTimers.h"
#include "core/VTLog.h"
#include "online/service/CVTServiceClient.h"
#include "platform/text/AnsiText.h"

#include <QRegularExpression>

namespace {

using LogUploadTest = ServiceTest;
using Timers = std::vector<RecordingTimers::Call>;

// One round makes two timer calls: the first ends the upload timer, the second starts it with an
// interval of 60000.
const Timers kOneUploadRound = {{false, controller::kTimerLogUpload, 0}, {true, controller::kTimerLogUpload, 60000}};

CVTLog& Log() { return *CVTLog::GetInstance(); }

// Queues `count` operation lines whose control id is their number.
void QueueLines(int count) {
  for (int i = 0; i < count; ++i) Log().AddLog(100, 965, kOperationCommand, static_cast<const OperationSong*>(nullptr), i);
}

// The lines of each "optlog" upload that the log address received.
std::vector<QStringList> UploadedLines(const standin::StandinServer& server) {
  std::vector<QStringList> uploads;
  for (const standin::ReceivedLog& log : server.Logs("optlog")) {
    // Since every line ends in CR LF, the split yields one empty piece after the last:
    // "a\r\nb\r\n" gives "a", "b" and "". That piece is checked and then dropped.
    QStringList lines = text::FromAnsi(QByteArray::fromStdString(log.record)).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.last().isEmpty()) << "every line ends in CR LF";
    lines.removeLast();
    uploads.push_back(lines);
  }
  return uploads;
}

// Sections count from 0, so this is the eighteenth field of the line.
QString ControlId(const QString& line) { return line.section(u'\t', 17, 17); }

}  // namespace

TEST_F(LogUploadTest, QueuedLinesGoUpAHundredPerRound) {
  QueueLines(250);
  // 250 lines go up as 100, 100 and 50.
  const std::vector<int> leftAfterRound = {150, 50, 0};
  for (int left : leftAfterRound) {
    EXPECT_EQ(CVTServiceClient::SendOperationLog(), 0);
    EXPECT_EQ(Log().QueuedCount(), left);
    EXPECT_EQ(m_timers.Taken(), kOneUploadRound);
  }

  const std::vector<QStringList> uploads = UploadedLines(m_server);
  ASSERT_EQ(uploads.size(), 3u);
  EXPECT_EQ(uploads[0].size(), 100);
  EXPECT_EQ(uploads[1].size(), 100);
  EXPECT_EQ(uploads[2].size(), 50);
  // The control ids show that lines leave in the order they were queued: the second round begins
  // at 100 and the third ends at 249.
  EXPECT_EQ(ControlId(uploads[0].first()), QStringLiteral("0"));
  EXPECT_EQ(ControlId(uploads[1].first()), QStringLiteral("100"));
  EXPECT_EQ(ControlId(uploads[2].last()), QStringLiteral("249"));
  // The post time is the time of sending.
  const QRegularExpression sendingTime(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
  // The word ssPostTime holds the place of the time in a line until it is sent; no upload may
  // still contain it.
  for (const QStringList& upload : uploads) {
    for (const QString& line : upload) {
      ASSERT_FALSE(line.contains(QStringLiteral("ssPostTime")));
      ASSERT_TRUE(sendingTime.match(line.section(u'\t', 16, 16)).hasMatch()) << line.toStdString();
    }
  }
}

TEST_F(LogUploadTest, LinesStayQueuedWhenTheUploadFails) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"HTTP error", [&] { m_server.SetFault(standin::kLogPath, standin::Fault::Status(503)); }},
      {"empty reply", [&] { m_server.SetFault(standin::kLogPath, standin::Fault::Empty()); }},
      {"exiting", [] { CVTServiceHost::SetExiting(true); }},
      {"unreachable", [&] { PointAtClosedPort(); }},
      {"no log address", [] { CVTConf::GetInstance()->m_mapUrls.remove(QStringLiteral("logserverurl")); }},
  };
  for (const Case& c : cases) {
    QueueLines(3);
    // A fourth line that differs from the three before it, so that a changed order would show.
    Log().AddLog(100, 966, kOperationCommand, static_cast<const OperationSong*>(nullptr), 7);
    // Taking the lines and putting them back yields a copy of the queue and leaves it as it was.
    const QStringList queued = Log().TakeFront(4);
    Log().PutBackFront(queued);
    c.arrange();

    // The result is 0 even when the upload fails; what happened can be read from the queue alone.
    EXPECT_EQ(CVTServiceClient::SendOperationLog(), 0) << c.name;
    // Asking for 10 where 4 are expected would reveal a line put back twice. It also empties the
    // queue for the next case.
    EXPECT_EQ(Log().TakeFront(10), queued) << c.name;
    EXPECT_EQ(m_timers.Taken(), kOneUploadRound) << c.name;
    // Only the exit flag and the faults are undone here. The closed port and the removed address
    // stay in effect, so those two cases come last.
    CVTServiceHost::SetExiting(false);
    m_server.ClearFaults();
  }
}

// Even with nothing to send the timer is set again; otherwise lines queued later would have no
// round to wait for.
TEST_F(LogUploadTest, EmptyQueueSendsNothingAndRearmsTheTimer) {
  EXPECT_EQ(CVTServiceClient::SendOperationLog(), 0);
  EXPECT_TRUE(m_server.Requests().empty());
  EXPECT_EQ(m_timers.Taken(), kOneUploadRound);
}

TEST_F(LogUploadTest, LeftOverFileIsQueuedSentAndDeleted) {
  CVTConf& conf = *CVTConf::GetInstance();
  conf.m_strClientId = QStringLiteral("abc");
  const QString path = CVTLog::FilePath(conf);
  ASSERT_EQ(path, m_home.Path() + QStringLiteral("abc_0_opt.log"));
  // The last piece has no CR LF, so it is not taken as a line and only two are sent.
  ASSERT_TRUE(WriteFileBytes(path, text::ToAnsi(u"一\tssPostTime\r\ntwo\tssPostTime\r\ncut short")));

  EXPECT_EQ(CVTServiceClient::SendOperationLogFile(), 0);
  // The file may go once its lines have been sent.
  EXPECT_FALSE(QFile::exists(path));
  const std::vector<QStringList> uploads = UploadedLines(m_server);
  ASSERT_EQ(uploads.size(), 1u);
  ASSERT_EQ(uploads[0].size(), 2);
  EXPECT_TRUE(uploads[0][0].startsWith(QStringLiteral("一\t")));
  EXPECT_TRUE(uploads[0][1].startsWith(QStringLiteral("two\t")));
  EXPECT_EQ(Log().QueuedCount(), 0);
}

// Lines the start took from the file are on the disk only there: it stays while they are not
// sent, and the exit's save writes them again in its place, each line once.
TEST_F(LogUploadTest, LeftOverFileStaysUntilItsLinesAreSent) {
  const QString path = CVTLog::FilePath(*CVTConf::GetInstance());
  const QByteArray file = "one\r\ntwo\r\n";
  ASSERT_TRUE(WriteFileBytes(path, file));
  m_server.SetFault(standin::kLogPath, standin::Fault::Status(503));
  EXPECT_EQ(CVTServiceClient::SendOperationLogFile(), 0);
  // The two lines are now both in the queue and in the file.
  EXPECT_EQ(Log().QueuedCount(), 2);
  EXPECT_EQ(ReadFileBytes(path), file);
  m_server.ClearFaults();

  QueueLines(1);
  // Flush replaces the file with the queue: 2 old lines and 1 new one make 3 line ends. Appending
  // to it would have made 5.
  ASSERT_TRUE(Log().Flush());
  const QByteArray saved = ReadFileBytes(path);
  EXPECT_TRUE(saved.startsWith(file));
  EXPECT_EQ(saved.count("\r\n"), 3);
}

TEST_F(LogUploadTest, LeftOverLinesBeyondOneRoundWaitForTheTimer) {
  QByteArray file;
  for (int i = 0; i < 120; ++i) file += "line " + QByteArray::number(i) + "\r\n";
  ASSERT_TRUE(WriteFileBytes(CVTLog::FilePath(*CVTConf::GetInstance()), file));
  EXPECT_EQ(CVTServiceClient::SendOperationLogFile(), 0);
  EXPECT_EQ(Log().QueuedCount(), 20);
  EXPECT_EQ(Log().TakeFront(1), QStringList {QStringLiteral("line 100\r\n")});
}

// Without a file the call does the same as SendOperationLog on the lines already queued.
TEST_F(LogUploadTest, NoLeftOverFileOnlyRunsTheUpload) {
  QueueLines(2);
  EXPECT_EQ(CVTServiceClient::SendOperationLogFile(), 0);
  ASSERT_EQ(UploadedLines(m_server).size(), 1u);
  EXPECT_EQ(m_timers.Taken(), kOneUploadRound);
}

TEST_F(LogUploadTest, LogRecordIsSentEncodedUnderItsKind) {
  // Sent without encoding, the "&" and "=" would add form fields, and "+" and "%" would be read as
  // escapes.
  const QByteArray record = text::ToAnsi(u"a&m=optlog&r=x\t中文 +%");
  EXPECT_EQ(CVTServiceClient::SendLogRecord(QStringLiteral("searchlog"), &record), 0);
  const std::vector<standin::ReceivedLog> logs = m_server.Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].kind, "searchlog");
  EXPECT_EQ(logs[0].record, record.toStdString());
  // Two form fields show that the record stayed a single value.
  EXPECT_EQ(m_server.Requests()[0].form.size(), 2u);
}

// Unlike SendOperationLog, this call does tell its failures apart: -1 for a null record, -2 when
// the record cannot be sent.
TEST_F(LogUploadTest, LogRecordFailures) {
  EXPECT_EQ(CVTServiceClient::SendLogRecord(QStringLiteral("searchlog"), nullptr), -1);
  const QByteArray record("x");
  PointAtClosedPort();
  EXPECT_EQ(CVTServiceClient::SendLogRecord(QStringLiteral("searchlog"), &record), -2);
}
