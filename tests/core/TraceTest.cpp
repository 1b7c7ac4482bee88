#include "core/Trace.h"

#include "common/TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <unistd.h>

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
  qputenv("XDG_RUNTIME_DIR", "/proc/nonexistent");
  qputenv("TMPDIR", "/proc/nonexistent");
  TraceA("dropped");  // no crash, no error
  qunsetenv("TMPDIR");
  SUCCEED();
}

}  // namespace
