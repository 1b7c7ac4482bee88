// The hand-over file "file.xml" that a second start writes and the running player reads.

#include "common/TestEnv.h"
#include "controller/SingleInstance.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(HandoverFileTest, KeepsTheArgumentsInOrderInTheAnsiCodePage) {
  ScopedTestHome home;
  const QString path = HandoverFilePath();
  ASSERT_FALSE(path.isEmpty());
  const QStringList files{QStringLiteral("/music/一/歌.mp3"), QStringLiteral("second & \"third\".mp3"),
                          QStringLiteral("-x")};
  ASSERT_TRUE(WriteHandoverFile(path, files));
  const QByteArray bytes = ReadFileBytes(path);
  EXPECT_TRUE(bytes.startsWith(R"(<?xml version="1.0" encoding="gb2312" standalone="yes" ?>)")) << bytes.constData();
  EXPECT_TRUE(bytes.contains(text::ToAnsi(u"歌")));
  EXPECT_EQ(ReadHandoverFile(path), files);

  // A later start replaces the file; one without arguments leaves an empty body.
  ASSERT_TRUE(WriteHandoverFile(path, {}));
  EXPECT_TRUE(ReadFileBytes(path).contains("<body />"));
  EXPECT_EQ(ReadHandoverFile(path), QStringList());
}

TEST(HandoverFileTest, AnUnreadableFileGivesNoNames) {
  ScopedTestHome home;
  const QString path = HandoverFilePath();
  QFile::remove(path);
  EXPECT_FALSE(ReadHandoverFile(path).has_value());
  ASSERT_TRUE(WriteFileBytes(path, "<body><file name='a'>"));
  EXPECT_FALSE(ReadHandoverFile(path).has_value());
  ASSERT_TRUE(WriteFileBytes(path, "<body><file/><file name='b'/><other name='c'/></body>"));
  EXPECT_EQ(ReadHandoverFile(path), (QStringList{QString(), QStringLiteral("b")}));
}

}  // namespace
