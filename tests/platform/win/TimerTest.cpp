// Timers by id per window.

#include <gtest/gtest.h>

#include <thread>

#include "TestWindows.h"
#include "WinTestApp.h"
#include "platform/win/MessageRecorder.h"

namespace wintest {
namespace {

using win::test::MessageRecorder;

constexpr UINT kLong = 600000;  // ten minutes: never within a test

TEST(Timer, ReArmingAnIdRestartsItWithTheNewPeriod) {
  MessageRecorder recorder;
  recorder.Only({WM_TIMER});
  const HWND hwnd = recorder.Hwnd();
  ASSERT_EQ(SetTimer(hwnd, 7, kLong), 7u);
  ASSERT_EQ(SetTimer(hwnd, 7, 10), 7u);  // the same timer, now short
  ASSERT_TRUE(recorder.WaitFor(WM_TIMER, 5000, 3));
  for (const auto& m : recorder.Messages()) EXPECT_EQ(m.wParam, 7u);

  ASSERT_EQ(SetTimer(hwnd, 8, 10), 8u);
  ASSERT_EQ(SetTimer(hwnd, 8, kLong), 8u);  // re-armed long before it could fire
  EXPECT_TRUE(KillTimer(hwnd, 7));
  recorder.Clear();
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(recorder.Count(WM_TIMER), 0u);  // one kill stops the re-armed timer 7
  EXPECT_TRUE(KillTimer(hwnd, 8));
  EXPECT_FALSE(KillTimer(hwnd, 8));
}

TEST(Timer, TimersBelongToTheWindowAndItsThread) {
  MessageRecorder recorder;
  const HWND hwnd = recorder.Hwnd();
  EXPECT_EQ(SetTimer(hwnd, 0, 10), 0u);  // id 0 is no timer
  UINT_PTR fromWorker = 1;
  std::thread([&] { fromWorker = SetTimer(hwnd, 3, 10); }).join();
  EXPECT_EQ(fromWorker, 0u);
  EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x10), 3, 10), 0u);

  ProbeWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup());
  ASSERT_EQ(wnd.SetTimer(1, 10), 1u);
  MessageRecorder wndRecorder(wnd.m_hWnd);
  wndRecorder.Only({WM_TIMER});
  ASSERT_TRUE(wndRecorder.WaitFor(WM_TIMER, 5000));
  wnd.DestroyWindow();  // its timers go with it
  PumpUntil([] { return false; }, 50);
}

}  // namespace
}  // namespace wintest
