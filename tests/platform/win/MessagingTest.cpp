// Sent and posted messages: order, threads, destroyed windows, shut-down.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestWindows.h"
#include "WinTestApp.h"
#include "platform/win/ForeignWindows.h"
#include "platform/win/MessageRecorder.h"
#include "platform/win/ModalScript.h"

namespace wintest {

// Checks what sending and posting promise: a send returns the handler's result, a post waits in
// the queue, and neither reaches a window that is gone. ProbeWnd's handlers run on the thread that
// made the window, here the test's own. A worker's send is therefore answered only while that
// thread runs its events, and the tests pump or deliberately do not pump to bring about each case.
// Results start at a value no handler returns, so a change means that the call came back.
BEGIN_MESSAGE_MAP(ProbeWnd, CWnd)
  ON_MESSAGE(WM_TEST_A, &ProbeWnd::OnTestA)
  ON_MESSAGE(WM_TEST_B, &ProbeWnd::OnTestB)
  ON_MESSAGE(WM_TEST_DOUBLE, &ProbeWnd::OnDouble)
END_MESSAGE_MAP()

namespace {

using win::test::MessageRecorder;

TEST(Messaging, SentMessageIsHandledBeforeAnEarlierPostedOne) {
  ProbeWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup());
  MessageRecorder recorder(wnd.m_hWnd);
  recorder.Only({WM_TEST_A, WM_TEST_B});
  ASSERT_TRUE(wnd.PostMessage(WM_TEST_A));
  wnd.SendMessage(WM_TEST_B);
  // Nothing has run the queue yet, so the posted message is still waiting although it was issued
  // first.
  EXPECT_EQ(recorder.Sequence(), (std::vector<UINT>{WM_TEST_B}));
  ASSERT_TRUE(recorder.WaitFor(WM_TEST_A, 5000));
  EXPECT_EQ(wnd.handled, (std::vector<UINT>{WM_TEST_B, WM_TEST_A}));
  ASSERT_EQ(recorder.Messages().size(), 2u);
  EXPECT_FALSE(recorder.Messages()[0].posted);
  EXPECT_TRUE(recorder.Messages()[1].posted);
}

TEST(Messaging, PostedMessagesKeepTheirOrder) {
  ProbeWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup());
  // WM_TEST_A is posted twice to show that equal messages are neither merged nor reordered.
  for (UINT m : {WM_TEST_A, WM_TEST_B, WM_TEST_A}) wnd.PostMessage(m);
  ASSERT_TRUE(PumpUntil([&] { return wnd.handled.size() == 3; }));
  EXPECT_EQ(wnd.handled, (std::vector<UINT>{WM_TEST_A, WM_TEST_B, WM_TEST_A}));
}

TEST(Messaging, SendFromAWorkerWaitsForTheHandlersResult) {
  ProbeWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup());
  // The worker uses this copy of the handle and so does not touch the window object from its own
  // thread.
  const HWND hwnd = wnd.m_hWnd;
  std::atomic<LRESULT> result{-1};
  std::atomic<bool> isWindowThere{false};
  std::thread worker([&] {
    isWindowThere = IsWindow(hwnd);
    result = SendMessage(hwnd, WM_TEST_DOUBLE, 21, 0);
  });
  // Must come before join(): the worker is blocked until this thread handles its message, so
  // joining first would wait forever.
  ASSERT_TRUE(PumpUntil([&] { return result != -1; }));
  worker.join();
  EXPECT_TRUE(isWindowThere);
  EXPECT_EQ(result, 42);
  // The handler ran on the thread that owns the window, not on the worker that sent the message.
  EXPECT_EQ(wnd.handlerThread.load(), std::this_thread::get_id());
}

TEST(Messaging, SendFromAWorkerIsHandledWhileAModalLoopRuns) {
  ProbeWnd owner;
  ASSERT_TRUE(owner.CreatePopup());
  DialogTemplate t;
  // The dialog created below finds its template by this number, so it has to be registered before
  // DoModal.
  t.id = 9100;
  t.style = WS_POPUP;
  t.cx = 40, t.cy = 20;
  RegisterDialogTemplate(t);
  std::atomic<LRESULT> result{-1};
  // Declared outside the script step that starts it, because it has to live until the join after
  // DoModal.
  std::thread worker;
  win::test::ModalScript script;
  script.Then([&](CWnd&) {
    // Started from a script step so that the send happens once the modal loop is running.
    worker = std::thread([&] { result = SendMessage(owner.m_hWnd, WM_TEST_DOUBLE, 5, 0); });
  });
  script.Then([&](CWnd& modal) {
    EXPECT_TRUE(PumpUntil([&] { return result != -1; }));
    // Ends the loop only after the answer has arrived; DoModal does not return before this.
    static_cast<CDialog&>(modal).EndDialog(IDOK);
  });
  CDialog modal(9100, &owner);
  EXPECT_EQ(modal.DoModal(), IDOK);
  worker.join();
  EXPECT_EQ(result, 10);  // handled although the owner was disabled by the modal loop
}

TEST(Messaging, MessagesToADestroyedWindowAreDropped) {
  // Made on the heap so that the test can choose the moment of its destruction.
  auto* wnd = new ProbeWnd;
  ASSERT_TRUE(wnd->CreatePopup());
  const HWND hwnd = wnd->m_hWnd;
  ASSERT_TRUE(PostMessage(hwnd, WM_TEST_A));
  delete wnd;  // destroys the window with the message still queued
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(PostMessage(hwnd, WM_TEST_A));
  // Doubling 1 would give 2, so 0 shows that no handler ran.
  EXPECT_EQ(SendMessage(hwnd, WM_TEST_DOUBLE, 1, 0), 0);
  PumpPending();  // the queued message must not reach the deleted object

  std::atomic<LRESULT> fromWorker{-1};
  std::thread worker([&] { fromWorker = SendMessage(hwnd, WM_TEST_DOUBLE, 1, 0); });
  // Joined without running events: a send to a window that is gone has to return at once instead
  // of waiting for this thread.
  worker.join();
  EXPECT_EQ(fromWorker, 0);
}

TEST(Messaging, AWorkerWaitingOnAWindowDestroyedMeanwhileIsReleased) {
  auto* wnd = new ProbeWnd;
  ASSERT_TRUE(wnd->CreatePopup());
  const HWND hwnd = wnd->m_hWnd;
  std::atomic<LRESULT> result{-1};
  std::atomic<bool> sending{false};
  std::thread worker([&] {
    sending = true;
    result = SendMessage(hwnd, WM_TEST_DOUBLE, 4, 0);
  });
  while (!sending) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the send be queued
  // This thread runs no events here, so the destruction itself has to release the waiting worker,
  // with 0 instead of the doubled 8.
  delete wnd;
  worker.join();
  EXPECT_EQ(result, 0);
}

TEST(Messaging, StoppingTheThreadsReleasesAWorkerBlockedInSend) {
  ProbeWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup());
  std::atomic<LRESULT> result{-1};
  std::thread worker([&] { result = SendMessage(wnd.m_hWnd, WM_TEST_DOUBLE, 4, 0); });
  // The user-interface thread does not run its events: only the stop can release it.
  win::RequestThreadsStop();
  worker.join();
  // Holds whether the send was queued before the stop or began after it, since a send made during
  // the stop fails as well.
  EXPECT_EQ(result, 0);
  // Starts at 7 so that the 0 checked below proves the failing call wrote to it.
  DWORD_PTR answer = 7;
  std::thread late([&] { EXPECT_EQ(SendMessageTimeout(wnd.m_hWnd, WM_TEST_DOUBLE, 1, 0, 0, 1000, &answer), 0); });
  late.join();
  EXPECT_EQ(answer, 0u);
  // The stop applies beyond this window, so leaving it set would make later tests' sends from
  // workers fail.
  win::test::ResetThreadsStop();
  PumpPending();
}

TEST(Messaging, SendMessageTimeoutGivesUpWhenTheHandlerDoesNotRun) {
  ProbeWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup());
  DWORD_PTR answer = 99;
  LRESULT ok = -1;
  std::thread worker([&] { ok = SendMessageTimeout(wnd.m_hWnd, WM_TEST_DOUBLE, 3, 0, SMTO_NORMAL, 50, &answer); });
  worker.join();  // the user-interface thread runs no events meanwhile
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(answer, 0u);
  PumpPending();
  // The withdrawn message is never handled later (its parameters may be gone with the sender).
  EXPECT_EQ(wnd.doubled, 0);
  // The same send succeeds when events are run: 3 becomes 6 and the call returns 1, its sign of
  // success.
  std::thread again([&] { ok = SendMessageTimeout(wnd.m_hWnd, WM_TEST_DOUBLE, 3, 0, SMTO_NORMAL, 5000, &answer); });
  EXPECT_TRUE(PumpUntil([&] { return answer == 6; }));
  again.join();
  EXPECT_EQ(ok, 1);
}

// Stands in for the layer that reaches other processes.
class FakeForeignWindows : public win::ForeignWindowProvider {
 public:
  const HWND window = reinterpret_cast<HWND>(0x1001);
  std::vector<UINT> posted;
  bool raised = false;
  BOOL IsWindow(HWND hwnd) override { return hwnd == window; }
  // Answers with one more than wParam where ProbeWnd would double it, so 5 gives 6 and not 10 and
  // the result shows who handled the message. `delivered` is reported separately because 0 could
  // also be a genuine answer.
  LRESULT Send(HWND hwnd, UINT, WPARAM wParam, LPARAM, DWORD, bool* delivered) override {
    *delivered = hwnd == window;
    return *delivered ? static_cast<LRESULT>(wParam + 1) : 0;
  }
  BOOL Post(HWND hwnd, UINT message, WPARAM, LPARAM) override {
    if (hwnd != window) return FALSE;
    posted.push_back(message);
    return TRUE;
  }
  // Ignores the class name and matches on the title alone.
  HWND Find(const QString&, const QString& title) override {
    return title == QStringLiteral("Elsewhere") ? window : nullptr;
  }
  // Stores the result of the comparison in `raised` and returns it.
  BOOL BringToTop(HWND hwnd) override { return raised = hwnd == window; }
};

TEST(Messaging, WindowsOfOtherProcessesGoThroughTheirProvider) {
  FakeForeignWindows foreign;
  win::SetForeignWindowProvider(&foreign);
  ProbeWnd local;
  ASSERT_TRUE(local.CreatePopup());
  // Gives the local window the same title as the foreign one, so that FindWindow has to choose
  // between them.
  local.SetWindowText(QStringLiteral("Elsewhere"));
  EXPECT_EQ(FindWindow(QString(), QStringLiteral("Elsewhere")), local.m_hWnd);  // ours first
  local.DestroyWindow();
  const HWND remote = FindWindow(QString(), QStringLiteral("Elsewhere"));
  ASSERT_EQ(remote, foreign.window);
  EXPECT_TRUE(IsWindow(remote));
  EXPECT_EQ(SendMessage(remote, WM_TEST_DOUBLE, 5, 0), 6);
  DWORD_PTR answer = 0;
  // The return value tells only that the call succeeded; the provider's 8 + 1 arrives through
  // `answer`.
  EXPECT_EQ(SendMessageTimeout(remote, WM_TEST_DOUBLE, 8, 0, SMTO_NORMAL, 100, &answer), 1);
  EXPECT_EQ(answer, 9u);
  EXPECT_TRUE(PostMessage(remote, WM_CLOSE));
  EXPECT_EQ(foreign.posted, (std::vector<UINT>{WM_CLOSE}));
  EXPECT_TRUE(BringWindowToTop(remote));
  HWND fromWorker = nullptr;
  // Joined at once without running events, so a search from a worker must not depend on this
  // thread.
  std::thread([&] { fromWorker = FindWindow(QString(), QStringLiteral("Elsewhere")); }).join();
  EXPECT_EQ(fromWorker, remote);
  // Unregistered before `foreign` goes out of scope, as later calls would otherwise use a dead
  // object. The same handle then counts as no window at all.
  win::SetForeignWindowProvider(nullptr);
  EXPECT_FALSE(IsWindow(remote));
  EXPECT_FALSE(PostMessage(remote, WM_CLOSE));
}

}  // namespace
}  // namespace wintest
