// The file search: folder rules, exclusions, sizes, masks and depth.

#include "ScanFixtures.h"

#include "common/TestEnv.h"
#include "media/FileFinder.h"
#include "media/ScanController.h"
#include "media/ScanExclusions.h"
#include "media/ScanFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class FileFinderTest : public ::testing::Test {
 protected:
  FileFinderTest() : m_base(m_home.Path() + QStringLiteral("music/")) {
    QDir().mkpath(m_base);
    g_scanExclusions.SetPatterns({});
  }
  ~FileFinderTest() override { g_scanExclusions.SetPatterns({}); }

  void Make(const QString& relative, std::uint64_t size = kMusicSize) {
    ASSERT_TRUE(MakeSizedFile(m_base + relative, size)) << qPrintable(relative);
  }
  // What the scans find below the base folder, relative to it.
  QStringList Scan(int depth = kScanDepth) {
    CFileFinder finder;
    ScanFolder(finder, m_base, QString::fromUtf16(kScanMasks), 1, depth);
    return Relative(finder.GetFilePaths(), m_base);
  }

  ScopedTestHome m_home;
  QString m_base;
};

TEST_F(FileFinderTest, SizeWindowIsInclusive) {
  Make(QStringLiteral("small.mp3"), kScanMinFileSize - 1);
  Make(QStringLiteral("min.mp3"), kScanMinFileSize);
  Make(QStringLiteral("max.mp3"), kScanMaxFileSize);
  Make(QStringLiteral("large.mp3"), kScanMaxFileSize + 1);
  EXPECT_EQ(Scan(), QStringList({QStringLiteral("max.mp3"), QStringLiteral("min.mp3")}));
}

TEST_F(FileFinderTest, MasksIgnoreLetterCaseAndLeaveOtherFilesOut) {
  Make(QStringLiteral("a.mp3"));
  Make(QStringLiteral("B.MP3"));
  Make(QStringLiteral("c.Wma"));
  Make(QStringLiteral("d.ogg"));
  Make(QStringLiteral("e.mp3.txt"));
  Make(QStringLiteral("mp3"));
  ASSERT_TRUE(QDir().mkpath(m_base + QStringLiteral("folder.mp3")));
  // Every mp3 first, then every wma: one enumeration per mask.
  EXPECT_EQ(Scan(), QStringList({QStringLiteral("a.mp3"), QStringLiteral("B.MP3"), QStringLiteral("c.Wma")}));
}

TEST_F(FileFinderTest, FolderRules) {
  Make(QStringLiteral("Windows/a.mp3"));
  Make(QStringLiteral("x/WINDOWS/b.mp3"));
  Make(QStringLiteral("My Windows/c.mp3"));
  Make(QStringLiteral("$Recycle.Bin/d.mp3"));
  Make(QStringLiteral("Cash$/e.mp3"));
  Make(QStringLiteral(".hidden/f.mp3"));
  Make(QStringLiteral("x/.git/g.mp3"));
  Make(QStringLiteral(".visible-file.mp3"));
  EXPECT_EQ(Scan(), QStringList({QStringLiteral("Cash$/e.mp3"), QStringLiteral("My Windows/c.mp3"),
                                 QStringLiteral(".visible-file.mp3")}));
}

TEST_F(FileFinderTest, HiddenFoldersWhenAsked) {
  Make(QStringLiteral(".hidden/f.mp3"));
  ScanOptions options;
  options.baseFolder = m_base;
  options.maskList = QStringLiteral("*.mp3");
  options.recursive = 1;
  options.includeHiddenFolders = 1;
  CFileFinder finder;
  EXPECT_EQ(finder.FindFiles(options), 1);
  EXPECT_EQ(finder.GetFilePath(0), m_base + QStringLiteral(".hidden/f.mp3"));
}

TEST_F(FileFinderTest, SubFoldersBeforeOwnFilesAndDepthFour) {
  Make(QStringLiteral("top.mp3"));
  Make(QStringLiteral("1/2/3/4/level4.mp3"));
  Make(QStringLiteral("1/2/3/4/5/level5.mp3"));
  Make(QStringLiteral("1/one.mp3"));
  EXPECT_EQ(Scan(), QStringList({QStringLiteral("1/2/3/4/level4.mp3"), QStringLiteral("1/one.mp3"),
                                 QStringLiteral("top.mp3")}));
}

TEST_F(FileFinderTest, FindFilesSpendsTheGivenDepthAndAddsTheSeparator) {
  Make(QStringLiteral("1/a.mp3"));
  ScanOptions options;
  options.baseFolder = m_base.chopped(1);
  options.maskList = QStringLiteral("*.mp3");
  options.recursive = 1;
  options.depth = 2;
  CFileFinder finder;
  EXPECT_EQ(finder.FindFiles(options), 1);
  EXPECT_EQ(options.depth, 1);
  EXPECT_EQ(options.baseFolder, m_base);
  EXPECT_EQ(finder.GetLastFolder(), m_base);
  // A second search of the same finder adds to its list.
  EXPECT_EQ(finder.FindFiles(options), 2);
  EXPECT_EQ(finder.GetFilePath(2), QString());
  EXPECT_EQ(finder.GetFilePath(-1), QString());
}

TEST_F(FileFinderTest, MaskListPiecesShorterThanThreeAreIgnored) {
  Make(QStringLiteral("ab"));
  Make(QStringLiteral("abc"));
  Make(QStringLiteral("x.mp3"));
  auto find = [this](const QString& masks) {
    ScanOptions options;
    options.baseFolder = m_base;
    options.maskList = masks;
    CFileFinder finder;
    finder.FindFiles(options);
    return Relative(finder.GetFilePaths(), m_base);
  };
  EXPECT_EQ(find(QStringLiteral("*.mp3|ab")), QStringList({QStringLiteral("x.mp3")}));
  EXPECT_EQ(find(QStringLiteral("ab|abc")), QStringList({QStringLiteral("ab"), QStringLiteral("abc")}));
  // A file that matches two masks is listed twice.
  EXPECT_EQ(find(QStringLiteral("*.mp3|x.*")), QStringList({QStringLiteral("x.mp3"), QStringLiteral("x.mp3")}));
}

TEST_F(FileFinderTest, FoldersReportedWhenAsked) {
  ASSERT_TRUE(QDir().mkpath(m_base + QStringLiteral("album.mp3")));
  ScanOptions options;
  options.baseFolder = m_base;
  options.maskList = QStringLiteral("*.mp3");
  options.includeFolders = 1;
  CFileFinder finder;
  EXPECT_EQ(finder.FindFiles(options), 1);
  EXPECT_EQ(finder.GetFilePath(0), m_base + QStringLiteral("album.mp3"));
}

TEST_F(FileFinderTest, SymbolicLinksLeadToFilesNotFolders) {
  Make(QStringLiteral("real/a.mp3"));
  ASSERT_TRUE(QFile::link(m_base + QStringLiteral("real"), m_base + QStringLiteral("loop")));
  ASSERT_TRUE(QFile::link(m_base + QStringLiteral("real/a.mp3"), m_base + QStringLiteral("linked.mp3")));
  EXPECT_EQ(Scan(), QStringList({QStringLiteral("real/a.mp3"), QStringLiteral("linked.mp3")}));
}

TEST_F(FileFinderTest, MissingFolderYieldsNothing) {
  CFileFinder finder;
  EXPECT_EQ(ScanFolder(finder, m_base + QStringLiteral("missing"), QString::fromUtf16(kScanMasks), 1, kScanDepth), 0);
}

TEST_F(FileFinderTest, AbortStopsTheSearch) {
  Make(QStringLiteral("a.mp3"));
  const std::atomic<bool> exiting{true};
  CFileFinder finder;
  finder.SetAbortFlags(&exiting);
  EXPECT_EQ(ScanFolder(finder, m_base, QString::fromUtf16(kScanMasks), 1, kScanDepth), 0);
}

// The add-folder command's search: five levels, any size; the user's cancel ends it as the
// exit does (a cancel that waited for the whole tree left the user waiting for a long search).
TEST_F(FileFinderTest, FolderSearchEndsOnCancelOrExit) {
  Make(QStringLiteral("tiny.mp3"), 10);
  QString deep;
  for (int level = 1; level <= 6; ++level) {
    deep += QStringLiteral("d%1/").arg(level);
    Make(deep + QStringLiteral("level%1.wma").arg(level));
  }
  ScanFlags flags;
  std::atomic<bool> exiting{false};
  EXPECT_EQ(Relative(FindFolderSongs(m_base, flags, &exiting), m_base).size(), 6);
  EXPECT_EQ(Relative(FindFolderSongs(m_base, flags, nullptr), m_base).size(), 6);
  flags.m_bCancelScan = true;
  EXPECT_TRUE(FindFolderSongs(m_base, flags, &exiting).isEmpty());
  flags.m_bCancelScan = false;
  exiting = true;
  EXPECT_TRUE(FindFolderSongs(m_base, flags, &exiting).isEmpty());
}

class ExclusionTest : public FileFinderTest {
 protected:
  void LoadFilterMap(const QByteArray& xml) {
    const QString path = m_home.Path() + QStringLiteral("filtermap.xml");
    ASSERT_TRUE(WriteFileBytes(path, xml));
    ASSERT_TRUE(g_scanExclusions.Load(path));
  }
};

TEST_F(ExclusionTest, PatternsAreCaseSensitiveSubstrings) {
  LoadFilterMap("<filtermap><type name=\"temp\"/><other name=\"keep\"/></filtermap>");
  EXPECT_EQ(g_scanExclusions.Patterns(), QStringList({QStringLiteral("temp")}));
  for (const char* folder : {"temp", "mytemp", "temporary", "Temp", "keep"})
    Make(QString::fromLatin1(folder) + QStringLiteral("/a.mp3"));
  EXPECT_EQ(Scan(), QStringList({QStringLiteral("keep/a.mp3"), QStringLiteral("Temp/a.mp3")}));
}

TEST_F(ExclusionTest, EmptyPatternExcludesNothing) {
  LoadFilterMap("<root><type/><type name=\"\"/><type name=\"skip\"/></root>");
  EXPECT_EQ(g_scanExclusions.Patterns(), QStringList({QString(), QString(), QStringLiteral("skip")}));
  Make(QStringLiteral("album/a.mp3"));
  Make(QStringLiteral("skipped/b.mp3"));
  EXPECT_EQ(Scan(), QStringList({QStringLiteral("album/a.mp3")}));
}

TEST_F(ExclusionTest, PatternsInTheAnsiCodePage) {
  // "临时" in GB18030.
  LoadFilterMap("<root><type name=\"\xC1\xD9\xCA\xB1\"/></root>");
  EXPECT_EQ(g_scanExclusions.Patterns(), QStringList({QStringLiteral("临时")}));
  Make(QStringLiteral("我的临时文件/a.mp3"));
  Make(QStringLiteral("歌曲/b.mp3"));
  EXPECT_EQ(Scan(), QStringList({QStringLiteral("歌曲/b.mp3")}));
}

TEST_F(ExclusionTest, MissingOrBrokenFileKeepsTheList) {
  g_scanExclusions.SetPatterns({QStringLiteral("old")});
  EXPECT_FALSE(g_scanExclusions.Load(m_home.Path() + QStringLiteral("missing.xml")));
  const QString broken = m_home.Path() + QStringLiteral("broken.xml");
  ASSERT_TRUE(WriteFileBytes(broken, "<filtermap><type name=\"x\"></filtermap"));
  EXPECT_FALSE(g_scanExclusions.Load(broken));
  EXPECT_EQ(g_scanExclusions.Patterns(), QStringList({QStringLiteral("old")}));
}

TEST_F(ExclusionTest, DefaultFileOfTheProgram) {
  const QString source = qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/data/filtermap.xml");
  ASSERT_TRUE(g_scanExclusions.Load(source));
  EXPECT_TRUE(g_scanExclusions.Patterns().contains(QStringLiteral("lost+found")));
  EXPECT_FALSE(g_scanExclusions.Patterns().contains(QString()));
}

}  // namespace
