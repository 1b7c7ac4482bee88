// Windows of this process and of a second process reaching each other by title.

#include <gtest/gtest.h>

#include <QProcess>
#include <thread>

#include "RemoteTestMessages.h"
#include "WinTestApp.h"
#include "common/TestEnv.h"
#include "platform/os/RemoteWindows.h"
#include "platform/win/AfxWin.h"
#include "platform/win/MessageRecorder.h"

namespace wintest {
namespace {

QString Str(const char* text) { return QString::fromUtf8(text); }

// A window that answers WM_REMOTE_ADD and notes the thread its handler ran on, so that tests can
// tell whether a request from outside was brought to the window's own thread.
class TitledWnd : public CWnd {
 public:
  BOOL Create(const QString& title) { return CreateEx(0, QString(), title, WS_POPUP, 0, 0, 80, 60, nullptr, 0); }
  std::thread::id handlerThread;

 protected:
  afx_msg LRESULT OnAdd(WPARAM wParam, LPARAM lParam) {
    handlerThread = std::this_thread::get_id();
    return static_cast<LRESULT>(wParam * 10) + lParam;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TitledWnd, CWnd)
  ON_MESSAGE(WM_REMOTE_ADD, &TitledWnd::OnAdd)
END_MESSAGE_MAP()

// Runs the second process to its end while this thread serves its windows; its output line.
QString RunPeer(const QStringList& arguments) {
  // The wait pumps messages instead of blocking, because the peer may be sending to a window of
  // this very thread. In a blocking wait neither side could go on.
  QProcess peer;
  peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  peer.start(Str(WIN_REMOTE_PEER), arguments);
  if (!PumpUntil([&] { return peer.state() == QProcess::NotRunning; }, 30000)) {
    peer.kill();
    peer.waitForFinished(5000);
    return Str("peer did not end");
  }
  return QString::fromUtf8(peer.readAllStandardOutput()).trimmed();
}

// The order matches what the peer expects on its command line: mode, title, message, wParam,
// lParam. Numbers go out in decimal.
QStringList Send(const char* title, UINT message, WPARAM wParam, LPARAM lParam) {
  return {Str("send"), Str(title), QString::number(message), QString::number(wParam), QString::number(lParam)};
}

QStringList Post(const char* title, UINT message, WPARAM wParam, LPARAM lParam) {
  QStringList arguments = Send(title, message, wParam, lParam);
  arguments[0] = Str("post");
  return arguments;
}

class RemoteWindowTest : public testing::Test {
 protected:
  // The message filter applies to the whole process, so TearDown takes the entry out again.
  // WM_REMOTE_UNLISTED is deliberately not added, as one test needs it refused.
  void SetUp() override {
    win::ConnectRemoteWindows();
    ChangeWindowMessageFilter(WM_REMOTE_ADD, MSGFLT_ADD);
  }
  void TearDown() override {
    ChangeWindowMessageFilter(WM_REMOTE_ADD, MSGFLT_REMOVE);
    win::DisconnectRemoteWindows();
  }

  // As a member it is constructed before SetUp and destroyed after TearDown, so the folder exists
  // for as long as the connection does.
  ScopedTestHome m_home;  // a private runtime folder for the sockets
};

TEST_F(RemoteWindowTest, ASecondProcessFindsAWindowByTitleAndGetsItsHandlersResult) {
  TitledWnd wnd;
  ASSERT_TRUE(wnd.Create(Str("Sonvia1.0 beta")));
  // The handler computes 4 * 10 + 2 = 42, and the peer prints the value it got back.
  EXPECT_EQ(RunPeer(Send("Sonvia1.0 beta", WM_REMOTE_ADD, 4, 2)), Str("42"));
  EXPECT_EQ(wnd.handlerThread, std::this_thread::get_id());  // the window's own thread
}

TEST_F(RemoteWindowTest, AWindowIsFoundUnderItsCurrentTitleWhileItLives) {
  TitledWnd wnd;
  ASSERT_TRUE(wnd.Create(Str("Sonvia1.0 beta")));
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, QString(), Str("child"), WS_CHILD, CRect(0, 0, 5, 5), &wnd, 1));
  EXPECT_FALSE(os::FindWindow(Str("Sonvia1.0 beta")).IsNull());
  EXPECT_TRUE(os::FindWindow(Str("child")).IsNull());  // top-level windows only

  wnd.SetWindowText(Str("Sonvia"));
  EXPECT_TRUE(os::FindWindow(Str("Sonvia1.0 beta")).IsNull());
  EXPECT_FALSE(os::FindWindow(Str("Sonvia")).IsNull());

  // A worker thread finds it too, as this process's own handle.
  HWND fromWorker = nullptr;
  // This thread is blocked in join meanwhile, so the lookup has to succeed without the window's
  // thread handling messages.
  std::thread([&] { fromWorker = ::FindWindow(QString(), Str("Sonvia")); }).join();
  EXPECT_EQ(fromWorker, wnd.m_hWnd);

  wnd.DestroyWindow();
  EXPECT_TRUE(os::FindWindow(Str("Sonvia")).IsNull());
}

TEST_F(RemoteWindowTest, MessagesToAnotherProcessesWindowAndToOneThatVanished) {
  QProcess peer;
  peer.start(Str(WIN_REMOTE_PEER), {Str("serve"), Str("Sonvia")});
  // The peer prints "ready" after its window has been created, so the title can be looked up from
  // here on.
  ASSERT_TRUE(peer.waitForReadyRead(30000));
  ASSERT_EQ(peer.readLine(), QByteArray("ready\n"));

  const HWND hwnd = ::FindWindow(QString(), Str("Sonvia"));
  ASSERT_NE(hwnd, nullptr);
  // Handles of windows in other processes are told apart by a nonzero value in the two lowest
  // bits.
  EXPECT_NE(reinterpret_cast<UINT_PTR>(hwnd) & 3, 0u);  // not a handle of this process
  EXPECT_EQ(::FindWindow(QString(), Str("Sonvia")), hwnd);
  EXPECT_EQ(::FindWindow(Str("AfxWnd"), Str("Sonvia")), nullptr);  // no class names from outside
  EXPECT_TRUE(::IsWindow(hwnd));
  EXPECT_EQ(::SendMessage(hwnd, WM_REMOTE_ADD, 4, 2), 42);
  LRESULT fromWorker = 0;
  // The worker talks to the other process while this thread sits in join; the result is 1 * 10 + 1
  // = 11.
  std::thread([&] { fromWorker = ::SendMessage(::FindWindow(QString(), Str("Sonvia")), WM_REMOTE_ADD, 1, 1); }).join();
  EXPECT_EQ(fromWorker, 11);
  EXPECT_TRUE(::PostMessage(hwnd, WM_REMOTE_ADD, 0, 0));
  EXPECT_TRUE(::BringWindowToTop(hwnd));

  // Killing the process gives it no chance to close its window or sign off, so the old handle now
  // points at nothing.
  peer.kill();  // gone without a word
  ASSERT_TRUE(peer.waitForFinished(30000));
  EXPECT_FALSE(::PostMessage(hwnd, WM_REMOTE_ADD, 1, 2));
  EXPECT_FALSE(::IsWindow(hwnd));
  // Starts at 99 so that the 0 expected below shows that the failed call wrote the result.
  DWORD_PTR result = 99;
  EXPECT_EQ(::SendMessageTimeout(hwnd, WM_REMOTE_ADD, 1, 2, 0, 60000, &result), 0);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(::SendMessage(hwnd, WM_REMOTE_ADD, 1, 2), 0);
  EXPECT_EQ(::FindWindow(QString(), Str("Sonvia")), nullptr);
}

TEST_F(RemoteWindowTest, WmCloseFromAnotherProcessClosesTheWindow) {
  TitledWnd wnd;
  ASSERT_TRUE(wnd.Create(Str("Sonvia")));
  // The handle is kept apart because the CWnd loses its own once the window is destroyed.
  const HWND hwnd = wnd.m_hWnd;
  win::test::MessageRecorder recorder(hwnd);
  recorder.Only({WM_CLOSE});

  // The "1" is PostMessage's success; the window itself closes when this thread pumps its queue.
  EXPECT_EQ(RunPeer(Post("Sonvia", WM_CLOSE, 0, 0)), Str("1"));
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }));
  ASSERT_EQ(recorder.Count(WM_CLOSE), 1u);
  EXPECT_TRUE(recorder.Last(WM_CLOSE)->posted);  // through the window's queue, as a local post
  EXPECT_EQ(RunPeer(Post("Sonvia", WM_CLOSE, 0, 0)), Str("no window"));
}

TEST_F(RemoteWindowTest, MessagesThatCarryPointersAreRefusedFromAnotherProcess) {
  TitledWnd wnd;
  ASSERT_TRUE(wnd.Create(Str("Sonvia")));
  win::test::MessageRecorder recorder(wnd.m_hWnd);
  // The arguments for one run of the peer and the line it must print: 0 is an empty result for
  // send and a refusal for post.
  struct Case {
    QStringList arguments;
    const char* output;
  };
  // An address of the sender's: were it taken, the handler would write through it.
  const LPARAM address = 0x7f0000001000;
  const Case cases[] = {
      {Send("Sonvia", WM_GETTEXT, 64, address), "0"},
      {Send("Sonvia", WM_SETTEXT, 0, address), "0"},
      {Post("Sonvia", WM_SETTEXT, 0, address), "0"},
      {Send("Sonvia", WM_REMOTE_UNLISTED, 1, 2), "0"},
      {Post("Sonvia", WM_REMOTE_UNLISTED, 1, 2), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunPeer(c.arguments), Str(c.output)) << c.arguments.join(u' ').toStdString();
  // Handles whatever is still queued, so the empty record also rules out a posted message that
  // arrived late.
  PumpPending();
  EXPECT_TRUE(recorder.Messages().empty());
  EXPECT_EQ(wnd.GetWindowText(), Str("Sonvia"));
  EXPECT_EQ(RunPeer(Send("Sonvia", WM_REMOTE_ADD, 4, 2)), Str("42"));  // what is on the filter still comes
}

}  // namespace
}  // namespace wintest
