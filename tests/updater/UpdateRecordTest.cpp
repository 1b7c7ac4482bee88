#include "common/TestEnv.h"
#include "updater/UpdateRecord.h"

#include <gtest/gtest.h>

TEST(UpdateRecordTest, SavesTheFortyFourPackedBytes) {
  ScopedTestHome home;
  CUpdateRecord record;
  record.SetVersion(QStringLiteral("2.1"));
  record.bDownloadDone = 1;
  record.nFileIndex = 3;
  record.nFileBytes = 0x01020304;
  record.bInstallDone = 1;
  record.nInstalled = -2;
  const QString path = home.Path() + QStringLiteral("Update.log");
  ASSERT_TRUE(record.Save(path));
  QByteArray expected("2.1");
  expected.append(27, '\0');
  expected.append("\x01" "\x03\x00\x00\x00" "\x04\x03\x02\x01" "\x01" "\xfe\xff\xff\xff", 14);
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(UpdateRecordTest, VersionFillsThirtyBytesAndRefusesMore) {
  CUpdateRecord record;
  const QString thirty = QStringLiteral("1.2.3.4.5.6.7.8.9.10.11.12.13");  // 29 characters
  ASSERT_EQ(thirty.size(), 29);
  record.SetVersion(thirty + u'x');
  EXPECT_EQ(record.VersionBytes(), (thirty + u'x').toLatin1());
  EXPECT_EQ(record.Serialize().left(30), (thirty + u'x').toLatin1());  // no terminator left
  record.SetVersion(thirty + QStringLiteral("xy"));                  // 31: not taken
  EXPECT_EQ(record.VersionBytes(), (thirty + u'x').toLatin1());
  // Characters count as ANSI bytes: 15 two-byte characters fill the field.
  record.SetVersion(QString(15, QChar(0x65B0)));
  EXPECT_EQ(record.VersionBytes().size(), 30);
}

TEST(UpdateRecordTest, ClearsItsDownloadAndInstallParts) {
  CUpdateRecord record;
  record.SetVersion(QStringLiteral("3"));
  record.bDownloadDone = 1;
  record.nFileIndex = 4;
  record.nFileBytes = 9;
  record.bInstallDone = 1;
  record.nInstalled = 2;
  record.ClearDownload();
  record.ClearInstall();
  EXPECT_EQ(record.bDownloadDone, 0);
  EXPECT_EQ(record.nFileIndex, 0);
  EXPECT_EQ(record.nFileBytes, 9);
  EXPECT_EQ(record.bInstallDone, 0);
  EXPECT_EQ(record.nInstalled, 0);
  EXPECT_EQ(record.VersionBytes(), QByteArray("3"));
}
