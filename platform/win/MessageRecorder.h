#pragma once
// Test hook: records the messages a window receives, sent or posted, in the order its
// handlers get them (before the handlers run). Made without a handle it records a hidden
// message-only window of its own, which can be handed to code that reports to a window
// (a worker thread posting its statuses). User-interface thread only; the waiting functions
// run the user-interface thread's events while they wait.
//
//   win::test::MessageRecorder recorder;
//   StartJob(recorder.Hwnd());
//   ASSERT_TRUE(recorder.WaitFor(WM_VT_PLAYSTATUS, 5000));
//   EXPECT_EQ(recorder.Last(WM_VT_PLAYSTATUS)->wParam, 2u);

#include <QString>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "platform/win/WindowRecord.h"

class CWnd;

namespace win::test {

struct RecordedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool posted;  // came through the queue (posted, or input and timers)
};

class MessageRecorder : private win::detail::MessageHook {
 public:
  // A message-only window of its own.
  MessageRecorder();
  // Records an existing window (of any class and object).
  explicit MessageRecorder(HWND hwnd);
  ~MessageRecorder() override;
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  HWND Hwnd() const { return m_hwnd; }
  // Keeps only these messages from now on (the default keeps all).
  void Only(std::set<UINT> messages) { m_only = std::move(messages); }
  void Clear() { m_messages.clear(); }

  const std::vector<RecordedMessage>& Messages() const { return m_messages; }
  // The message numbers in order.
  std::vector<UINT> Sequence() const;
  size_t Count(UINT message) const;
  std::optional<RecordedMessage> Last(UINT message) const;
  bool WindowGone() const { return m_gone; }

  // Runs events until `count` messages `message` have been recorded in total, or until
  // `timeoutMs` has passed. True when they arrived.
  bool WaitFor(UINT message, DWORD timeoutMs, size_t count = 1);
  // Runs events until `done` holds or `timeoutMs` has passed.
  static bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);

 private:
  void Attach(HWND hwnd);
  void OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool posted) override;
  void OnWindowGone(HWND hwnd) override;

  CWnd* m_ownWindow = nullptr;
  HWND m_hwnd = nullptr;
  bool m_gone = false;
  std::set<UINT> m_only;
  std::vector<RecordedMessage> m_messages;
};

}  // namespace win::test
