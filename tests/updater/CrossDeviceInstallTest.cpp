// A program folder on a file system of its own (a tmpfs in the test's own mount namespace),
// while the downloads' folder lies on another: no rename reaches from one to the other.

#include "FolderWatch.h"
#include "UpdateTestSite.h"
#include "common/FullDisk.h"
#include "common/TestPrivileges.h"
#include "platform/os/Folders.h"
#include "updater/FolderArchive.h"
#include "updater/UpdateEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Hidden entries are listed too, so a leftover dot file would show up. Sorting by name lets the
// result be compared with a fixed list.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(CrossDeviceInstall, AProgramFolderOnAnotherFileSystemThanItsDownloadsInstalls) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  FullDisk disk(16);
  SKIP_WITHOUT_FULL_DISK(disk);
  UpdateTestSite site;
  const QString folder = disk.Path() + QStringLiteral("program");
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/bin")));
  ASSERT_TRUE(WriteFileBytes(folder + QStringLiteral("/Info.ini"), ReadFileBytes(site.Path(QStringLiteral("Info.ini")))));
  ASSERT_TRUE(WriteFileBytes(folder + QStringLiteral("/old.txt"), "old"));
  ASSERT_TRUE(WriteFileBytes(folder + QStringLiteral("/bin/run.sh"), "old"));
  // The downloads' folder is the site's, on the other file system.
  ASSERT_TRUE(QFile::link(site.Path(QStringLiteral("update")), folder + QStringLiteral("/update")));
  // The engine is handed only a prompt and a list URL, so the folder to install into comes from
  // this override, set before the engine is built. Through the link, folder/update leads to the
  // other file system, where a plain rename cannot cross over.
  os::SetProgramFolderOverride(folder + u'/');

  QByteArray archive;
  {
    // The packed bytes are kept in memory, so the temporary folder can go at the end of this
    // block.
    QTemporaryDir packed;
    ASSERT_TRUE(WriteFileBytes(packed.filePath(QStringLiteral("a.png")), "picture"));
    ASSERT_TRUE(CFolderArchive::Pack(packed.path(), archive));
  }
  const std::string program = "#!/bin/sh\necho new\n";
  // Entries of kind 0 arrive as single files under their own names. The one of kind 2 is an
  // archive that is unpacked into its target folder, so skin/a.png is expected and not skin.pack.
  standin::UpdatePackage package;
  package.entries.push_back(Entry(0, "new.txt", "", "fresh"));
  package.entries.push_back(Entry(0, "old.txt", "", "replacement"));
  package.entries.push_back(Entry(0, "run.sh", "bin", program));
  package.entries.push_back(Entry(2, "skin.pack", "skin", archive.toStdString()));
  ASSERT_TRUE(site.Serve(package));

  ScriptedPrompt prompt;
  CUpdateEngine engine(prompt);
  engine.SetListUrl(site.ListUrl());
  // Each stage works on the result of the one before: fetch the list, parse it, download its
  // files, install them. ASSERT stops the test at the first stage that fails.
  ASSERT_EQ(engine.DownloadUpdateList(), 1);
  ASSERT_EQ(engine.ParseUpdateList(), 1);
  ASSERT_EQ(engine.DownloadAll(), 1);
  // Started after the downloads and just before the install, so it records only what installing
  // does in bin.
  FolderWatch watch(folder + QStringLiteral("/bin"));
  ASSERT_TRUE(watch.Watching());

  ASSERT_EQ(engine.InstallAll(), 1);
  EXPECT_TRUE(prompt.Asked().isEmpty()) << qPrintable(prompt.Asked().join(u'\n'));
  EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/new.txt")), QByteArray("fresh"));
  EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/old.txt")), QByteArray("replacement"));
  EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/bin/run.sh")), QByteArray::fromStdString(program));
  EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/skin/a.png")), QByteArray("picture"));
  // The program took its name whole and runnable; no copy was left behind.
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/bin/run.sh")).isExecutable());
  QStringList underItsName;
  for (const QString& event : watch.Take())
    if (event.endsWith(QStringLiteral(" run.sh"))) underItsName << event;
  // Exactly one event may carry this name. The new program is therefore completed under another
  // name and then renamed within the file system, so run.sh is never seen half written. The space
  // in the filter keeps out longer names that merely end in run.sh.
  EXPECT_EQ(underItsName.join(u"; ").toStdString(), "moved in run.sh");
  // The whole listing is compared, so a stray temporary file would fail the test. Update.log was
  // not put there by the test; it appears during the update. The last entry is the link made
  // above.
  EXPECT_EQ(Entries(folder), (QStringList {QStringLiteral("Info.ini"), QStringLiteral("Update.log"), QStringLiteral("bin"),
                                           QStringLiteral("new.txt"), QStringLiteral("old.txt"), QStringLiteral("skin"),
                                           QStringLiteral("update")}));
  EXPECT_EQ(Entries(folder + QStringLiteral("/bin")), QStringList {QStringLiteral("run.sh")});
  // Every download was consumed.
  EXPECT_EQ(site.Downloads(), QStringList {QStringLiteral("Update.txt")});
}
