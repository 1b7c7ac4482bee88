// The user's feedback message: the "addmessage" call and the thread that reports its result.

#include "TaskTestEnv.h"

#include "core/VTMessages.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/FeedbackCall.h"
#include "online/service/ServiceErrors.h"

namespace {

using FeedbackCallTest = TaskTest;
using FieldList = std::vector<std::pair<std::string, std::string>>;

// The fields are compared as a list of pairs, not as a map, so their order counts. Of the 300
// characters of the subject, no more than the first kMaxTitle may arrive.
TEST_F(FeedbackCallTest, MessageIsSentInOrderWithTheSubjectCutToTheRecord) {
  const QString subject = QString(300, u'题');
  // Markup, quotes and a line break have to survive both the XML and the form encoding.
  const QString content = QStringLiteral("播放列表 <b> & \"引号\"\n第二行");
  win::test::MessageRecorder dialog;
  ASSERT_TRUE(StartFeedbackThread(structMESSAGE::Make(subject, content), dialog.Hwnd()));
  // The thread reports by posting to the dialog's window, so the test waits for that message
  // instead of joining.
  ASSERT_TRUE(dialog.WaitFor(WM_VT_FEEDBACK_DONE, 30000));
  EXPECT_EQ(dialog.Last(WM_VT_FEEDBACK_DONE)->wParam, static_cast<WPARAM>(kServiceHandled));

  const auto requests = m_server.RequestsFor("addmessage");
  ASSERT_EQ(requests.size(), 1u);
  // The document declares GBK although the field texts below are compared as UTF-8.
  EXPECT_EQ(DeclaredEncoding(requests[0]), "GBK");
  EXPECT_EQ(Fields(requests[0]), (FieldList{{"method", "addmessage"},
                                            {"title", subject.left(structMESSAGE::kMaxTitle).toStdString()},
                                            {"message", content.toStdString()}}));
  EXPECT_TRUE(m_report.Taken().empty());
}

struct FailureCase {
  const char* name;
  standin::Fault fault;
  bool offline;
  int result;
  // Pairs of error and call that the controller should get; empty when the failure goes to the
  // dialog alone.
  std::vector<std::pair<int, int>> reported;
};

TEST_F(FeedbackCallTest, FailuresAreReportedToTheControllerAndGivenToTheDialog) {
  const std::vector<FailureCase> cases = {
      {"unparsable reply", standin::Fault::Malformed(), false, kServiceUnparsable,
       {{kServiceReplyUnreadable, kServiceCallGeneral}}},
      {"empty reply", standin::Fault::Empty(), false, kServiceFailed, {{kServiceRequestFailed, kServiceCallGeneral}}},
      {"server error", standin::Fault::Status(500), false, kServiceFailed,
       {{kServiceRequestFailed, kServiceCallGeneral}}},
      {"no root element", standin::Fault::NoRoot(), false, kServiceNoRoot, {}},
      {"offline", {}, true, kServiceUnreachable, {{kServiceNoConnection, kServiceCallGeneral}}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.SetFault("addmessage", c.fault);
    // Nothing in the loop points back to the server, so the offline case has to stay last.
    if (c.offline) PointAtClosedPort();
    // A new recorder for each case, so a message from the round before cannot satisfy the wait.
    win::test::MessageRecorder dialog;
    ASSERT_TRUE(StartFeedbackThread(structMESSAGE::Make(QStringLiteral("主题"), QStringLiteral("内容")), dialog.Hwnd()));
    ASSERT_TRUE(dialog.WaitFor(WM_VT_FEEDBACK_DONE, 30000));
    EXPECT_EQ(static_cast<int>(dialog.Last(WM_VT_FEEDBACK_DONE)->wParam), c.result);
    EXPECT_EQ(m_report.Taken(), c.reported);
  }
}

}  // namespace
