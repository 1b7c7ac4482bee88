#include "core/Trace.h"

#include "common/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(Trace, LinesHaveTimeTwoBlanksAndText) {
  ScopedTestHome home;
  TraceA("open %s failed: %d", "a.mp3", 41);
  TraceW("call %ls  failed", qUtf16Printable(QStringLiteral("GetArtist")));
  TraceW("%ls", qUtf16Printable(QStringLiteral("歌词")));

  EXPECT_TRUE(TraceFilePathA().startsWith(home.Path()));
  const QByteArray a = ReadFileBytes(TraceFilePathA());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  open a.mp3 failed: 41\\n$")).match(QString::fromUtf8(a)).hasMatch()) << a.constData();

  const QStringList w = QString::fromUtf8(ReadFileBytes(TraceFilePathW())).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(w.size(), 2);
  EXPECT_TRUE(w[0].endsWith(QStringLiteral("  call GetArtist  failed")));
  EXPECT_EQ(w[1].mid(8), QStringLiteral("  歌词"));
}

TEST(Trace, AFullFileMakesWayForANewOneAndOnlyOnePreviousIsKept) {
  ScopedTestHome home;
  const QByteArray piece(64 * 1024, 'p');
  const qint64 line = piece.size() + 11;  // the time, two blanks, the text, the line feed
  // Two and a half files' worth, numbered so that the order can be told.
  const int lines = static_cast<int>(5 * kTraceFileMaxBytes / 2 / line) + 1;
  for (int i = 0; i < lines; ++i) TraceW("%06d%s", i, piece.constData() + 6);

  const QFileInfo current(TraceFilePathW());
  const QFileInfo previous(TraceFilePathW() + QStringLiteral(".1"));
  ASSERT_TRUE(previous.exists());
  EXPECT_LE(current.size(), kTraceFileMaxBytes + line);
  EXPECT_GE(previous.size(), kTraceFileMaxBytes);
  EXPECT_LE(previous.size(), kTraceFileMaxBytes + line);
  EXPECT_EQ(QDir(current.absolutePath()).entryList({QStringLiteral("velotuneW*")}, QDir::Files).size(), 2);

  // The newest line ends the current file, and the previous file ends where it begins.
  const QByteArray now = ReadFileBytes(current.filePath());
  const QByteArray before = ReadFileBytes(previous.filePath());
  const int first = now.mid(10, 6).toInt();
  EXPECT_TRUE(now.endsWith(QByteArray::number(lines - 1).rightJustified(6, '0') + piece.mid(6) + '\n'));
  EXPECT_TRUE(before.endsWith(QByteArray::number(first - 1).rightJustified(6, '0') + piece.mid(6) + '\n'));
}

// The time, two blanks and the line feed around a line's text.
constexpr qint64 kLineFrame = 11;

TEST(Trace, ALongTextIsCutToTheBoundWithAMark) {
  struct Case {
    const char* name;
    bool wide;
    QString unit;      // repeated to make the text
    qsizetype units;
  };
  const Case cases[] = {
      {"narrow, five megabytes", false, QStringLiteral("a"), 5 * 1024 * 1024},
      {"wide, three-byte characters", true, QStringLiteral("歌"), 200 * 1000},
      {"wide, four-byte characters", true, QStringLiteral("\U0001F3B5"), 100 * 1000},
      {"wide, exactly the bound", true, QStringLiteral("b"), kTraceLineMaxBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTestHome home;
    const QString text = c.unit.repeated(c.units);
    if (c.wide) TraceW("%ls", qUtf16Printable(text));
    else TraceA("%s", text.toUtf8().constData());

    const QByteArray written = ReadFileBytes(c.wide ? TraceFilePathW() : TraceFilePathA());
    const QByteArray whole = text.toUtf8();
    ASSERT_TRUE(written.endsWith('\n'));
    const QByteArray kept = written.mid(10, written.size() - kLineFrame);
    if (whole.size() <= kTraceLineMaxBytes) {
      EXPECT_EQ(kept, whole);
      continue;
    }
    EXPECT_LE(kept.size(), kTraceLineMaxBytes);
    EXPECT_GE(kept.size(), kTraceLineMaxBytes - 3);
    EXPECT_EQ(written.count('\n'), 1);
    const QByteArray mark = " [... cut, " + QByteArray::number(whole.size()) + " bytes in all]";
    ASSERT_TRUE(kept.endsWith(mark)) << kept.right(60).constData();
    // What is kept is the text's beginning, whole characters only.
    const QByteArray start = kept.chopped(mark.size());
    EXPECT_TRUE(whole.startsWith(start));
    EXPECT_EQ(QString::fromUtf8(start).toUtf8(), start);
    EXPECT_EQ(QString::fromUtf8(start).size() % c.unit.size(), 0);
  }
}

TEST(Trace, FilesPassTheirLimitByOneBoundedLineAtMostWhileThreadsWriteLongLines) {
  ScopedTestHome home;
  const QByteArray text(kTraceLineMaxBytes * 3, 'x');
  // Two and a half files' worth of bounded lines, from four threads at once.
  constexpr int kThreads = 4;
  const int lines = static_cast<int>(5 * kTraceFileMaxBytes / 2 / kTraceLineMaxBytes / kThreads) + 1;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&] {
      for (int i = 0; i < lines; ++i) TraceW("%s", text.constData());
    });
  }
  for (std::thread& writer : writers) writer.join();

  const QFileInfo current(TraceFilePathW());
  const QFileInfo previous(TraceFilePathW() + QStringLiteral(".1"));
  ASSERT_TRUE(previous.exists());
  EXPECT_LE(current.size(), kTraceFileMaxBytes + kTraceLineMaxBytes + kLineFrame);
  EXPECT_GE(previous.size(), kTraceFileMaxBytes);
  EXPECT_LE(previous.size(), kTraceFileMaxBytes + kTraceLineMaxBytes + kLineFrame);
}

TEST(Trace, LinkAtTheTraceNameIsNotFollowed) {
  ScopedTestHome home;
  const QString victim = home.Path() + QStringLiteral("victim");
  ASSERT_TRUE(WriteFileBytes(victim, "keep"));
  ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(TraceFilePathA()).constData()), 0);
  TraceA("x");
  EXPECT_EQ(ReadFileBytes(victim), QByteArray("keep"));
}

TEST(Trace, UnwritableFolderDropsTheLine) {
  ScopedTestHome home;
  TraceA("written before");
  const QString writable = TraceFilePathA();
  ASSERT_TRUE(ReadFileBytes(writable).contains("written before"));
  const bool strayBefore = QFile::exists(QStringLiteral("velotuneA.log"));

  // Neither the runtime folder nor the temporary folder can hold the trace folder.
  qputenv("XDG_RUNTIME_DIR", "/proc/nonexistent");
  qputenv("TMPDIR", "/proc/nonexistent");
  EXPECT_TRUE(TraceFilePathA().isEmpty()) << qPrintable(TraceFilePathA());
  TraceA("dropped line");
  qunsetenv("TMPDIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.Path() + QStringLiteral("run")));

  // Not written elsewhere (the earlier file, a file named relative to the working folder) and
  // not held back for later: the next line is written without it.
  EXPECT_EQ(QFile::exists(QStringLiteral("velotuneA.log")), strayBefore);
  TraceA("written after");
  ASSERT_EQ(TraceFilePathA(), writable);
  const QByteArray lines = ReadFileBytes(writable);
  EXPECT_TRUE(lines.contains("written after"));
  EXPECT_FALSE(lines.contains("dropped line")) << lines.constData();
}

}  // namespace
