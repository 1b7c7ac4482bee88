// The start-up's check of the folders the player writes its state to.

#include "TestProgram.h"

#include "common/TestEnv.h"
#include "common/TestPrivileges.h"
#include "common/WidgetTestApp.h"
#include "controller/VelotuneApp.h"
#include "controller/WritableFolders.h"
#include "core/VTConf.h"
#include "platform/os/Folders.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ServiceHooks.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class WritableStateTest : public ::testing::Test {
 protected:
  WritableStateTest() {
    m_program = m_home.Path() + QStringLiteral("program/");
    PrepareTestProgram(m_program, false, QStringLiteral("writable-test"), m_app);
    for (const char* folder : {"coverimage", "lyrics"}) QDir().mkpath(m_program + QString::fromLatin1(folder));
    WriteFileBytes(m_program + QStringLiteral("Info.ini"), "[info]\nskin=0\n");
    WriteFileBytes(Data() + QStringLiteral("AllMusic2.db"), "library");
  }
  ~WritableStateTest() override {
    // Give every mode back, so that the temporary folder can go.
    for (const QString& path : m_locked) ::chmod(QFile::encodeName(path).constData(), 0700);
    os::SetProgramFolderOverride(QString());
  }

  QString Data() const { return m_program + QStringLiteral("data/"); }
  void Lock(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    m_locked << path;
  }

  ScopedTestHome m_home;
  CVelotuneApp m_app;
  QString m_program;
  QStringList m_locked;
};

TEST_F(WritableStateTest, FindsTheFolderOrFileThatCannotBeWritten) {
  RUN_TEST_AS(TestPrivilege::NormalUser);
  EXPECT_EQ(FindUnwritableState(*CVTConf::GetInstance()), QString());
  WriteFileBytes(Data() + QStringLiteral("filtermap.xml"), "<filter/>");
  WriteFileBytes(Data() + QStringLiteral("server.xml"), "<server/>");
  // A file the player only reads may be read-only; one it saves, or a folder it saves in, not.
  const struct {
    const char* path;
    mode_t mode;
    bool blocks;
  } cases[] = {{"data/AllMusic2.db", 0444, true}, {"data", 0555, true},           {"coverimage", 0555, true},
               {"lyrics", 0555, true},            {"Info.ini", 0444, true},       {"data/filtermap.xml", 0444, false},
               {"data/server.xml", 0444, false}};
  for (const auto& c : cases) {
    const QString path = m_program + QString::fromLatin1(c.path);
    Lock(path, c.mode);
    const QString found = FindUnwritableState(*CVTConf::GetInstance());
    if (c.blocks) EXPECT_TRUE(found == path || found == path + u'/') << c.path << " found " << found.toStdString();
    else EXPECT_EQ(found, QString()) << c.path;
    ::chmod(QFile::encodeName(path).constData(), c.mode == 0444 ? 0644 : 0755);
  }
  EXPECT_EQ(FindUnwritableState(*CVTConf::GetInstance()), QString());
}

TEST_F(WritableStateTest, ReportNamesThePathAndHowToGiveTheFolderBack) {
  std::vector<win::test::MessageBoxRequest> shown;
  win::test::MessageBoxHook answer([&](const win::test::MessageBoxRequest& r) {
    shown.push_back(r);
    return IDOK;
  });
  const QString path = Data() + QStringLiteral("AllMusic2.db");
  ReportUnwritableState(path, CVTConf::GetInstance()->m_strAppPath);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].text.contains(path)) << shown[0].text.toStdString();
  EXPECT_TRUE(shown[0].text.contains(QStringLiteral("sudo chown -R "))) << shown[0].text.toStdString();
  EXPECT_TRUE(shown[0].text.contains(CVTConf::GetInstance()->m_strAppPath)) << shown[0].text.toStdString();
  EXPECT_EQ(shown[0].caption, QStringLiteral("提示"));
}

}  // namespace
