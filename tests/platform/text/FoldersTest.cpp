#include "platform/os/Folders.h"

#include "common/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t ModeOf(const QString& path) {
  struct stat st {};
  ::lstat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 0777;
}

TEST(Folders, PrivateTempIsUserOnlyUnderRuntimeDir) {
  ScopedTestHome home;
  const QString folder = os::PrivateTempFolder();
  EXPECT_EQ(folder, home.Path() + QStringLiteral("run/sonvia/"));
  EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(Folders, LinkInPlaceOfTheFolderIsNotFollowed) {
  ScopedTestHome home;
  const QString target = home.Path() + QStringLiteral("elsewhere");
  QDir().mkpath(target);
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                      QFile::encodeName(home.Path() + QStringLiteral("run/sonvia")).constData()), 0);
  qputenv("TMPDIR", QFile::encodeName(home.Path() + QStringLiteral("tmp")));
  QDir().mkpath(home.Path() + QStringLiteral("tmp"));
  const QString folder = os::PrivateTempFolder();
  qunsetenv("TMPDIR");
  EXPECT_FALSE(folder.isEmpty());
  EXPECT_FALSE(folder.startsWith(home.Path() + QStringLiteral("run/")));
  EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(Folders, UserDataFolderFollowsXdgDataHome) {
  ScopedTestHome home;
  EXPECT_EQ(os::UserDataFolder(), home.Path() + QStringLiteral("home/.local/share/sonvia/"));
  EXPECT_TRUE(QDir(os::UserDataFolder()).exists());
}

TEST(Folders, ProgramFolderOverride) {
  os::SetProgramFolderOverride(QStringLiteral("/opt/x"));
  EXPECT_EQ(os::ProgramFolder(), QStringLiteral("/opt/x/"));
  os::SetProgramFolderOverride(QString());
  EXPECT_TRUE(os::ProgramFolder().endsWith(QStringLiteral("/")));
  EXPECT_TRUE(QDir(os::ProgramFolder()).exists());
}

}  // namespace
