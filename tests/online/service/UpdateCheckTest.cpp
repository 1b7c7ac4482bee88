#include "TaskTestEnv.h"

#include "UpdatePackage.h"
#include "core/UpdateSignature.h"

#include "online/service/CVTServiceClient.h"
#include "online/service/ServiceErrors.h"
#include "online/service/ServiceThreads.h"
#include "online/service/UpdateCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <chrono>

namespace {

using FieldList = std::vector<std::pair<std::string, std::string>>;

class UpdateCheckTest : public TaskTest {
 protected:
  // Every test starts as version 1.0 with no remembered version or address, so what the
  // configuration holds afterwards comes from the test or the check it ran. A gate of -1 does not
  // hold the launch back, and appearance style 0 makes the main view the owner of the automatic
  // check's box.
  void SetUp() override {
    TaskTest::SetUp();
    CVTConf& conf = *CVTConf::GetInstance();
    conf.m_strVersion = QStringLiteral("1.0");
    conf.m_strUpdateUrl = MethodUrl();
    conf.m_strLastVersion.clear();
    conf.m_strUpdateAddress.clear();
    conf.m_nUpdateGate = -1;
    conf.m_nAppearanceStyle = 0;
  }

  // An updater that writes its argument count, its first argument and its working folder.
  void InstallUpdater() {
    // The record goes beside the script, whose folder is taken from $0, so the working folder can
    // be recorded independently. It is written under a temporary name and then renamed:
    // WaitForLaunch polls for the final name and must not read a half-written file.
    const QString script = QStringLiteral(
        "#!/bin/sh\n"
        "out=\"$(dirname \"$0\")/launched\"\n"
        "{ echo \"$#\"; echo \"$1\"; pwd; } > \"$out.tmp\" && mv \"$out.tmp\" \"$out.txt\"\n");
    ASSERT_TRUE(WriteFileBytes(UpdaterPath(), script.toUtf8()));
    // A file just written has no execute permission, and without it the script could not be
    // started.
    QFile::setPermissions(UpdaterPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QString LaunchRecord() const { return m_home.Path() + QStringLiteral("launched.txt"); }
  // What the updater wrote: argument count, first argument, working folder; empty when it did
  // not run within a generous wait.
  QStringList WaitForLaunch() const {
    // The steady clock keeps the wait at 30 seconds even if the system time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!QFile::exists(LaunchRecord()) && std::chrono::steady_clock::now() < deadline) QThread::msleep(20);
    // Skipping empty parts drops the piece after the last newline, so a full record gives exactly
    // three entries. An empty first argument would be dropped as well and leave two, which the
    // callers' size check catches.
    return QString::fromUtf8(ReadFileBytes(LaunchRecord())).split(u'\n', Qt::SkipEmptyParts);
  }

  void ReplyToUpdate(const std::string& children) {
    m_server.SetMethodReply(
        "update", standin::Reply::Xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<o>" + children + "</o>"));
  }
  std::string ListAddress() const { return m_server.BaseUrl() + "/update/Update.txt"; }
  // The installation's "Info.ini" names the key of a publisher made for the test.
  void UsePublisherKey() {
    // The key pair is made on the first call and kept for the rest of the test, so the rows of a
    // table share one publisher. "Info.ini" is written on every call, because an earlier row may
    // have replaced it with one that names no key.
    if (m_secretKey.empty()) {
      QByteArray publicKey, secretKey;
      ASSERT_TRUE(MakeUpdateKeyPair(publicKey, secretKey));
      m_publicKey = publicKey;
      m_secretKey = secretKey.toStdString();
    }
    ASSERT_TRUE(WriteFileBytes(m_home.Path() + QStringLiteral("Info.ini"),
                               "[info]\r\nversion=1.0\r\nUpdateKey=" + m_publicKey.toHex() + "\r\n"));
  }
  QByteArray m_publicKey;
  std::string m_secretKey;
  // Serves the package's list (with the installation naming the publisher's key or none) and
  // a reply that names `address` with the ValidType `kind`.
  void OfferList(bool key, const standin::UpdatePackage& package, const std::string& address, const char* kind) {
    UsePublisherKey();  // the publisher signs, whether the installation knows the key or not
    if (!key) {
      // The list stays correctly signed; only the installation's means of checking it is taken
      // away.
      ASSERT_TRUE(WriteFileBytes(m_home.Path() + QStringLiteral("Info.ini"), "[info]\r\nversion=1.0\r\n"));
    }
    // ServeUpdate sets an "update" reply of its own, so the reply with this row's address and kind
    // has to be set after it.
    ASSERT_TRUE(standin::ServeUpdate(m_server, package, m_secretKey));
    ReplyToUpdate("<result>1</result><Address>" + address + "</Address><LastVersion>2.0</LastVersion><ValidType>" +
                  kind + "</ValidType>");
  }

  // Copies the boxes under the report's lock, since a check started through StartUpdateTask shows
  // them from another thread.
  std::vector<RecordingTaskReport::Box> Boxes() {
    std::lock_guard<std::mutex> hold(m_tasks->lock);
    return m_tasks->boxes;
  }
};

}  // namespace

TEST_F(UpdateCheckTest, OfferedUpdateAsksOnceAndLaunchesTheUpdaterOnYes) {
  InstallUpdater();
  UsePublisherKey();
  standin::UpdatePackage package;
  package.version = "2.0";
  ASSERT_TRUE(standin::ServeUpdate(m_server, package, m_secretKey));
  ReplyToUpdate("<result>1</result><Address>{base}/update/Update.txt</Address><LastVersion>2.0</LastVersion>"
                "<ValidType>2</ValidType>");
  // Queued before the task starts, as the box may come up at once on the task's thread.
  m_tasks->Answer({kBoxYes});
  ASSERT_TRUE(StartUpdateTask(service_task::kAutoUpdateCheck));
  // After the join the request and the box are complete. The updater is a process of its own that
  // the join does not cover, which is why its record is waited for separately below.
  CVTServiceThreads::JoinAll();

  const auto requests = m_server.RequestsFor("update");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(DeclaredEncoding(requests[0]), "UTF-8");
  EXPECT_EQ(Fields(requests[0]), (FieldList {{"method", "update"}, {"ver", "1.0"}}));
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, TaskBoxOwner::MainView);
  EXPECT_EQ(boxes[0].text, QStringLiteral("发现程序新版本，立即进行升级吗？"));
  EXPECT_EQ(boxes[0].caption, QStringLiteral("提示"));
  EXPECT_EQ(boxes[0].buttons, TaskBoxButtons::YesNo);

  const QStringList launch = WaitForLaunch();
  ASSERT_EQ(launch.size(), 3);
  EXPECT_EQ(launch[0], QStringLiteral("1"));
  // Version and address travel in one argument separated by bars, so the count above is 1 and not
  // 3.
  EXPECT_EQ(launch[1], QStringLiteral("sonvup|2.0|") + QString::fromStdString(ListAddress()));
  // Both paths are made canonical because pwd prints no trailing slash, while m_home.Path() ends
  // in one, and a temporary folder may be reached through a symbolic link.
  EXPECT_EQ(QFileInfo(launch[2]).canonicalFilePath(), QFileInfo(m_home.Path()).canonicalFilePath());
}

TEST_F(UpdateCheckTest, RequiredUpdateRefusedEndsTheProgram) {
  InstallUpdater();
  UsePublisherKey();
  standin::UpdatePackage package;
  package.version = "2.0";
  package.required = true;
  ASSERT_TRUE(standin::ServeUpdate(m_server, package, m_secretKey));
  // With style 1 the question belongs to the picture view instead of the main view.
  CVTConf::GetInstance()->m_nAppearanceStyle = 1;
  ReplyToUpdate("<result>1</result><Address>{base}/update/Update.txt</Address><LastVersion>2.0</LastVersion>"
                "<ValidType>3</ValidType>");
  m_tasks->Answer({kBoxNo});
  EXPECT_EQ(CVTServiceClient::CheckUpdateAuto(), kServiceHandled);

  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, TaskBoxOwner::PictureView);
  EXPECT_EQ(boxes[0].text, QStringLiteral("发现新版本，程序必须升级后方可正常使用，立即进行升级吗？"));
  // Refusing a required update asks for the end of the program with code 0. The report only
  // records the call, so the test goes on running.
  EXPECT_EQ(m_tasks->exitCodes, std::vector<int> {0});
  EXPECT_FALSE(QFile::exists(LaunchRecord()));
  // The offered version and address are remembered although the user said no.
  EXPECT_EQ(CVTConf::GetInstance()->m_strLastVersion, QStringLiteral("2.0"));
  EXPECT_EQ(CVTConf::GetInstance()->m_strUpdateAddress, QString::fromStdString(ListAddress()));

  // A box that could not be shown is no refusal.
  EXPECT_EQ(CVTServiceClient::CheckUpdateAuto(), kServiceHandled);
  // The only scripted answer is used up, so the second question gets kBoxNotShown. The one exit
  // code is still that of the first check.
  EXPECT_EQ(m_tasks->exitCodes.size(), 1u);
}

// Each row changes one thing that decides whether the automatic check asks. Rows without a
// question must stay fully silent: no box and no exit, though the check still returns
// kServiceHandled.
TEST_F(UpdateCheckTest, OnlyThePublishersNewerListIsOfferedAndOnlyItsMarkMakesItRequired) {
  const QString kRequired = QStringLiteral("发现新版本，程序必须升级后方可正常使用，立即进行升级吗？");
  const QString kOffered = QStringLiteral("发现程序新版本，立即进行升级吗？");
  const struct {
    const char* name;
    bool key;  // the installation names the publisher's key
    std::string version;
    bool marked;  // the signed list says required
    standin::Signature listSignature;
    std::string address;
    QString asked;  // the question, or none
    bool ends;
  } cases[] = {
      {"the publisher's newer list, marked", true, "2.0", true, standin::Signature::Valid, "{base}/update/Update.txt",
       kRequired, true},
      {"the publisher's newer list, unmarked", true, "2.0", false, standin::Signature::Valid,
       "{base}/update/Update.txt", kOffered, false},
      {"no key installed", false, "2.0", true, standin::Signature::Valid, "{base}/update/Update.txt", {}, false},
      {"a forged signature", true, "2.0", true, standin::Signature::Wrong, "{base}/update/Update.txt", {}, false},
      {"no signature", true, "2.0", true, standin::Signature::Missing, "{base}/update/Update.txt", {}, false},
      {"the installed version again", true, "1.0", true, standin::Signature::Valid, "{base}/update/Update.txt", {},
       false},
      {"no list there", true, "2.0", true, standin::Signature::Valid, "{base}/nothing/Update.txt", {}, false},
      {"no server there", true, "2.0", true, standin::Signature::Valid, "http://127.0.0.1:1/update/Update.txt", {},
       false},
  };
  for (const auto& c : cases) {
    standin::UpdatePackage package;
    package.version = c.version;
    package.required = c.marked;
    package.listSignature = c.listSignature;
    // The reply says ValidType 3 in every row. The unmarked row therefore shows that the reply
    // alone cannot make an update required: it gets the ordinary question, and answering no does
    // not end the program.
    OfferList(c.key, package, c.address, "3");
    m_tasks->exitCodes.clear();
    m_tasks->boxes.clear();
    // The fetches are counted for each row, so requests of earlier rows must not remain.
    m_server.ClearRequests();
    // Rows that ask nothing leave their answer unused. As every row queues the same kBoxNo, a
    // leftover cannot alter a later row.
    m_tasks->Answer({kBoxNo});
    EXPECT_EQ(CVTServiceClient::CheckUpdateAuto(), kServiceHandled) << c.name;
    EXPECT_EQ(m_tasks->exitCodes, c.ends ? std::vector<int> {0} : std::vector<int> {}) << c.name;
    const auto boxes = Boxes();
    EXPECT_EQ(boxes.size(), c.asked.isEmpty() ? 0u : 1u) << c.name;
    if (!boxes.empty()) {
      EXPECT_EQ(boxes[0].text, c.asked) << c.name;
    }
    // The list was fetched once, before the question; nothing after the answer.
    size_t listFetches = 0;
    // Each comparison adds 0 or 1, so the sum is the number of requests for the list.
    for (const auto& request : m_server.Requests()) listFetches += request.path == "/update/Update.txt";
    // One fetch is expected only with a key installed and an address under the served folder.
    // Without a key the list is not even requested, a forged or unsigned list is fetched once and
    // then dropped, and the "{base}/nothing" row asks for a different path.
    EXPECT_EQ(listFetches, c.key && c.address.find("{base}/update") == 0 ? 1u : 0u) << c.name;
  }
}

// The installed version equals the list's, 1.0.1, so neither check may offer it whatever the
// reply's kind says. The automatic check stays silent, while the manual one tells the user that
// the program is up to date.
TEST_F(UpdateCheckTest, AnUpdateAlreadyInstalledIsNoLongerOffered) {
  InstallUpdater();
  UsePublisherKey();
  CVTConf::GetInstance()->m_strVersion = QStringLiteral("1.0.1");
  standin::UpdatePackage package;
  package.version = "1.0.1";
  ASSERT_TRUE(standin::ServeUpdate(m_server, package, m_secretKey));  // its reply still says ValidType 2
  // A yes is queued so that a question asked by mistake would go on to the updater instead of
  // ending at the box.
  m_tasks->Answer({kBoxYes});
  EXPECT_EQ(CVTServiceClient::CheckUpdateAuto(), kServiceHandled);
  EXPECT_TRUE(Boxes().empty());
  m_tasks->Answer({kBoxYes});
  EXPECT_EQ(CVTServiceClient::CheckUpdateManual(), kServiceHandled);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("您的程序目前是最新版本，无需进行升级."));
  EXPECT_FALSE(QFile::exists(LaunchRecord()));
}

// The manual check reports the reason in a single box and returns 0, where the automatic check
// keeps silent and returns kServiceHandled for the same kinds of failure. The version "2.0 beta"
// comes in a validly signed list, so it is turned down for its form and not for its signature.
TEST_F(UpdateCheckTest, AManualCheckSaysWhyAListIsNotOffered) {
  InstallUpdater();
  const struct {
    const char* name;
    bool key;
    standin::Signature listSignature;
    std::string version;
    std::string address;
    const char* box;
  } cases[] = {
      {"no key installed", false, standin::Signature::Valid, "2.0", "{base}/update/Update.txt",
       "无法校验升级文件:未设置发布者公钥!"},
      {"a forged signature", true, standin::Signature::Wrong, "2.0", "{base}/update/Update.txt",
       "文件Update.txt的数字签名无效!"},
      {"a version the updater refuses", true, standin::Signature::Valid, "2.0 beta", "{base}/update/Update.txt",
       "升级列表中的版本号无效:2.0 beta"},
      {"no server there", true, standin::Signature::Valid, "2.0", "http://127.0.0.1:1/update/Update.txt",
       "连接升级服务器失败，如果网络连接正常，请您可以重试一次！"},
  };
  for (const auto& c : cases) {
    standin::UpdatePackage package;
    package.version = c.version;
    package.listSignature = c.listSignature;
    OfferList(c.key, package, c.address, "2");
    m_tasks->boxes.clear();
    m_tasks->Answer({kBoxYes});
    EXPECT_EQ(CVTServiceClient::CheckUpdateManual(), 0) << c.name;
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.box)) << c.name;
  }
  EXPECT_FALSE(QFile::exists(LaunchRecord()));
}

// No key or list is set up here: the reply alone settles that nothing is newer. The box belongs to
// the controller and has only an OK button, unlike the questions.
TEST_F(UpdateCheckTest, ManualCheckSaysWhenTheProgramIsUpToDate) {
  InstallUpdater();
  // The stand-in's own reply says ValidType 1.
  EXPECT_EQ(CVTServiceClient::CheckUpdateManual(), kServiceHandled);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, TaskBoxOwner::Controller);
  EXPECT_EQ(boxes[0].text, QStringLiteral("您的程序目前是最新版本，无需进行升级."));
  EXPECT_EQ(boxes[0].buttons, TaskBoxButtons::Ok);
  EXPECT_FALSE(QFile::exists(LaunchRecord()));
}

TEST_F(UpdateCheckTest, ManualCheckAsksAndTakesTheAddressOnlyOnYes) {
  InstallUpdater();
  UsePublisherKey();
  standin::UpdatePackage package;
  package.version = "2.0";
  ASSERT_TRUE(standin::ServeUpdate(m_server, package, m_secretKey));
  // The reply below has no Address element, so the check has to use the address remembered in the
  // configuration. The launch argument at the end shows that it did.
  CVTConf::GetInstance()->m_strUpdateAddress = QString::fromStdString(ListAddress());
  ReplyToUpdate("<result>1</result><LastVersion>2.0</LastVersion><ValidType>2</ValidType>");
  m_tasks->Answer({kBoxNo});
  // A refusal makes the manual check return 0; the same offer accepted returns kServiceHandled.
  EXPECT_EQ(CVTServiceClient::CheckUpdateManual(), 0);

  m_tasks->Answer({kBoxYes});
  EXPECT_EQ(CVTServiceClient::CheckUpdateManual(), kServiceHandled);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, QStringLiteral("您当前的版本是1.0，将为您升级到版本2.0,继续吗？"));
  EXPECT_EQ(boxes[1].caption, QStringLiteral("询问"));
  EXPECT_EQ(boxes[1].buttons, TaskBoxButtons::YesNo);
  const QStringList launch = WaitForLaunch();
  ASSERT_EQ(launch.size(), 3);
  EXPECT_EQ(launch[1], QStringLiteral("sonvup|2.0|") + QString::fromStdString(ListAddress()));
}

// The Address element is present but empty, and SetUp has cleared the remembered one, so there is
// nowhere to fetch a list from. The check says so in place of the question, and the queued yes
// starts nothing.
TEST_F(UpdateCheckTest, AnEmptyAddressIsReportedAndNothingOffered) {
  InstallUpdater();
  ReplyToUpdate("<result>1</result><Address></Address><LastVersion>2.0</LastVersion><ValidType>2</ValidType>");
  m_tasks->Answer({kBoxYes});
  EXPECT_EQ(CVTServiceClient::CheckUpdateManual(), 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("获取升级包地址失败！"));
  EXPECT_FALSE(QFile::exists(LaunchRecord()));
}

// Each row runs both checks on the same reply, so a box or a report is expected twice or not at
// all. An unusable result value is shown to the user, an unparsable document goes to the service
// report, and the other rows pass without either; a document without a root is set apart by the
// result -1.
TEST_F(UpdateCheckTest, RepliesThatAreRefused) {
  struct Case {
    const char* name;
    std::string children;
    standin::Fault fault;
    int autoResult;
    int manualResult;
    const char* box;  // shown by both checks, or nullptr
    bool reported;    // kServiceReplyUnreadable
  };
  const Case cases[] = {
      {"result not 1", "<result>0</result><ValidType>2</ValidType>", {}, 0, 0, "服务器升级接口失效！", false},
      {"empty result", "<result/><ValidType>2</ValidType>", {}, 0, 0, "服务器升级接口失效！", false},
      {"empty version", "<result>1</result><LastVersion/><ValidType>2</ValidType>", {}, 0, 0, nullptr, false},
      {"empty kind", "<result>1</result><LastVersion>2.0</LastVersion><ValidType/>", {}, 0, 0, nullptr, false},
      {"request failed", "<result>1</result>", standin::Fault::Status(500), 0, 0, nullptr, false},
      {"empty reply", "<result>1</result>", standin::Fault::Empty(), 0, 0, nullptr, false},
      {"not parsable", "<result>1</result>", standin::Fault::Malformed(), 0, 0, nullptr, true},
      {"no root", "<result>1</result>", standin::Fault::NoRoot(), -1, -1, nullptr, false},
  };
  for (const Case& c : cases) {
    ReplyToUpdate(c.children);
    // Set anew for each row; a row with a default fault takes away the one before it.
    m_server.SetFault("update", c.fault);
    m_tasks->Answer({kBoxYes, kBoxYes});
    EXPECT_EQ(CVTServiceClient::CheckUpdateAuto(), c.autoResult) << c.name;
    EXPECT_EQ(CVTServiceClient::CheckUpdateManual(), c.manualResult) << c.name;
    const auto boxes = Boxes();
    m_tasks->boxes.clear();
    EXPECT_EQ(boxes.size(), c.box ? 2u : 0u) << c.name;
    for (const auto& box : boxes) EXPECT_EQ(box.text, QString::fromUtf8(c.box)) << c.name;
    // Taken() has to empty the store as well: the "no root" row expects no reports right after the
    // "not parsable" row produced two.
    const auto reports = m_report.Taken();
    EXPECT_EQ(reports.size(), c.reported ? 2u : 0u) << c.name;
    for (const auto& report : reports) {
      EXPECT_EQ(report, std::make_pair(kServiceReplyUnreadable, kServiceCallGeneral)) << c.name;
    }
  }

  // A refused connection differs from the failed request in the table: the manual check shows a
  // box for it, but none for status 500.
  PointAtClosedPort();
  EXPECT_EQ(CVTServiceClient::CheckUpdateAuto(), 0);
  EXPECT_TRUE(Boxes().empty()) << "the automatic check stays silent";
  EXPECT_EQ(CVTServiceClient::CheckUpdateManual(), 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("连接升级服务器失败，如果网络连接正常，请您可以重试一次！"));
  EXPECT_TRUE(m_report.Taken().empty());
}

// Gates 1 to 5 hold the launch and are raised by one each time; any other value here launches and
// stays as it is. Starting at 1, five calls are held while the gate goes from 1 to 6, and the
// sixth call launches.
TEST_F(UpdateCheckTest, GateHoldsTheLaunchForFiveCounts) {
  InstallUpdater();
  const std::pair<int, bool> cases[] = {{1, false}, {5, false}, {6, true}, {0, true}, {-1, true}};
  for (const auto& [gate, launches] : cases) {
    CVTConf::GetInstance()->m_nUpdateGate = gate;
    EXPECT_EQ(LaunchUpdater(), launches) << gate;
    EXPECT_EQ(CVTConf::GetInstance()->m_nUpdateGate, launches ? gate : gate + 1) << gate;
  }
}

TEST_F(UpdateCheckTest, WithoutTheUpdaterAConfirmedUpdateDoesNothing) {
  ReplyToUpdate("<result>1</result><Address>{base}/update/Update.txt</Address><LastVersion>2.0</LastVersion>"
                "<ValidType>2</ValidType>");
  m_tasks->Answer({kBoxYes});
  EXPECT_EQ(CVTServiceClient::CheckUpdateAuto(), kServiceHandled);
  // The gate is still at -1, which lets a launch through, so the false result comes from the
  // missing updater file.
  EXPECT_FALSE(LaunchUpdater());
  EXPECT_TRUE(m_tasks->exitCodes.empty());
}

TEST_F(UpdateCheckTest, StartNoticeNamesVersionSystemAndBrowser) {
  ASSERT_TRUE(StartUpdateTask(service_task::kStartReport));
  // A task number that is not known is turned down by the return value, and the single "start"
  // request below shows that it sent no second notice.
  EXPECT_FALSE(StartUpdateTask(7));
  CVTServiceThreads::JoinAll();
  const auto requests = m_server.RequestsFor("start");
  ASSERT_EQ(requests.size(), 1u);
  // The start notice is declared as GBK, whereas the update request is declared as UTF-8.
  EXPECT_EQ(DeclaredEncoding(requests[0]), "GBK");
  EXPECT_EQ(Fields(requests[0]),
            (FieldList {{"method", "start"}, {"version", "1.0"}, {"os", "-1"}, {"browser", "ie 8"}, {"flash", ""}}));
  EXPECT_TRUE(m_report.Taken().empty());
}
