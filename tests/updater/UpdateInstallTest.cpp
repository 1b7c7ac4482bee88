#include "FolderWatch.h"
#include "UpdateTestSite.h"
#include "common/TestPrivileges.h"
#include "updater/FolderArchive.h"
#include "updater/UpdateEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::string FileBytes(const QString& path) { return ReadFileBytes(path).toStdString(); }

class UpdateInstallTest : public ::testing::Test {
 protected:
  // Serves the package, brings its list in and downloads every entry.
  void Download(const standin::UpdatePackage& package) {
    m_engine.Reset();
    ASSERT_TRUE(m_site.Serve(package));
    m_engine.SetListUrl(m_site.ListUrl());
    ASSERT_EQ(m_engine.DownloadUpdateList(), 1);
    ASSERT_EQ(m_engine.ParseUpdateList(), 1);
    ASSERT_EQ(m_engine.DownloadAll(), 1);
  }
  QByteArray SavedRecordTail() { return ReadFileBytes(m_site.Path(QStringLiteral("Update.log"))).mid(39); }

  UpdateTestSite m_site;
  ScriptedPrompt m_prompt;
  CUpdateEngine m_engine {m_prompt};
};

QFileDevice::Permissions ReadOnlyFolder() {
  return QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
         QFileDevice::ReadOther | QFileDevice::ExeOther;
}

QByteArray InstallPart(bool done, int installed) {
  QByteArray tail(1, done ? '\1' : '\0');
  for (int shift = 0; shift < 32; shift += 8) tail.append(static_cast<char>((installed >> shift) & 0xFF));
  return tail;
}

}  // namespace

TEST_F(UpdateInstallTest, EntriesLandInTheirFoldersAndDownloadsAreConsumed) {
  WriteFileBytes(m_site.Path(QStringLiteral("old.txt")), "old");
  WriteFileBytes(m_site.Path(QStringLiteral("top.txt")), "previous");
  standin::UpdatePackage package;
  package.entries.push_back(Entry(0, "top.txt", "", "new top"));
  package.entries.push_back(Entry(0, "deep.txt", "a\\b\\c", "deep"));
  package.entries.push_back(Entry(3, "old.txt", "", ""));
  package.entries.push_back(Entry(3, "never-was.txt", "", ""));
  Download(package);

  ASSERT_EQ(m_engine.InstallAll(), 1);
  EXPECT_EQ(FileBytes(m_site.Path(QStringLiteral("top.txt"))), "new top");
  EXPECT_EQ(FileBytes(m_site.Path(QStringLiteral("a/b/c/deep.txt"))), "deep");
  EXPECT_FALSE(QFileInfo::exists(m_site.Path(QStringLiteral("old.txt"))));
  EXPECT_EQ(m_site.Downloads(), QStringList {QStringLiteral("Update.txt")});
  EXPECT_EQ(SavedRecordTail(), InstallPart(true, 4));
}

TEST_F(UpdateInstallTest, OnlyASuccessfulLastEntryCompletesTheInstallation) {
  // A normal user, whom the mode of a folder keeps from writing it.
  RUN_TEST_AS(TestPrivilege::NormalUser);
  const struct {
    const char* name;
    int unmovable;  // the entry (1-based) whose download cannot be moved into place
    PromptAnswer skip;
    int result;
    int installed;
  } cases[] = {
      {"earlier entry skipped", 1, PromptAnswer::Yes, 1, 2},
      {"last entry skipped", 2, PromptAnswer::Yes, 0, 2},
      {"skip refused", 1, PromptAnswer::No, 0, 0},
  };
  // A folder the user may not write: the move into it fails as it is made.
  ASSERT_TRUE(QDir().mkpath(m_site.Path(QStringLiteral("locked"))));
  ASSERT_TRUE(QFile::setPermissions(m_site.Path(QStringLiteral("locked")), ReadOnlyFolder()));
  for (const auto& c : cases) {
    standin::UpdatePackage package;
    package.entries.push_back(Entry(0, "one.txt", c.unmovable == 1 ? "locked" : "", "1"));
    package.entries.push_back(Entry(0, "two.txt", c.unmovable == 2 ? "locked" : "", "2"));
    Download(package);
    m_prompt.answer = [&](const QString&, PromptButtons) { return c.skip; };
    EXPECT_EQ(m_engine.InstallAll(), c.result) << c.name;
    ASSERT_FALSE(m_prompt.Asked().isEmpty()) << c.name;
    EXPECT_EQ(m_prompt.Asked().back(),
              QStringLiteral(u"更新文件%1时出错,是否跳过该文件?").arg(c.unmovable == 1 ? "one.txt" : "two.txt"))
        << c.name;
    EXPECT_EQ(SavedRecordTail(), InstallPart(c.result == 1, c.installed)) << c.name;
  }
}

TEST_F(UpdateInstallTest, AnEmptyListNeverCountsAsInstalled) {
  Download(standin::UpdatePackage());
  EXPECT_EQ(m_engine.InstallAll(), 0);
  EXPECT_EQ(SavedRecordTail(), InstallPart(false, 0));
}

TEST_F(UpdateInstallTest, ADownloadChangedAfterItsCheckIsNotPlaced) {
  standin::UpdatePackage package;
  package.entries.push_back(Entry(0, "lib.so", "", "genuine"));
  Download(package);
  WriteFileBytes(m_engine.DownloadPath(*m_engine.Files()[0], 1), "tampered");
  EXPECT_EQ(m_engine.InstallAll(), 0);
  EXPECT_FALSE(QFileInfo::exists(m_site.Path(QStringLiteral("lib.so"))));
  EXPECT_TRUE(m_prompt.Asked().isEmpty());
  EXPECT_EQ(SavedRecordTail(), InstallPart(false, 0));
}

TEST_F(UpdateInstallTest, AnArchiveThatClimbsOutIsRefusedWithoutARetry) {
  // The target's closing record, then a file that would land in the program folder itself.
  const std::string archive("\x02\x01\x01\x00\x00\x00x\x01\x00\x00\x00" "1", 12);
  standin::UpdatePackage package;
  package.entries.push_back(Entry(2, "skin.pack", "skin", archive));
  Download(package);
  int retries = 0;
  m_prompt.answer = [&](const QString&, PromptButtons buttons) {
    if (buttons != PromptButtons::RetryCancel) return PromptAnswer::Ok;
    return ++retries < 3 ? PromptAnswer::Retry : PromptAnswer::Cancel;
  };
  EXPECT_EQ(m_engine.InstallAll(), 0);
  EXPECT_EQ(m_prompt.Asked(), QStringList {QStringLiteral(u"升级文件skin.pack的内容无效,已拒绝安装!")});
  EXPECT_FALSE(QFileInfo::exists(m_site.Path(QStringLiteral("x"))));
  EXPECT_TRUE(QFileInfo::exists(m_engine.DownloadPath(*m_engine.Files()[0], 1)));
}

TEST_F(UpdateInstallTest, AnArchiveThatCannotBeWrittenMayBeTriedAgain) {
  RUN_TEST_AS(TestPrivilege::NormalUser);
  const std::string archive("\x01\x01\x00\x00\x00" "f" "\x01\x00\x00\x00" "1", 11);
  standin::UpdatePackage package;
  package.entries.push_back(Entry(2, "skin.pack", "skin", archive));
  Download(package);
  // A target folder the user may not write: the archive cannot be written until they may.
  const QString skin = m_site.Path(QStringLiteral("skin"));
  ASSERT_TRUE(QDir().mkpath(skin));
  ASSERT_TRUE(QFile::setPermissions(skin, ReadOnlyFolder()));
  m_prompt.answer = [&](const QString&, PromptButtons buttons) {
    if (buttons != PromptButtons::RetryCancel) return PromptAnswer::Ok;
    QFile::setPermissions(skin, ReadOnlyFolder() | QFileDevice::WriteOwner);
    return PromptAnswer::Retry;
  };
  EXPECT_EQ(m_engine.InstallAll(), 1);
  EXPECT_EQ(m_prompt.Asked(), QStringList {QStringLiteral(u"安装过程出现错误!相关文件正在使用.\n请先关闭程序再次重试!")});
  EXPECT_EQ(FileBytes(m_site.Path(QStringLiteral("skin/f"))), "1");
}

TEST_F(UpdateInstallTest, AnInstalledFileReplacesTheOldOneInOneStep) {
  WriteFileBytes(m_site.Path(QStringLiteral("lib/core.so")), "old");
  standin::UpdatePackage package;
  package.entries.push_back(Entry(0, "core.so", "lib", "new"));
  Download(package);
  // What happens in the target folder while it is installed: the old file is never deleted
  // first, so a crash at any moment leaves the old file or the new one.
  FolderWatch watch(m_site.Path(QStringLiteral("lib")));
  ASSERT_TRUE(watch.Watching());
  ASSERT_EQ(m_engine.InstallAll(), 1);
  const QStringList events = watch.Take();
  EXPECT_EQ(events, QStringList {QStringLiteral("moved in core.so")});
  EXPECT_EQ(FileBytes(m_site.Path(QStringLiteral("lib/core.so"))), "new");
}

// A program the update brings takes its name already runnable: at no moment does the name
// hold the new program without its mode, whether it comes as a file or out of an archive.
TEST_F(UpdateInstallTest, AProgramIsRunnableFromItsFirstMomentInPlace) {
  const std::string program = "#!/bin/sh\necho new\n";
  QByteArray archive;
  {
    QTemporaryDir packed;
    ASSERT_TRUE(WriteFileBytes(packed.filePath(QStringLiteral("tool")), QByteArray::fromStdString(program)));
    ASSERT_TRUE(CFolderArchive::Pack(packed.path(), archive));
  }
  const struct {
    const char* name;
    standin::UpdateEntry entry;
    const char* placed;  // the program's name in "bin"
  } cases[] = {
      {"a program file", Entry(0, "run.sh", "bin", program), "run.sh"},
      {"a program in an archive", Entry(2, "bin.pack", "bin", archive.toStdString()), "tool"},
  };
  for (const auto& c : cases) {
    // The old program is there, as an installed file is: readable, not runnable.
    const QString placed = m_site.Path(QStringLiteral("bin/") + QLatin1String(c.placed));
    ASSERT_TRUE(WriteFileBytes(placed, "old"));
    ASSERT_TRUE(QFile::setPermissions(placed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ReadOther));
    standin::UpdatePackage package;
    package.entries.push_back(c.entry);
    Download(package);
    FolderWatch watch(m_site.Path(QStringLiteral("bin")));
    ASSERT_TRUE(watch.Watching());
    ASSERT_EQ(m_engine.InstallAll(), 1) << c.name;
    EXPECT_EQ(FileBytes(placed), program) << c.name;
    EXPECT_TRUE(QFileInfo(placed).isExecutable()) << c.name;
    // Under its own name the new file only ever arrived whole; its mode never changed there.
    QStringList underItsName;
    for (const QString& event : watch.Take())
      if (event.endsWith(u' ' + QLatin1String(c.placed))) underItsName << event;
    EXPECT_EQ(underItsName.join(u"; ").toStdString(), std::string("moved in ") + c.placed) << c.name;
    EXPECT_TRUE(m_prompt.Asked().isEmpty()) << c.name;
  }
}

TEST_F(UpdateInstallTest, AnArchiveWhoseLastRecordIsBadInstallsNothing) {
  WriteFileBytes(m_site.Path(QStringLiteral("data/kept.txt")), "old");
  QByteArray archive;
  {
    QTemporaryDir packed;
    ASSERT_TRUE(WriteFileBytes(packed.filePath(QStringLiteral("kept.txt")), "new"));
    ASSERT_TRUE(WriteFileBytes(packed.filePath(QStringLiteral("deep/added.txt")), "added"));
    ASSERT_TRUE(CFolderArchive::Pack(packed.path(), archive));
  }
  archive.append('\3');  // an unknown tag after the target's closing record
  const struct {
    const char* name;
    const char* folder;
  } cases[] = {{"into a folder that exists", "data"}, {"into a folder that does not", "skin/new"}};
  for (const auto& c : cases) {
    standin::UpdatePackage package;
    package.entries.push_back(Entry(2, "data.pack", c.folder, archive.toStdString()));
    Download(package);
    EXPECT_EQ(m_engine.InstallAll(), 0) << c.name;
    EXPECT_EQ(m_prompt.Asked().back(), QStringLiteral(u"升级文件data.pack的内容无效,已拒绝安装!")) << c.name;
  }
  EXPECT_EQ(FileBytes(m_site.Path(QStringLiteral("data/kept.txt"))), "old");
  EXPECT_EQ(QDir(m_site.Path(QStringLiteral("data"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList {QStringLiteral("kept.txt")});
  EXPECT_FALSE(QFileInfo::exists(m_site.Path(QStringLiteral("skin"))));
}

TEST_F(UpdateInstallTest, ASharedLibraryIsRegisteredWhereItWasInstalled) {
  standin::UpdatePackage package;
  package.entries.push_back(Entry(1, "server.so", "plugins", ReadFileBytes(QStringLiteral(REGISTER_MODULE)).toStdString()));
  Download(package);
  ASSERT_EQ(m_engine.InstallAll(), 1);
  EXPECT_TRUE(QFileInfo::exists(m_site.Path(QStringLiteral("plugins/server.so.registered"))));
  EXPECT_TRUE(m_prompt.Asked().isEmpty());
}

TEST_F(UpdateInstallTest, ALibraryWithoutTheRegistrationExportStopsTheInstallation) {
  standin::UpdatePackage package;
  package.entries.push_back(Entry(1, "plain.so", "", ReadFileBytes(QStringLiteral(PLAIN_MODULE)).toStdString()));
  package.entries.push_back(Entry(0, "after.txt", "", "after"));
  Download(package);
  EXPECT_EQ(m_engine.InstallAll(), 0);
  EXPECT_EQ(m_prompt.Asked(), QStringList {QStringLiteral(u"注册控件失败!")});
  EXPECT_FALSE(QFileInfo::exists(m_site.Path(QStringLiteral("after.txt"))));
  EXPECT_EQ(SavedRecordTail(), InstallPart(false, 0));
  EXPECT_EQ(CUpdateFile::RegisterServer(m_site.Path(QStringLiteral("no-such.so"))), 0);
}
