// The build's layout of the program folder, run again over a folder the player and the
// updater have written to, as every rebuild and reinstall does.

#include "ConfTestProgram.h"
#include "platform/os/ProfileFile.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

QString Assets() { return qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/"); }

// Runs the layout as the build runs it; true when it succeeded.
bool LayOut(const QString& program) {
  QProcess cmake;
  cmake.setProcessChannelMode(QProcess::ForwardedChannels);
  cmake.start(QStringLiteral(SONVIA_CMAKE_COMMAND),
              {QStringLiteral("-DASSETS=") + Assets(), QStringLiteral("-DPROGRAM=") + program, QStringLiteral("-P"),
               qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/cmake/LayOutProgramFolder.cmake")});
  return cmake.waitForFinished(120000) && cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
}

QString InfoText(const QString& program, const QString& key) {
  QString value;
  os::GetPrivateProfileString(QStringLiteral("info"), key, QString(), value, 100, program + QStringLiteral("Info.ini"));
  return value;
}

TEST(ProgramFolderLayout, FirstLayoutHoldsTheShippedFilesAndNoPlaceholders) {
  ConfTestProgram p;
  ASSERT_TRUE(LayOut(p.Program()));
  for (const char* file : {"Info.ini", "data/server.xml", "data/tree.xml", "data/filtermap.xml", "skin/pos.xml",
                           "resource/update/128.png"}) {
    const QString name = QString::fromLatin1(file);
    ASSERT_FALSE(ReadFileBytes(Assets() + name).isEmpty()) << file;
    EXPECT_EQ(ReadFileBytes(p.Program() + name), ReadFileBytes(Assets() + name)) << file;
  }
  for (const char* folder : {"data", "skin", "lyrics", "coverimage", "resource"})
    EXPECT_FALSE(QFile::exists(p.Program() + QString::fromLatin1(folder) + QStringLiteral("/.keep"))) << folder;
}

TEST(ProgramFolderLayout, RelayoutKeepsWhatThePlayerAndTheUpdaterWrote) {
  ConfTestProgram p;
  ASSERT_TRUE(LayOut(p.Program()));
  // The theme as the player stores it, the version and key as an installation leaves them.
  auto conf = p.MakeConf();
  conf->SetSkin(2);
  const QString key(64, u'a');
  const QString info = p.Program() + QStringLiteral("Info.ini");
  ASSERT_TRUE(os::WritePrivateProfileString(QStringLiteral("info"), QStringLiteral("version"), QStringLiteral("1.0.1"), info));
  ASSERT_TRUE(os::WritePrivateProfileString(QStringLiteral("info"), QStringLiteral("UpdateKey"), key, info));
  const QByteArray settings = "<?xml version=\"1.0\" encoding=\"GBK\" ?><root><config volume=\"7\"/></root>";
  ASSERT_TRUE(WriteFileBytes(p.Data() + QStringLiteral("Config.xml"), settings));
  ASSERT_TRUE(WriteFileBytes(p.Data() + QStringLiteral("AllMusic2.db"), "library"));
  // A shipped file that went astray comes back as shipped.
  ASSERT_TRUE(WriteFileBytes(p.Data() + QStringLiteral("server.xml"), "broken"));

  ASSERT_TRUE(LayOut(p.Program()));
  EXPECT_EQ(p.MakeConf()->ReadInfoSkin(), 2);
  EXPECT_EQ(p.MakeConf()->ReadInfoVersion(), QStringLiteral("1.0.1"));
  EXPECT_EQ(InfoText(p.Program(), QStringLiteral("UpdateKey")), key);
  EXPECT_EQ(ReadFileBytes(p.Data() + QStringLiteral("Config.xml")), settings);
  EXPECT_EQ(ReadFileBytes(p.Data() + QStringLiteral("AllMusic2.db")), QByteArray("library"));
  EXPECT_EQ(ReadFileBytes(p.Data() + QStringLiteral("server.xml")), ReadFileBytes(Assets() + QStringLiteral("data/server.xml")));
}

}  // namespace
