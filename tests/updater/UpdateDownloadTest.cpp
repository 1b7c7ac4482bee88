#include "UpdateTestSite.h"
#include "core/UpdateSignature.h"
#include "updater/UpdateEngine.h"
#include "updater/UpdateMessages.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <mutex>

namespace {

class UpdateDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_engine.SetNotifyWindow([this](std::uint32_t message) {
      std::lock_guard<std::mutex> hold(m_lock);
      m_messages.push_back(message);
    });
  }
  // Serves the package and brings its list in as the dialog does.
  void LoadList(const standin::UpdatePackage& package) {
    ASSERT_TRUE(m_site.Serve(package));
    m_engine.SetListUrl(m_site.ListUrl());
    ASSERT_EQ(m_engine.DownloadUpdateList(), 1);
    m_engine.Record().ClearDownload();
    m_engine.Record().ClearInstall();
    ASSERT_EQ(m_engine.ParseUpdateList(), 1);
  }
  QStringList LogLines() {
    QStringList lines;
    for (QString line = m_engine.TakeLogLine(); !line.isEmpty(); line = m_engine.TakeLogLine()) lines.append(line);
    return lines;
  }
  int Count(std::uint32_t message) {
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int>(std::count(m_messages.begin(), m_messages.end(), message));
  }
  size_t FileRequests() {
    size_t count = 0;
    for (const auto& request : m_site.Server().Requests()) count += request.path.rfind("/update/1", 0) == 0;
    return count;
  }

  UpdateTestSite m_site;
  ScriptedPrompt m_prompt;
  CUpdateEngine m_engine {m_prompt};
  std::mutex m_lock;
  std::vector<std::uint32_t> m_messages;
};

const QString kBadSignature = QStringLiteral(u"的数字签名无效!");

}  // namespace

TEST_F(UpdateDownloadTest, TheListIsTakenOnlyWithThePublishersSignature) {
  const QString list = m_site.Path(QStringLiteral("update/Update.txt"));
  for (const standin::Signature signature : {standin::Signature::Missing, standin::Signature::Wrong}) {
    WriteFileBytes(list, "old list");
    standin::UpdatePackage package;
    package.version = "2.0";
    package.listSignature = signature;
    ASSERT_TRUE(m_site.Serve(package));
    m_engine.SetListUrl(m_site.ListUrl());
    EXPECT_EQ(m_engine.DownloadUpdateList(), 0);
    ASSERT_FALSE(m_prompt.Asked().isEmpty());
    EXPECT_EQ(m_prompt.Asked().back(), QStringLiteral(u"文件Update.txt的数字签名无效!"));
    EXPECT_EQ(ReadFileBytes(list), QByteArray("old list"));
    EXPECT_EQ(m_site.Downloads(), QStringList {QStringLiteral("Update.txt")});  // no temporary file left
  }
  // A list is signed as a list: its bytes signed bare, as any other file once was, are refused.
  standin::UpdatePackage package;
  package.version = "2.0";
  ASSERT_TRUE(m_site.Serve(package));
  EXPECT_EQ(m_engine.DownloadUpdateList(), 1);
  const QByteArray listBytes = ReadFileBytes(list);
  EXPECT_TRUE(listBytes.startsWith("[update]"));
  WriteFileBytes(list, "old list");
  m_site.Server().SetFile("/update/Update.txt.sig",
                          SignUpdateStatement(listBytes, QByteArray::fromStdString(m_site.SecretKey())).toStdString());
  EXPECT_EQ(m_engine.DownloadUpdateList(), 0);
  EXPECT_EQ(ReadFileBytes(list), QByteArray("old list"));
}

TEST_F(UpdateDownloadTest, WithoutAPublisherKeyNothingIsFetched) {
  WriteFileBytes(m_site.Path(QStringLiteral("Info.ini")), "[info]\r\nversion=1.0\r\n");
  ScriptedPrompt prompt;
  CUpdateEngine engine(prompt);
  standin::UpdatePackage package;
  ASSERT_TRUE(m_site.Serve(package));
  engine.SetListUrl(m_site.ListUrl());
  EXPECT_EQ(engine.DownloadUpdateList(), 0);
  EXPECT_EQ(prompt.Asked(), QStringList {QStringLiteral(u"无法校验升级文件:未设置发布者公钥!")});
  EXPECT_TRUE(m_site.Server().Requests().empty());
}

TEST_F(UpdateDownloadTest, FailuresShowTheirBoxAndLeaveNoFile) {
  m_site.Server().SetFile("/f", "body");
  m_site.Server().SetFile("/f.sig", std::string(64, 'x'));
  const std::string base = m_site.Server().BaseUrl();
  const struct {
    const char* name;
    std::string url;
    standin::Fault fault;
    QString box;
  } cases[] = {
      {"empty address", "", {}, QStringLiteral(u"无法解析URL链接!")},
      {"nobody listening", "http://127.0.0.1:1/f", {}, QStringLiteral(u"无法创建连接")},
      {"status 404", base + "/missing", {}, QStringLiteral("Failed to retrieve a HTTP 200 status!")},
      {"status 401", base + "/f", standin::Fault::Status(401), QStringLiteral("Failed to retrieve a HTTP 200 status!")},
      {"status 407", base + "/f", standin::Fault::Status(407), QStringLiteral("Failed to retrieve a HTTP 200 status!")},
      {"body broke off", base + "/f", standin::Fault::Announced(100), QString()},
  };
  const QString target = m_site.Path(QStringLiteral("update/f.1"));
  for (const auto& c : cases) {
    m_site.Server().SetFault("/f", c.fault);
    const int asked = static_cast<int>(m_prompt.Asked().size());
    EXPECT_EQ(m_engine.HttpDownload(QString::fromStdString(c.url), target, false, nullptr), 0) << c.name;
    const QStringList boxes = m_prompt.Asked().mid(asked);
    EXPECT_EQ(boxes, c.box.isEmpty() ? QStringList() : QStringList {c.box}) << c.name;
    EXPECT_TRUE(m_site.Downloads().isEmpty()) << c.name;
  }
  // Without the downloads' folder nothing can be written.
  m_site.Server().ClearFaults();
  QDir(m_site.Path(QStringLiteral("update"))).removeRecursively();
  EXPECT_EQ(m_engine.HttpDownload(QString::fromStdString(base + "/f"), target, false, nullptr), 0);
  EXPECT_EQ(m_prompt.Asked().back(), QStringLiteral(u"无法创建文件!"));
}

// An entry the server does not have is one that could not be downloaded, whatever the length of
// the page that says so.
TEST_F(UpdateDownloadTest, AnEntryTheServerLacksCouldNotBeRetrieved) {
  standin::UpdatePackage package;
  package.entries.push_back(Entry(0, "a.txt", "", "ab"));
  LoadList(package);
  m_site.Server().SetFault("/update/1/a.txt", standin::Fault::Status(404));
  EXPECT_EQ(m_engine.DownloadAll(), 0);
  EXPECT_EQ(m_prompt.Asked(), QStringList {QStringLiteral("Failed to retrieve a HTTP 200 status!")});
  EXPECT_EQ(LogLines().back(), QStringLiteral(u"文件下载失败,请稍后重试!"));
  EXPECT_EQ(m_site.Downloads(), QStringList {QStringLiteral("Update.txt")});
}

TEST_F(UpdateDownloadTest, TheServersContentDescriptionIsNeverShown) {
  standin::UpdatePackage package;
  package.entries.push_back(Entry(0, "a.txt", "", "text"));
  LoadList(package);
  const std::string path = "/update/1/a.txt";
  standin::Reply reply = standin::Reply::Make(200, "text", "text/plain");
  reply.headers.emplace_back("Content-Description", "note from the server");
  m_site.Server().AddEndpoint(path, [reply](const standin::RecordedRequest&) { return reply; });
  EXPECT_EQ(m_engine.DownloadAll(), 1);
  EXPECT_TRUE(m_prompt.Asked().isEmpty()) << qPrintable(m_prompt.Asked().join(u'|'));
  EXPECT_EQ(ReadFileBytes(m_site.Path(QStringLiteral("update/a.txt.1"))), QByteArray("text"));
}

TEST_F(UpdateDownloadTest, EntriesArriveUnderNumberedNamesWithProgress) {
  standin::UpdatePackage package;
  package.version = "2.0";
  package.entries.push_back(Entry(0, "same.txt", "", std::string(3000, 'a')));
  package.entries.push_back(Entry(3, "gone.txt", "", ""));
  package.entries.back().listedSize = 500;  // counted without a download
  package.entries.push_back(Entry(0, "same.txt", "skin", std::string(2500, 'b')));
  package.entries.back().listedSize = 3500;  // a bound: the file may be shorter
  LoadList(package);
  EXPECT_EQ(m_engine.TotalBytes(), 3000u + 500u + 3500u);

  ASSERT_EQ(m_engine.DownloadAll(), 1);
  EXPECT_EQ(m_site.Downloads(), (QStringList {QStringLiteral("Update.txt"), QStringLiteral("same.txt.1"),
                                               QStringLiteral("same.txt.3")}));
  EXPECT_EQ(ReadFileBytes(m_site.Path(QStringLiteral("update/same.txt.1"))), QByteArray(3000, 'a'));
  EXPECT_EQ(ReadFileBytes(m_site.Path(QStringLiteral("update/same.txt.3"))), QByteArray(2500, 'b'));
  EXPECT_EQ(m_engine.DoneBytes(), 3000u + 500u + 2500u);
  EXPECT_EQ(m_engine.FileBytes(), 2500u);
  EXPECT_EQ(m_engine.FileSize(), 3500u);
  EXPECT_GE(Count(WM_UPDATE_PROGRESS), 6);  // pieces of at most 1024 bytes
  EXPECT_EQ(LogLines(), (QStringList {QStringLiteral(u"开始下载文件same.txt..."), QStringLiteral(u"下载完成!"),
                                      QStringLiteral(u"开始下载文件same.txt..."), QStringLiteral(u"下载完成!")}));
  EXPECT_EQ(Count(WM_UPDATE_LOG), 4);

  // The record: version, all downloaded, the last entry started (3) with its bytes.
  QByteArray expected("2.0");
  expected.append(27, '\0');
  expected.append("\x01" "\x03\x00\x00\x00" "\xc4\x09\x00\x00" "\x00" "\x00\x00\x00\x00", 14);
  EXPECT_EQ(ReadFileBytes(m_site.Path(QStringLiteral("Update.log"))), expected);
}

TEST_F(UpdateDownloadTest, AnEntryWithoutAValidSignatureEndsTheRun) {
  for (const standin::Signature signature : {standin::Signature::Missing, standin::Signature::Wrong}) {
    QDir(m_site.Path(QStringLiteral("update"))).removeRecursively();
    QDir().mkpath(m_site.Path(QStringLiteral("update")));
    standin::UpdatePackage package;
    package.entries.push_back(Entry(0, "a.txt", "", "first"));
    package.entries.push_back(Entry(0, "b.txt", "", "second"));
    package.entries.back().signature = signature;
    package.entries.push_back(Entry(0, "c.txt", "", "third"));
    LoadList(package);
    EXPECT_EQ(m_engine.DownloadAll(), 0);
    EXPECT_EQ(LogLines().back(), QStringLiteral(u"文件下载失败,请稍后重试!"));
    // The file's name from the signed list, never the address an unsigned reply led to.
    EXPECT_EQ(m_prompt.Asked().back(), QStringLiteral(u"文件b.txt的数字签名无效!"));
    EXPECT_EQ(m_site.Downloads(), (QStringList {QStringLiteral("Update.txt"), QStringLiteral("a.txt.1")}));
  }
}

TEST_F(UpdateDownloadTest, AnEntryLongerThanItsSignedSizeIsStoppedThereAndRefused) {
  const struct {
    const char* name;
    standin::Fault fault;
  } cases[] = {{"its length announced", {}}, {"chunked, without a length", standin::Fault::Chunked()}};
  for (const auto& c : cases) {
    QDir(m_site.Path(QStringLiteral("update"))).removeRecursively();
    QDir().mkpath(m_site.Path(QStringLiteral("update")));
    standin::UpdatePackage package;
    package.entries.push_back(Entry(0, "big.bin", "", std::string(400000, 'b')));
    package.entries.back().listedSize = 5;
    LoadList(package);
    m_site.Server().SetFault("/update/1/big.bin", c.fault);
    EXPECT_EQ(m_engine.DownloadAll(), 0) << c.name;
    ASSERT_FALSE(m_prompt.Asked().isEmpty()) << c.name;
    EXPECT_EQ(m_prompt.Asked().back(), QStringLiteral(u"文件过大,已拒绝下载!")) << c.name;
    EXPECT_LE(m_engine.FileBytes(), 5u) << c.name;
    EXPECT_EQ(m_site.Downloads(), QStringList {QStringLiteral("Update.txt")}) << c.name;
  }
}

TEST_F(UpdateDownloadTest, PlacesOutsideTheProgramFolderAreRefusedBeforeAnyDownload) {
  const struct {
    const char* name;
    const char* folder;
  } cases[] = {{"../x", ""}, {"x", "..\\.."}, {"/etc/x", ""}, {"x", "/tmp"}, {"x", "c:\\windows"},
               {"a\\x", ""}, {"", ""}};
  for (const auto& c : cases) {
    standin::UpdatePackage package;
    package.entries.push_back(Entry(0, "fine.txt", "", "ok"));
    package.entries.push_back(Entry(3, c.name, c.folder, ""));
    LoadList(package);
    m_site.Server().ClearRequests();
    EXPECT_EQ(m_engine.DownloadAll(), 0) << c.name << " in " << c.folder;
    EXPECT_EQ(FileRequests(), 0u) << c.name << " in " << c.folder;
    EXPECT_EQ(m_site.Downloads(), QStringList {QStringLiteral("Update.txt")});
    // Refused, not failed: the reason, never a download that failed.
    EXPECT_EQ(LogLines(), QStringList {m_prompt.Asked().back()}) << c.name;
    EXPECT_TRUE(m_prompt.Asked().back().startsWith(QStringLiteral(u"升级列表中的文件路径无效:"))) << c.name;
  }
}

TEST_F(UpdateDownloadTest, AStopRequestEndsTheDownloadsAndIsNotLost) {
  standin::UpdatePackage package;
  package.entries.push_back(Entry(0, "slow.bin", "", std::string(5000, 's')));
  LoadList(package);
  m_site.Server().SetFault("/update/1/slow.bin", standin::Fault::Delay(60000));
  ASSERT_EQ(m_engine.StartWorker(), 1);
  ASSERT_TRUE(m_site.Server().WaitForRequests(3, std::chrono::seconds(20)));  // list, its signature, the file
  m_engine.Stop();
  ASSERT_TRUE(m_engine.WaitForWorker(0));
  EXPECT_EQ(m_site.Downloads(), QStringList {QStringLiteral("Update.txt")});
  EXPECT_EQ(Count(WM_UPDATE_FINISHED), 0);

  // A stop that came before a download is still in force when it would start.
  m_site.Server().ClearFaults();
  m_site.Server().ClearRequests();
  EXPECT_EQ(m_engine.HttpDownload(QString::fromStdString(m_site.Server().BaseUrl() + "/update/1/slow.bin"),
                                  m_site.Path(QStringLiteral("update/slow.bin.1")), true, nullptr),
            0);
  EXPECT_TRUE(m_site.Server().Requests().empty());
}

TEST_F(UpdateDownloadTest, AFileSignedForAnotherPlaceOrVersionIsRefused) {
  const QByteArray bytes("first");
  const QByteArray secret = QByteArray::fromStdString(m_site.SecretKey());
  const auto entry = [&](const char* version, const char* folder, const char* name, const QByteArray& file) {
    return UpdateEntryStatement(QString::fromLatin1(version), QString::fromLatin1(folder), QString::fromLatin1(name),
                                UpdateDigest(file));
  };
  const struct {
    const char* name;
    QByteArray served;     // what the entry's address serves
    QByteArray statement;  // what the signature served beside it covers
    int result;
  } cases[] = {
      {"signed for this entry", bytes, entry("2.0", "skin", "a.txt", bytes), 1},
      {"another entry's file and signature", "other", entry("2.0", "skin", "b.txt", "other"), 0},
      {"signed for another folder", bytes, entry("2.0", "", "a.txt", bytes), 0},
      {"signed for an older version", bytes, entry("1.5", "skin", "a.txt", bytes), 0},
      {"signed for other bytes", bytes, entry("2.0", "skin", "a.txt", "other"), 0},
      {"the bytes signed bare", bytes, bytes, 0},
      {"signed as a list", bytes, UpdateListStatement(UpdateDigest(bytes)), 0},
  };
  for (const auto& c : cases) {
    QDir(m_site.Path(QStringLiteral("update"))).removeRecursively();
    QDir().mkpath(m_site.Path(QStringLiteral("update")));
    standin::UpdatePackage package;
    package.entries.push_back(Entry(0, "a.txt", "skin", bytes.toStdString()));
    package.entries.push_back(Entry(0, "b.txt", "skin", "other"));
    LoadList(package);
    m_site.Server().SetFile("/update/1/a.txt", c.served.toStdString());
    m_site.Server().SetFile("/update/1/a.txt.sig", SignUpdateStatement(c.statement, secret).toStdString());
    const int asked = static_cast<int>(m_prompt.Asked().size());
    EXPECT_EQ(m_engine.DownloadAll(), c.result) << c.name;
    EXPECT_EQ(m_site.Downloads().contains(QStringLiteral("a.txt.1")), c.result == 1) << c.name;
    if (c.result == 0) {
      ASSERT_EQ(m_prompt.Asked().size(), asked + 1) << c.name;
      EXPECT_TRUE(m_prompt.Asked().back().endsWith(kBadSignature)) << c.name;
    }
  }
}

TEST_F(UpdateDownloadTest, ListsWhoseVersionMayNotBeInstalledAreRefusedBeforeAnyDownload) {
  const std::string thirtyOne = "2.0.0.0.0.0.0.0.0.0.0.0.0.0.101";
  ASSERT_EQ(thirtyOne.size(), 31u);
  const struct {
    std::string version;
    QString box;
  } cases[] = {
      {"1.0", QStringLiteral(u"升级列表的版本1.0不比当前版本1.0新,已拒绝升级!")},
      {"1.0.0", QStringLiteral(u"升级列表的版本1.0.0不比当前版本1.0新,已拒绝升级!")},
      {"0.9.9", QStringLiteral(u"升级列表的版本0.9.9不比当前版本1.0新,已拒绝升级!")},
      {thirtyOne, QStringLiteral(u"升级列表中的版本号无效:") + QString::fromStdString(thirtyOne)},
      {"2.0.0.0.0.0.0.0.0.10", QStringLiteral(u"升级列表中的版本号无效:2.0.0.0.0.0.0.0.0.10")},  // 20
      {"2.0 beta", QStringLiteral(u"升级列表中的版本号无效:2.0 beta")},
      {"", QStringLiteral(u"升级列表中的版本号无效:")},
  };
  for (const auto& c : cases) {
    standin::UpdatePackage package;
    package.version = c.version;
    package.entries.push_back(Entry(0, "a.txt", "", "text"));
    LoadList(package);
    m_site.Server().ClearRequests();
    EXPECT_EQ(m_engine.DownloadAll(), 0) << c.version;
    EXPECT_EQ(FileRequests(), 0u) << c.version;
    EXPECT_EQ(m_prompt.Asked().back(), c.box) << c.version;
    EXPECT_EQ(LogLines(), QStringList {c.box}) << c.version;
  }
  // Nineteen bytes, and newer by one number: taken.
  standin::UpdatePackage package;
  package.version = "1.0.0.0.0.0.0.0.0.1";
  package.entries.push_back(Entry(0, "a.txt", "", "text"));
  LoadList(package);
  EXPECT_EQ(m_engine.DownloadAll(), 1);
}

TEST_F(UpdateDownloadTest, ASignatureLiesOnTheAddresssPathBeforeItsQuery) {
  standin::UpdatePackage package;
  package.entries.push_back(Entry(0, "a.txt", "", "text"));
  package.entries.back().query = "?rev=2";
  LoadList(package);
  m_site.Server().ClearRequests();
  EXPECT_EQ(m_engine.DownloadAll(), 1) << qPrintable(m_prompt.Asked().join(u'|'));
  std::vector<std::string> targets;
  for (const auto& request : m_site.Server().Requests()) targets.push_back(request.target);
  EXPECT_EQ(targets, (std::vector<std::string> {"/update/1/a.txt?rev=2", "/update/1/a.txt.sig?rev=2"}));
}
