#include "platform/os/FileProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FileProbeTest, AnswersAsAPlainLookupWouldAcrossFolders) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString base = root.path();
  ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("a/歌")));
  ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("b")));
  for (const QString& name :
       {QStringLiteral("a/one.mp3"), QStringLiteral("a/歌/二.mp3"), QStringLiteral("b/three.mp3")}) {
    QFile file(base + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QFile::link(base + QStringLiteral("/a/one.mp3"), base + QStringLiteral("/b/link.mp3")));
  ASSERT_TRUE(QFile::link(base + QStringLiteral("/a/gone.mp3"), base + QStringLiteral("/b/dangling.mp3")));

  // The order goes back and forth between folders, as a library's rows may.
  const QString paths[] = {
      base + QStringLiteral("/a/one.mp3"),    base + QStringLiteral("/a/gone.mp3"),
      base + QStringLiteral("/b/three.mp3"),  base + QStringLiteral("/a/歌/二.mp3"),
      base + QStringLiteral("/a/one.mp3"),    base + QStringLiteral("/missing/one.mp3"),
      base + QStringLiteral("/b/link.mp3"),   base + QStringLiteral("/b/dangling.mp3"),
      base + QStringLiteral("/a/"),           base + QStringLiteral("/a"),
      QStringLiteral("relative/one.mp3"),     QString(),
      QStringLiteral("/"),                    base + QStringLiteral("/a/one.mp3/x"),
  };
  os::FileProbe probe;
  for (const QString& path : paths) EXPECT_EQ(probe.Exists(path), QFileInfo::exists(path)) << qPrintable(path);
}

}  // namespace
