// The stop signals' own thread: the system hands a signal sent to the process to any of its
// threads that does not block it, so the thread that waits in its read for the handler's byte
// must never be the one to take it.

#include "controller/CloseOnSignal.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString kTasks = QStringLiteral("/proc/self/task/");

QString TaskFile(const QString& task, const char* name) {
  QFile file(kTasks + task + u'/' + QLatin1String(name));
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
}

// The signals a thread of this process blocks, as the system lists them (bit n - 1 is signal n).
quint64 BlockedSignals(const QString& task) {
  for (const QString& line : TaskFile(task, "status").split(u'\n'))
    if (line.startsWith(QStringLiteral("SigBlk:"))) return line.section(u':', 1).trimmed().toULongLong(nullptr, 16);
  ADD_FAILURE() << "no blocked signals listed for thread " << qPrintable(task);
  return 0;
}

bool Blocks(quint64 blocked, int signal) { return (blocked >> (signal - 1)) & 1; }

TEST(StopSignalsTest, TheThreadThatReadsTheStopsNeverTakesThem) {
  const CStopSignals stops;
  QStringList readers;
  for (const QString& task : QDir(kTasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (TaskFile(task, "comm") == QLatin1String(CStopSignals::kReaderThreadName)) readers << task;
  ASSERT_EQ(readers.size(), 1) << qPrintable(readers.join(u' '));
  const quint64 reader = BlockedSignals(readers[0]);
  // The thread that made it takes them still, as it did before.
  const quint64 maker = BlockedSignals(QString::number(gettid()));
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_TRUE(Blocks(reader, signal)) << signal;
    EXPECT_FALSE(Blocks(maker, signal)) << signal;
  }
}

}  // namespace
