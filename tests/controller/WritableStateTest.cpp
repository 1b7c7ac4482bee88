// The start-up's check of the folders the player writes its state to.

#include "TestProgram.h"

#include "common/TestEnv.h"
#include "common/TestPrivileges.h"
#include "common/UnchangeableFile.h"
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

// The advice fits the cause: a file or folder of the user's own needs a write permission, one of
// another user's to be given back.
TEST_F(WritableStateTest, ReportSaysWhatMendsThePathForItsCause) {
  RUN_TEST_AS(TestPrivilege::NormalUser);
  const QString program = CVTConf::GetInstance()->m_strAppPath;
  const QString library = Data() + QStringLiteral("AllMusic2.db");
  const struct {
    QString path;
    mode_t mode;
    QString mend;
  } cases[] = {{library, 0444, QStringLiteral("chmod u+w \"%1\"").arg(library)},
               {m_program + QStringLiteral("lyrics"), 0555, QStringLiteral("chmod u+wx \"%1lyrics\"").arg(m_program)},
               // The root folder stands for a data folder left behind by a start as root.
               {QStringLiteral("/"), 0, QStringLiteral("sudo chown -R nobody: \"%1\"").arg(program)}};
  for (const auto& c : cases) {
    if (c.mode != 0) Lock(c.path, c.mode);
    std::vector<win::test::MessageBoxRequest> shown;
    win::test::MessageBoxHook answer([&](const win::test::MessageBoxRequest& r) {
      shown.push_back(r);
      return IDOK;
    });
    ReportUnwritableState(c.path, program);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(c.path)) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(c.mend)) << shown[0].text.toStdString();
    EXPECT_EQ(shown[0].text.contains(QStringLiteral("chown")), c.mend.contains(QStringLiteral("chown"))) << shown[0].text.toStdString();
    EXPECT_EQ(shown[0].caption, QStringLiteral("提示"));
  }
}

// Root is stopped only by an attribute that forbids every change: the check finds the file,
// and the advice is to clear the attribute.
TEST_F(WritableStateTest, AnUnchangeableDataFileIsFoundAndToldHowToClear) {
  RUN_TEST_AS(TestPrivilege::Root);
  const QString library = Data() + QStringLiteral("AllMusic2.db");
  UnchangeableFile unchangeable(library);
  if (!unchangeable.Set()) GTEST_SKIP() << "this file system or user cannot set the immutable attribute";
  EXPECT_EQ(FindUnwritableState(*CVTConf::GetInstance()), library);
  std::vector<win::test::MessageBoxRequest> shown;
  win::test::MessageBoxHook answer([&](const win::test::MessageBoxRequest& r) {
    shown.push_back(r);
    return IDOK;
  });
  ReportUnwritableState(library, CVTConf::GetInstance()->m_strAppPath);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].text.contains(QStringLiteral("chattr -i -a \"%1\"").arg(library))) << shown[0].text.toStdString();
  EXPECT_FALSE(shown[0].text.contains(QStringLiteral("chown"))) << shown[0].text.toStdString();
}

}  // namespace
