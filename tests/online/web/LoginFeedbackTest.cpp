// The login dialog (the service's login page hands the session to the controller) and the
// feedback dialog (checks, the "addmessage" call and what the user is told of it).

#include "WebViewFixture.h"

#include "core/UIText.h"
#include "core/VTLog.h"
#include "core/VTMessages.h"
#include "online/service/ServiceErrors.h"
#include "online/web/LoginDlg.h"
#include "online/web/MessageDlg.h"
#include "platform/win/ModalScript.h"
#include "platform/win/ServiceHooks.h"
#include "platform/win/WinApp.h"

#include <QTest>

namespace {

constexpr int kRegisterLink = 1169;
constexpr int kContentEdit = 1060, kSubjectEdit = 1065;

// The operation-log lines queued since the last call, as "dialog code control".
QStringList TakeOperations() {
  CVTLog& log = *CVTLog::GetInstance();
  QStringList operations;
  for (const QString& line : log.TakeFront(log.QueuedCount())) {
    const QStringList fields = line.split(u'\t');
    operations << (fields.size() < 18 ? line : fields[3] + u' ' + fields[4] + u' ' + fields[17]);
  }
  return operations;
}

// Runs `dialog` modally with `steps`; a dialog still open after them is ended with -2.
INT_PTR RunModal(CDialog& dialog, const std::vector<win::test::ModalScript::Step>& steps) {
  win::test::ModalScript script;
  for (const auto& step : steps) script.Then(step);
  script.Then([](CWnd& modal) { static_cast<CDialog&>(modal).EndDialog(-2); });
  return dialog.DoModal();
}

// The service test's surroundings with an application whose main window stands for the
// controller.
class DialogsTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    m_app.m_pMainWnd = &m_controller;
    TakeOperations();
  }
  void TearDown() override {
    m_app.m_pMainWnd = nullptr;
    ServiceTest::TearDown();
  }

  CWinApp m_app;
  CMessageSink m_controller;
};

using LoginDialogTest = DialogsTest;
using FeedbackDialogTest = DialogsTest;

TEST(LoginSession, IsTheTextAfterTheFirstDollarCutTo63Units) {
  const QString id64 = QString(64, u'x');
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("0$3f1c6a0e9b7d4c2a8e5f1b3d7c9a2e4f"), QStringLiteral("3f1c6a0e9b7d4c2a8e5f1b3d7c9a2e4f")},
      {QStringLiteral("abc"), QStringLiteral("abc")},
      {QStringLiteral("0$a$b"), QStringLiteral("a$b")},
      {QStringLiteral("0$"), QString()},
      {QStringLiteral("0$") + id64, id64.left(63)},
  };
  for (const auto& [response, session] : cases) EXPECT_EQ(CLoginDlg::SessionIdOf(response), session) << qPrintable(response);
}

TEST_F(LoginDialogTest, LoginResultPageHandsTheSessionToTheControllerAndCloses) {
  FakeWebHost host;
  CMessageSink mainWindow;
  CWnd registerLink;
  ASSERT_TRUE(registerLink.CreateEx(0, QString(), QString(), WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, mainWindow.m_hWnd,
                                    kRegisterLink));
  host.mainWindow = mainWindow.m_hWnd;
  const QString session = QStringLiteral("3f1c6a0e9b7d4c2a8e5f1b3d7c9a2e4f");

  CLoginDlg dialog;
  dialog.SetHost(&host);
  const INT_PTR result = RunModal(dialog, {[&](CWnd& modal) {
    host.loginDialog = modal.m_hWnd;
    // Enter only logs.
    QTest::keyClick(modal.GetWidget(), Qt::Key_Return);
    EXPECT_TRUE(modal.IsWindowVisible());
    EXPECT_EQ(dialog.m_pView->m_strThemedUrl, CVTServiceHost::ServiceUrl(kLoginPagePath));
    dialog.m_pView->Navigate2(CVTServiceHost::ServiceUrl("/pcc/user/loginResult.do") +
                              QStringLiteral("?Response=0$") + session);
    webtest::PumpUntil([&] { return !modal.IsWindowVisible(); }, 30000);
  }});
  EXPECT_EQ(result, IDCANCEL);
  std::vector<QString> handed;
  for (const CMessageSink::Message& message : m_controller.received)
    if (message.message == WM_VT_LOGIN_RESULT) handed.push_back(message.text);
  EXPECT_EQ(handed, std::vector<QString>{session});
  EXPECT_FALSE(registerLink.IsWindowVisible());
  EXPECT_EQ(TakeOperations(), (QStringList{"170 880 1", "170 879 2"}));
}

TEST_F(LoginDialogTest, ClosingThePageHandsNothingOn) {
  CLoginDlg dialog;
  EXPECT_EQ(RunModal(dialog, {[](CWnd& modal) { modal.SendMessage(WM_CLOSE); }}), IDCANCEL);
  EXPECT_TRUE(m_controller.received.empty());
  EXPECT_EQ(TakeOperations(), QStringList{"170 879 2"});
}

// Answers every message box with IDOK and keeps each one as "text|caption".
class MessageBoxes {
 public:
  QStringList boxes;

 private:
  win::test::MessageBoxHook m_hook{[this](const win::test::MessageBoxRequest& request) {
    boxes << request.text + u'|' + request.caption;
    return IDOK;
  }};
};

struct FeedbackCase {
  const char* name;
  QString subject;
  QString content;
  QString box;  // the one box shown
  bool sent;
};

TEST_F(FeedbackDialogTest, SubmitChecksSubjectAndLengthBeforeSending) {
  const QString sentBox = QStringLiteral("留言成功，谢谢您提供的宝贵建议！|提示");
  const std::vector<FeedbackCase> cases = {
      {"empty subject", QString(), QStringLiteral("内容"), QStringLiteral("主题不能为空|提示"), false},
      {"301 characters", QStringLiteral("主题"), QString(301, u'字'),
       QStringLiteral("您的建议内容过长，请限制在300字以内！|提示"), false},
      {"300 characters", QStringLiteral("主题"), QString(300, u'字'), sentBox, true},
      {"long subject, empty text", QString(40, u'题'), QString(), sentBox, true},
  };
  for (const FeedbackCase& c : cases) {
    SCOPED_TRACE(c.name);
    MessageBoxes boxes;
    const size_t before = m_server.RequestsFor("addmessage").size();
    CMessageDlg dialog;
    const INT_PTR result = RunModal(dialog, {[&](CWnd& modal) {
      modal.SetDlgItemText(kSubjectEdit, c.subject);
      modal.SetDlgItemText(kContentEdit, c.content);
      modal.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
      webtest::PumpUntil([&] { return !boxes.boxes.isEmpty(); }, 30000);
      if (modal.IsWindowVisible()) modal.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    }});
    EXPECT_EQ(result, c.sent ? IDOK : IDCANCEL);
    EXPECT_EQ(boxes.boxes, QStringList{c.box});
    EXPECT_EQ(m_server.RequestsFor("addmessage").size(), before + (c.sent ? 1 : 0));
    EXPECT_EQ(TakeOperations(), c.sent ? QStringList{"138 943 1"} : (QStringList{"138 943 1", "138 942 2"}));
  }
}

TEST_F(FeedbackDialogTest, UndeliveredMessageIsReportedAndKeptForAnotherTry) {
  PointAtClosedPort();
  MessageBoxes boxes;
  CMessageDlg dialog;
  const INT_PTR result = RunModal(dialog, {[&](CWnd& modal) {
    modal.SetDlgItemText(kSubjectEdit, QStringLiteral("主题"));
    modal.SetDlgItemText(kContentEdit, QStringLiteral("内容"));
    modal.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    webtest::PumpUntil([&] { return !boxes.boxes.isEmpty(); }, 30000);
    EXPECT_TRUE(modal.IsWindowVisible());
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(modal.m_hWnd, IDOK)));
    EXPECT_EQ(modal.GetDlgItemText(kContentEdit), QStringLiteral("内容"));
    modal.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
  }});
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_EQ(boxes.boxes.size(), 1);
  EXPECT_FALSE(boxes.boxes[0].startsWith(QStringLiteral("留言成功")));
  EXPECT_EQ(m_report.Taken(), (std::vector<std::pair<int, int>>{{kServiceNoConnection, kServiceCallGeneral}}));
}

}  // namespace
