/*
 * Fills a small disk that holds the program folder, then checks that unpacking, saving the record
 * and writing the version each report failure and leave the old bytes in place. The old contents
 * are read before the disk is filled, and everything the test itself must write is written by
 * then.
 */
#include "UpdateTestSite.h"
#include "common/FullDisk.h"
#include "common/TestPrivileges.h"
#include "platform/os/Folders.h"
#include "updater/FolderArchive.h"
#include "updater/UpdateEngine.h"
#include "updater/UpdateRecord.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Lists hidden files too, so a half-written temporary file left behind shows up in the
// comparisons.
QStringList Files(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(FullDiskInstall, TheUpdatersFilesKeepTheirOldContentAndTheFailureIsReported) {
  RUN_TEST_AS(TestPrivilege::Root);
  FullDisk disk;
  SKIP_WITHOUT_FULL_DISK(disk);
  UpdateTestSite site;
  const QString folder = disk.Path() + QStringLiteral("program");
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/skin")));
  ASSERT_TRUE(WriteFileBytes(folder + QStringLiteral("/Info.ini"), ReadFileBytes(site.Path(QStringLiteral("Info.ini")))));
  ASSERT_TRUE(WriteFileBytes(folder + QStringLiteral("/skin/a.png"), "old picture"));
  // WriteVersion takes no path, so this is what leads the engine to the Info.ini on the small
  // disk.
  os::SetProgramFolderOverride(folder + u'/');
  ScriptedPrompt prompt;
  CUpdateEngine engine(prompt);

  CUpdateRecord record;
  record.SetVersion(QStringLiteral("1.0"));
  ASSERT_TRUE(record.Save(folder + QStringLiteral("/Update.log")));
  const QByteArray oldRecord = ReadFileBytes(folder + QStringLiteral("/Update.log"));
  const QByteArray oldInfo = ReadFileBytes(folder + QStringLiteral("/Info.ini"));

  // The archive lies on another disk; what it unpacks would replace skin/a.png.
  QTemporaryDir packed;
  ASSERT_TRUE(WriteFileBytes(packed.filePath(QStringLiteral("a.png")), "new picture"));
  QByteArray archive;
  ASSERT_TRUE(CFolderArchive::Pack(packed.path(), archive));
  const QString archivePath = site.Path(QStringLiteral("skin.pack"));
  ASSERT_TRUE(WriteFileBytes(archivePath, archive));

  // From here on the disk has no room, so each write below has to fail.
  ASSERT_TRUE(disk.Fill());
  EXPECT_EQ(CFolderArchive::Unpack(archivePath, folder + QStringLiteral("/skin")), 0);
  EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/skin/a.png")), QByteArray("old picture"));
  EXPECT_EQ(Files(folder + QStringLiteral("/skin")), QStringList {QStringLiteral("a.png")});

  // Changes the record, so a save that got through would differ from oldRecord.
  record.SetVersion(QStringLiteral("2.0"));
  record.nInstalled = 7;
  EXPECT_FALSE(record.Save(folder + QStringLiteral("/Update.log")));
  EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/Update.log")), oldRecord);

  engine.Record().SetVersion(QStringLiteral("2.0"));
  EXPECT_FALSE(engine.WriteVersion());
  EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/Info.ini")), oldInfo);
  // Neither failed write may leave an extra file beside the two old ones.
  EXPECT_EQ(Files(folder), (QStringList {QStringLiteral("Info.ini"), QStringLiteral("Update.log")}));
}
