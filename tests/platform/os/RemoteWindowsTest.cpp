#include "platform/os/RemoteWindows.h"

#include "HelperProcess.h"
#include "SuiteApp.h"
#include "WindowTestMessages.h"
#include "common/TestEnv.h"
#include "platform/os/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace os;

QString Str(const char* utf8) { return QString::fromUtf8(utf8); }

// Reads one line of the helper's output, waiting at most 20 s.
QByteArray ReadLine(QProcess& p) {
  while (!p.canReadLine() && p.waitForReadyRead(20000)) {
  }
  return p.readLine();
}

// A helper process serving a window under `title`.
class ServingHelper {
 public:
  explicit ServingHelper(const char* title) {
    m_process.start(HelperPath(), {Str("window-serve"), Str(title)});
    m_ready = ReadLine(m_process) == "ready\n";
  }
  ~ServingHelper() {
    m_process.kill();
    m_process.waitForFinished(20000);
  }
  bool Ready() const { return m_ready; }
  QProcess& Process() { return m_process; }

 private:
  QProcess m_process;
  bool m_ready = false;
};

QStringList WindowSockets() {
  return QDir(PrivateTempFolder()).entryList({Str("wnd-*")}, QDir::System | QDir::Files);
}

TEST(RemoteWindows, ASecondProcessFindsTheFirstByTitleAndGetsTheHandlersResult) {
  ScopedTestHome home;
  SuiteApp();
  Qt::HANDLE handlerThread = nullptr;
  RemoteWindowHandler handler;
  handler.onMessage = [&](std::uint32_t message, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
    handlerThread = QThread::currentThreadId();
    return message == kMsgAdd ? std::intptr_t(w) * 10 + l : 0;
  };
  WindowEndpoint window(Str("Sonvia1.0 beta"), handler);
  ASSERT_TRUE(window.IsListening());

  QProcess second;
  second.start(HelperPath(), {Str("window-send"), Str("SONVIA1.0 Beta"), QString::number(kMsgAdd), Str("4"), Str("2")});
  while (second.state() != QProcess::NotRunning && !second.waitForFinished(10)) QCoreApplication::processEvents();
  EXPECT_EQ(second.readAllStandardOutput(), QByteArray("42\n"));
  EXPECT_EQ(handlerThread, QThread::currentThreadId());  // the window's own thread ran it
}

TEST(RemoteWindows, SendPostAndCloseAnotherProcessesWindow) {
  ScopedTestHome home;
  ServingHelper player("Sonvia");
  ASSERT_TRUE(player.Ready());
  const RemoteWindow window = FindWindow(Str("Sonvia"));
  ASSERT_FALSE(window.IsNull());
  EXPECT_TRUE(FindWindow(Str("Sonvia1.0 beta")).IsNull());
  EXPECT_TRUE(IsWindow(window));

  EXPECT_EQ(SendMessage(window, kMsgAdd, 40, 2), 42);
  EXPECT_EQ(SendMessage(window, kMsgAdd, 0, -50), -50);
  EXPECT_TRUE(PostMessage(window, kMsgRecord, 7, 8));
  EXPECT_EQ(ReadLine(player.Process()), QByteArray("got 7 8\n"));
  EXPECT_TRUE(BringWindowToTop(window));
  EXPECT_EQ(ReadLine(player.Process()), QByteArray("top\n"));

  EXPECT_TRUE(PostMessage(window, kMsgClose, 0, 0));
  EXPECT_EQ(ReadLine(player.Process()), QByteArray("closed\n"));
  ASSERT_TRUE(player.Process().waitForFinished(20000));
  EXPECT_TRUE(FindWindow(Str("Sonvia")).IsNull());
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(WindowSockets().isEmpty());
}

TEST(RemoteWindows, AVanishedPeerFailsAtOnce) {
  ScopedTestHome home;
  ServingHelper player("Sonvia");
  ASSERT_TRUE(player.Ready());
  const RemoteWindow window = FindWindow(Str("Sonvia"));
  ASSERT_FALSE(window.IsNull());
  player.Process().kill();  // no chance to clean up its socket
  ASSERT_TRUE(player.Process().waitForFinished(20000));

  EXPECT_FALSE(PostMessage(window, kMsgRecord, 1, 2));
  std::intptr_t result = 99;
  EXPECT_FALSE(SendMessageTimeout(window, kMsgAdd, 1, 2, 60000, &result));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(SendMessage(window, kMsgAdd, 1, 2), 0);
  EXPECT_TRUE(FindWindow(Str("Sonvia")).IsNull());
  EXPECT_TRUE(WindowSockets().isEmpty());  // the dead process's socket is cleared away
}

TEST(RemoteWindows, APeerThatDoesNotAnswerGivesZeroWithinTheBound) {
  ScopedTestHome home;
  ServingHelper player("Sonvia");
  ASSERT_TRUE(player.Ready());
  const RemoteWindow window = FindWindow(Str("Sonvia"));
  ASSERT_TRUE(PostMessage(window, kMsgHang, 0, 0));
  ASSERT_EQ(ReadLine(player.Process()), QByteArray("hanging\n"));

  EXPECT_EQ(FindWindow(Str("Sonvia")), window);  // a busy window is still there
  std::intptr_t result = 99;
  EXPECT_FALSE(SendMessageTimeout(window, kMsgAdd, 1, 2, 300, &result));
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(PostMessage(window, kMsgRecord, 1, 2));
}

TEST(RemoteWindows, WindowsOfThisProcessFromAnyThread) {
  ScopedTestHome home;
  SuiteApp();
  int posted = 0;
  RemoteWindowHandler handler;
  handler.onMessage = [&](std::uint32_t message, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
    if (message == kMsgRecord) ++posted;
    return std::intptr_t(w) + l;
  };
  WindowEndpoint window(Str("A"), handler);
  const RemoteWindow found = FindWindow(Str("a"));
  ASSERT_FALSE(found.IsNull());
  EXPECT_EQ(SendMessage(found, kMsgAdd, 2, 3), 5);  // its own thread: at once
  EXPECT_TRUE(PostMessage(found, kMsgRecord, 0, 0));
  EXPECT_EQ(posted, 0);  // posted: not yet
  QCoreApplication::processEvents();
  EXPECT_EQ(posted, 1);

  std::intptr_t fromWorker = 0;
  std::thread worker([&] { fromWorker = SendMessage(found, kMsgAdd, 20, 1); });
  while (fromWorker == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_EQ(fromWorker, 21);

  ASSERT_TRUE(window.SetTitle(Str("B")));
  EXPECT_TRUE(FindWindow(Str("A")).IsNull());
  EXPECT_FALSE(FindWindow(Str("B")).IsNull());
  EXPECT_FALSE(IsWindow(found));
}

TEST(RemoteWindows, SocketsAreTheUsersOnly) {
  ScopedTestHome home;
  SuiteApp();
  WindowEndpoint window(Str("Sonvia"), {});
  ASSERT_TRUE(window.IsListening());
  const QStringList sockets = WindowSockets();
  ASSERT_EQ(sockets.size(), 1);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(PrivateTempFolder() + sockets[0]).constData(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);
  ASSERT_EQ(::stat(QFile::encodeName(PrivateTempFolder()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
