#include "UpdateTestSite.h"
#include "platform/os/RemoteWindows.h"
#include "updater/FolderArchive.h"
#include "updater/PlayerWindow.h"
#include "updater/UpdateEngine.h"
#include "updater/UpdateMessages.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <ostream>

namespace {

class WholeUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_engine.SetNotifyWindow([this](std::uint32_t message) {
      std::lock_guard<std::mutex> hold(m_lock);
      m_messages.push_back(message);
    });
  }
  // What the dialog does at the start of a run, then the worker's run to its end.
  void Run(const standin::UpdatePackage& package) {
    ASSERT_TRUE(m_site.Serve(package));
    m_engine.SetListUrl(m_site.ListUrl());
    ASSERT_EQ(m_engine.StartRun(), 1);
    ASSERT_TRUE(m_engine.WaitForWorker(120000));
  }
  QStringList LogLines() {
    QStringList lines;
    for (QString line = m_engine.TakeLogLine(); !line.isEmpty(); line = m_engine.TakeLogLine()) lines.append(line);
    return lines;
  }
  int Finished() {
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int>(std::count(m_messages.begin(), m_messages.end(), WM_UPDATE_FINISHED));
  }

  UpdateTestSite m_site;
  ScriptedPrompt m_prompt;
  CUpdateEngine m_engine {m_prompt};
  std::mutex m_lock;
  std::vector<std::uint32_t> m_messages;
};

// Every file of the program folder with its bytes, but the updater's own downloads and record.
std::map<std::string, std::string> ProgramFiles(const UpdateTestSite& site) {
  std::map<std::string, std::string> files;
  QDirIterator found(site.Folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (found.hasNext()) {
    const QString relative = found.next().mid(site.Folder().size() + 1);
    if (relative.startsWith(QLatin1String("update/")) || relative == QLatin1String("Update.log")) continue;
    files[relative.toStdString()] = ReadFileBytes(found.filePath()).toStdString();
  }
  return files;
}

const QString kCloseQuestion =
    QStringLiteral(u"安装程序检测到Sonvia客户端正在运行，必须将其关闭才能继续进行升级，立即将其关闭吗?");

}  // namespace

TEST_F(WholeUpdateTest, ClosesThePlayerInstallsEverythingAndRecordsTheVersion) {
  WriteFileBytes(m_site.Path(QStringLiteral("old.dll")), "old");
  WriteFileBytes(m_site.Path(QStringLiteral("skin/keep.png")), "keep");
  ASSERT_TRUE(StartStandinPlayer(m_site.Folder()));

  QTemporaryDir source;
  WriteFileBytes(source.filePath(QStringLiteral("blue.png")), "blue");
  WriteFileBytes(source.filePath(QStringLiteral("layout/pos.xml")), "<pos/>");
  QByteArray archive;
  ASSERT_TRUE(CFolderArchive::Pack(source.path(), archive));
  const std::string player = ReadFileBytes(QStringLiteral(STANDIN_PLAYER)).toStdString();

  standin::UpdatePackage package;
  package.version = "2.0.1";
  package.entries.push_back(Entry(0, "whatsnew.txt", "", "news"));
  package.entries.push_back(Entry(3, "old.dll", "", ""));
  package.entries.push_back(Entry(2, "blue.pack", "skin\\blue", archive.toStdString()));
  package.entries.push_back(Entry(0, "sonviaplayer", "", player));  // the player itself is renewed
  Run(package);

  EXPECT_EQ(m_prompt.Asked(), QStringList {kCloseQuestion});
  EXPECT_EQ(StandinPlayerLog(m_site.Folder()), (QStringList {QStringLiteral("started"), QStringLiteral("closed")}));
  EXPECT_EQ(LogLines().mid(6), (QStringList {QStringLiteral(u"开始更新..."),
                                             QStringLiteral(u"更新完成,当前版本为:2.0.1")}));
  EXPECT_EQ(Finished(), 1);

  EXPECT_EQ(ReadFileBytes(m_site.Path(QStringLiteral("whatsnew.txt"))), QByteArray("news"));
  EXPECT_FALSE(QFileInfo::exists(m_site.Path(QStringLiteral("old.dll"))));
  EXPECT_EQ(ReadFileBytes(m_site.Path(QStringLiteral("skin/blue/blue.png"))), QByteArray("blue"));
  EXPECT_EQ(ReadFileBytes(m_site.Path(QStringLiteral("skin/blue/layout/pos.xml"))), QByteArray("<pos/>"));
  EXPECT_EQ(ReadFileBytes(m_site.Path(QStringLiteral("skin/keep.png"))), QByteArray("keep"));
  EXPECT_EQ(m_site.Downloads(), QStringList {QStringLiteral("Update.txt")});

  EXPECT_EQ(m_site.InfoValue(QStringLiteral("version")), QStringLiteral("2.0.1"));
  EXPECT_EQ(m_site.InfoValue(QStringLiteral("skin")), QStringLiteral("0"));  // the rest of the file stays
  EXPECT_EQ(m_engine.GetCurVersion(), QStringLiteral("2.0.1"));
  QByteArray record("2.0.1");
  record.append(25, '\0');
  const auto playerBytes = static_cast<std::uint32_t>(player.size());
  record.append("\x01\x04\x00\x00\x00", 5);
  for (int shift = 0; shift < 32; shift += 8) record.append(static_cast<char>((playerBytes >> shift) & 0xFF));
  record.append("\x01\x04\x00\x00\x00", 5);
  EXPECT_EQ(ReadFileBytes(m_site.Path(QStringLiteral("Update.log"))), record);

  // The renewed player starts from the program folder.
  ASSERT_TRUE(StartPlayer(m_site.Folder()));
  ASSERT_TRUE(WaitForPlayerLog(m_site.Folder(), 3));
  EXPECT_EQ(StandinPlayerLog(m_site.Folder()).back(), QStringLiteral("started"));
  os::PostMessage(FindPlayerWindow(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitForPlayerLog(m_site.Folder(), 4));
}

TEST_F(WholeUpdateTest, APlayerKeptOpenStopsTheRunBeforeAnythingIsInstalled) {
  ASSERT_TRUE(StartStandinPlayer(m_site.Folder()));
  m_prompt.answer = [](const QString&, PromptButtons) { return PromptAnswer::No; };
  standin::UpdatePackage package;
  package.version = "2.0";
  package.entries.push_back(Entry(0, "whatsnew.txt", "", "news"));
  Run(package);
  EXPECT_EQ(m_prompt.Asked(), QStringList {kCloseQuestion});
  EXPECT_EQ(LogLines().back(), QStringLiteral(u"用户取消安装!"));
  EXPECT_FALSE(QFileInfo::exists(m_site.Path(QStringLiteral("whatsnew.txt"))));
  EXPECT_EQ(m_site.InfoValue(QStringLiteral("version")), QStringLiteral("1.0"));
  EXPECT_EQ(StandinPlayerLog(m_site.Folder()), QStringList {QStringLiteral("started")});
  os::PostMessage(FindPlayerWindow(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitForPlayerLog(m_site.Folder(), 2));
}

TEST_F(WholeUpdateTest, AnEmptyListStillClosesThePlayerAndEndsInAnError) {
  standin::UpdatePackage package;
  package.version = "2.0";
  Run(package);
  EXPECT_EQ(LogLines(), (QStringList {QStringLiteral(u"开始更新..."), QStringLiteral(u"安装过程出现错误!")}));
  EXPECT_EQ(m_site.InfoValue(QStringLiteral("version")), QStringLiteral("1.0"));
  EXPECT_EQ(Finished(), 0);
}

TEST_F(WholeUpdateTest, TheRecordsVersionIsWrittenWholeUpToThirtyBytesAndNeverEmpty) {
  const QString thirty = QStringLiteral("2.0.0.0.0.0.0.0.0.0.0.0.0.0.10");
  ASSERT_EQ(thirty.size(), 30);
  m_engine.Record().SetVersion(thirty);
  ASSERT_TRUE(m_engine.WriteVersion());
  EXPECT_EQ(m_site.InfoValue(QStringLiteral("version")), thirty);
  EXPECT_EQ(m_engine.ReadVersion(), thirty.left(19));  // read back through 20 bytes

  CUpdateEngine fresh(m_prompt);
  fresh.Record().SetVersion(thirty + u'1');  // 31: not taken, the record's field stays empty
  EXPECT_FALSE(fresh.WriteVersion());
  EXPECT_EQ(m_site.InfoValue(QStringLiteral("version")), thirty);
}

TEST_F(WholeUpdateTest, AListWithAVersionTooLongToRecordEndsTheRunBeforeAnythingHappens) {
  ASSERT_TRUE(StartStandinPlayer(m_site.Folder()));
  standin::UpdatePackage package;
  package.version = "2.0.0.0.0.0.0.0.0.0.0.0.0.0.101";  // 31
  package.entries.push_back(Entry(0, "whatsnew.txt", "", "news"));
  Run(package);
  EXPECT_EQ(m_prompt.Asked(),
            QStringList {QStringLiteral(u"升级列表中的版本号无效:") + QString::fromStdString(package.version)});
  EXPECT_EQ(LogLines(), m_prompt.Asked());  // refused, with its reason; no download failed
  EXPECT_EQ(m_site.Downloads(), QStringList {QStringLiteral("Update.txt")});
  EXPECT_EQ(m_site.InfoValue(QStringLiteral("version")), QStringLiteral("1.0"));
  EXPECT_EQ(StandinPlayerLog(m_site.Folder()), QStringList {QStringLiteral("started")});  // still running
  os::PostMessage(FindPlayerWindow(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitForPlayerLog(m_site.Folder(), 2));
}

TEST_F(WholeUpdateTest, AListRefusedAtItsLastEntryLeavesTheProgramFolderAsItWas) {
  WriteFileBytes(m_site.Path(QStringLiteral("a.txt")), "old a");
  WriteFileBytes(m_site.Path(QStringLiteral("tool.bin")), "old tool");
  // Signed by the publisher, but its last record escapes: a file after the one that closes its
  // folder would land above it.
  QByteArray archive;
  {
    QTemporaryDir packed;
    ASSERT_TRUE(WriteFileBytes(packed.filePath(QStringLiteral("blue.png")), "blue"));
    ASSERT_TRUE(CFolderArchive::Pack(packed.path(), archive));
  }
  archive.append("\x01\x01\x00\x00\x00" "x" "\x01\x00\x00\x00" "1", 11);
  const std::map<std::string, std::string> before = ProgramFiles(m_site);

  standin::UpdatePackage package;
  package.version = "2.0";
  package.entries.push_back(Entry(0, "a.txt", "", "new a"));
  package.entries.push_back(Entry(0, "tool.bin", "", "new tool"));
  package.entries.push_back(Entry(2, "skin.pack", "skin", archive.toStdString()));
  Run(package);

  EXPECT_EQ(m_prompt.Asked(), QStringList {QStringLiteral(u"升级文件skin.pack的内容无效,已拒绝安装!")});
  EXPECT_EQ(LogLines().back(), QStringLiteral(u"安装过程出现错误!"));
  EXPECT_EQ(Finished(), 0);
  EXPECT_EQ(ProgramFiles(m_site), before);  // "Info.ini" with its version 1.0 included
  EXPECT_FALSE(QFileInfo::exists(m_site.Path(QStringLiteral("skin"))));
  EXPECT_EQ(m_engine.GetCurVersion(), QStringLiteral("1.0"));
}

namespace {

// An entry whose place is taken by what the program folder holds: a file where its folder goes,
// a folder where its file goes (for a file and for a folder archive).
struct BlockedPlace {
  const char* name;
  std::function<void(UpdateTestSite&)> prepare;
  standin::UpdateEntry entry;
  QString box;
};

void PrintTo(const BlockedPlace& place, std::ostream* os) { *os << place.name; }

class BlockedPlaceTest : public WholeUpdateTest, public ::testing::WithParamInterface<BlockedPlace> {};

std::string ArchiveOf(const QStringList& files) {
  QTemporaryDir packed;
  for (const QString& file : files) WriteFileBytes(packed.filePath(file), "new");
  QByteArray archive;
  EXPECT_TRUE(CFolderArchive::Pack(packed.path(), archive));
  return archive.toStdString();
}

void MakeFolder(UpdateTestSite& site, const QString& folder) {
  ASSERT_TRUE(WriteFileBytes(site.Path(folder + QStringLiteral("/kept.txt")), "kept"));
}

}  // namespace

// Known before anything moves: the entries before it stay as they were, and the version too.
TEST_P(BlockedPlaceTest, AnEntryWhosePlaceIsTakenIsRefusedBeforeTheFirstFileMoves) {
  const BlockedPlace& c = GetParam();
  WriteFileBytes(m_site.Path(QStringLiteral("a.txt")), "old a");
  c.prepare(m_site);
  const std::map<std::string, std::string> before = ProgramFiles(m_site);

  standin::UpdatePackage package;
  package.version = "2.0";
  package.entries.push_back(Entry(0, "a.txt", "", "new a"));
  package.entries.push_back(Entry(0, "b.txt", "data", "new b"));
  package.entries.push_back(c.entry);
  Run(package);

  EXPECT_EQ(m_prompt.Asked(), QStringList {c.box});
  EXPECT_EQ(LogLines().back(), QStringLiteral(u"安装过程出现错误!"));
  EXPECT_EQ(Finished(), 0);
  EXPECT_EQ(ProgramFiles(m_site), before);  // "Info.ini" with its version 1.0 included
  EXPECT_EQ(m_engine.GetCurVersion(), QStringLiteral("1.0"));
}

INSTANTIATE_TEST_SUITE_P(
    Places, BlockedPlaceTest,
    ::testing::Values(
        BlockedPlace {"FileWhereItsFolderGoes",
                      [](UpdateTestSite& site) { WriteFileBytes(site.Path(QStringLiteral("skin")), "a file"); },
                      Entry(0, "blue.png", "skin\\blue", "blue"),
                      QStringLiteral(u"升级文件blue.png无法安装:skin不是文件夹,已拒绝升级!")},
        BlockedPlace {"FolderWhereItsFileGoes",
                      [](UpdateTestSite& site) { MakeFolder(site, QStringLiteral("plugins")); },
                      Entry(0, "plugins", "", "new"),
                      QStringLiteral(u"升级文件plugins无法安装:plugins是文件夹,已拒绝升级!")},
        BlockedPlace {"FileWhereTheArchivesFolderGoes",
                      [](UpdateTestSite& site) { WriteFileBytes(site.Path(QStringLiteral("skin/layout")), "a file"); },
                      Entry(2, "skin.pack", "skin", ArchiveOf({QStringLiteral("layout/pos.xml")})),
                      QStringLiteral(u"升级文件skin.pack无法安装:skin/layout不是文件夹,已拒绝升级!")},
        BlockedPlace {"FolderWhereTheArchivesFileGoes",
                      [](UpdateTestSite& site) { MakeFolder(site, QStringLiteral("skin/blue.png")); },
                      Entry(2, "skin.pack", "skin", ArchiveOf({QStringLiteral("blue.png")})),
                      QStringLiteral(u"升级文件skin.pack无法安装:skin/blue.png是文件夹,已拒绝升级!")}),
    [](const ::testing::TestParamInfo<BlockedPlace>& info) { return std::string(info.param.name); });
