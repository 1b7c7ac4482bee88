/*
 * Looks up paths through a FileProbe and compares its answers with what the file system itself
 * holds. One probe serves all paths of a test, so an answer that depended on the lookups before it
 * would show. The first test takes QFileInfo as the measure for a plain yes or no; the second
 * expects one of three states, for which folders are locked by their permissions.
 */
#include "platform/os/FileProbe.h"

#include "common/TestPrivileges.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
  // A link whose target was never made: QFileInfo follows links and calls it missing, and the
  // probe has to agree.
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
  // The list repeats a path after visits to other folders, and holds a folder with and without its
  // closing slash, a relative path, an empty one, the root, and a name below a plain file.
  for (const QString& path : paths) EXPECT_EQ(probe.Exists(path), QFileInfo::exists(path)) << qPrintable(path);
}

}  // namespace

namespace {

// Only a lookup that finds no such file says the file is gone; one that is refused says nothing.
TEST(FileProbeTest, TellsAGoneFileFromOneThatCannotBeLookedUp) {
  // The superuser may search a folder whatever its mode, so the locked ones would hide nothing
  // from it.
  RUN_TEST_AS(TestPrivilege::NormalUser);
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString base = root.path();
  for (const char* folder : {"open", "locked", "sealed/inner"}) ASSERT_TRUE(QDir(base).mkpath(QLatin1String(folder)));
  // The songs have to be made before the folders are locked, as nothing can be created in them
  // afterwards.
  for (const char* file : {"open/here.mp3", "locked/here.mp3", "sealed/inner/here.mp3"}) {
    QFile song(base + u'/' + QLatin1String(file));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly)) << file;
  }
  // "locked" may not be searched, "sealed" neither: what lies below them cannot be looked up.
  for (const char* folder : {"locked", "sealed"})
    ASSERT_EQ(::chmod(QFile::encodeName(base + u'/' + QLatin1String(folder)).constData(), 0), 0);
  // A missing folder on the way, or a plain file used as one, proves the file gone. In "locked"
  // the song that exists and the one that does not give the same answer, as the refusal comes
  // before the name is looked at. For "sealed/inner" the refusal comes a level above the song's
  // own folder.
  const struct {
    const char* path;
    os::FileState state;
  } cases[] = {
      {"open/here.mp3", os::FileState::Present},        {"open/gone.mp3", os::FileState::Gone},
      {"missing/gone.mp3", os::FileState::Gone},        {"open/here.mp3/x", os::FileState::Gone},
      {"locked/here.mp3", os::FileState::Unreadable},   {"locked/gone.mp3", os::FileState::Unreadable},
      {"sealed/inner/here.mp3", os::FileState::Unreadable},
  };
  os::FileProbe probe;
  for (const auto& c : cases)
    EXPECT_EQ(probe.Look(base + u'/' + QLatin1String(c.path)), c.state) << c.path;
  // The rights are given back so that the temporary folder can be emptied and removed; the checks
  // above use EXPECT, so a wrong answer does not skip this.
  for (const char* folder : {"locked", "sealed"})
    ::chmod(QFile::encodeName(base + u'/' + QLatin1String(folder)).constData(), 0700);
}

}  // namespace
