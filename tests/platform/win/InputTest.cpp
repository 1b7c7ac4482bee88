// Input: capture, hover and leave tracking, cursors, virtual keys, and the drag that a press
// on the caption starts.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QTemporaryDir>

#include "WinTestApp.h"
#include "common/TestEnv.h"
#include "platform/os/Folders.h"
#include "platform/win/AfxWin.h"
#include "platform/win/MessageRecorder.h"

using win::test::MessageRecorder;

namespace {

// Feeds windows with Qt mouse, key and leave events and checks the window messages, cursor shapes
// and key states that come of them. A MessageRecorder attached to a window collects its messages,
// and its Only call narrows what it takes, so that counts are free of other traffic. Each test
// makes its own 80 x 60 popups, at (100, 100) unless told otherwise, and destroys them at the end.
bool MakeWindow(CWnd& wnd, int x = 100, int y = 100) {
  return wnd.CreateEx(0, QString(), "input", WS_POPUP | WS_VISIBLE, x, y, 80, 60, nullptr, 0);
}

// A move without a button, as the window system reports it.
void MoveOver(CWnd& wnd, QPoint at) { QTest::mouseMove(wnd.GetWidget()->windowHandle(), at); }

TEST(Input, CaptureMovesBetweenWindowsWithNotice) {
  CWnd first, second;
  ASSERT_TRUE(MakeWindow(first));
  ASSERT_TRUE(MakeWindow(second, 200, 100));
  MessageRecorder firstSeen(first.m_hWnd), secondSeen(second.m_hWnd);
  EXPECT_EQ(::SetCapture(first.m_hWnd), nullptr);
  EXPECT_EQ(::GetCapture(), first.m_hWnd);
  // While captured the window gets its moves without hit tests.
  firstSeen.Only({WM_NCHITTEST, WM_MOUSEMOVE});
  MoveOver(first, QPoint(10, 10));
  EXPECT_EQ(firstSeen.Count(WM_NCHITTEST), 0u);
  EXPECT_EQ(firstSeen.Count(WM_MOUSEMOVE), 1u);
  // An empty list lifts the filter; with the old one in place the WM_CAPTURECHANGED looked up next
  // would not be kept.
  firstSeen.Only({});
  // SetCapture returns the previous holder, and that window is told who took over: the new window
  // in lParam here, 0 when ReleaseCapture leaves no successor.
  EXPECT_EQ(::SetCapture(second.m_hWnd), first.m_hWnd);
  ASSERT_TRUE(firstSeen.Last(WM_CAPTURECHANGED));
  EXPECT_EQ(firstSeen.Last(WM_CAPTURECHANGED)->lParam, reinterpret_cast<LPARAM>(second.m_hWnd));
  EXPECT_TRUE(::ReleaseCapture());
  EXPECT_EQ(::GetCapture(), nullptr);
  ASSERT_TRUE(secondSeen.Last(WM_CAPTURECHANGED));
  EXPECT_EQ(secondSeen.Last(WM_CAPTURECHANGED)->lParam, 0);
  second.DestroyWindow();
  first.DestroyWindow();
}

TEST(Input, HoverAndLeaveArriveOncePerRequest) {
  CWnd wnd;
  ASSERT_TRUE(MakeWindow(wnd));
  MessageRecorder seen(wnd.m_hWnd);
  seen.Only({WM_MOUSEHOVER, WM_MOUSELEAVE});
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, wnd.m_hWnd, 1};
  ASSERT_TRUE(::TrackMouseEvent(&track));
  MoveOver(wnd, QPoint(12, 7));
  ASSERT_TRUE(seen.WaitFor(WM_MOUSEHOVER, 3000));
  // Client coordinates: on the screen the same point is (112, 107).
  EXPECT_EQ(seen.Last(WM_MOUSEHOVER)->lParam, MAKELPARAM(12, 7));
  TRACKMOUSEEVENT query{sizeof(TRACKMOUSEEVENT), TME_QUERY, wnd.m_hWnd, 0};
  ::TrackMouseEvent(&query);
  EXPECT_EQ(query.dwFlags, TME_LEAVE);  // the hover request has been answered
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(wnd.GetWidget(), &leave);
  ASSERT_TRUE(seen.WaitFor(WM_MOUSELEAVE, 3000));
  // No new request was made, so a second leave must stay silent. Pumping afterwards gives a
  // wrongly posted message the time to arrive before the count.
  QApplication::sendEvent(wnd.GetWidget(), &leave);
  wintest::PumpPending();
  EXPECT_EQ(seen.Count(WM_MOUSELEAVE), 1u);
  EXPECT_EQ(seen.Count(WM_MOUSEHOVER), 1u);
  wnd.DestroyWindow();
}

// Shows the hand over itself while `hand` is set; otherwise leaves it to the default.
class HandWnd : public CWnd {
 public:
  bool hand = true;

 protected:
  // TRUE ends the handling, so the hand set here stays; passing the message on lets the default
  // put the class cursor back.
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (!hand) return CWnd::OnSetCursor(wnd, hitTest, message);
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HandWnd, CWnd)
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

TEST(Input, SetCursorLastsUntilTheDefaultHandlingShowsTheClassCursor) {
  HandWnd wnd;
  ASSERT_TRUE(MakeWindow(wnd));
  MoveOver(wnd, QPoint(5, 5));
  EXPECT_EQ(wnd.GetClientWidget()->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_HAND));
  wnd.hand = false;
  // Goes to a new point, so that the window is asked for its cursor again; this time the default
  // answers.
  MoveOver(wnd, QPoint(6, 6));
  EXPECT_EQ(wnd.GetClientWidget()->cursor().shape(), Qt::ArrowCursor);
  wnd.DestroyWindow();
}

TEST(Input, ProgramCursorsComeFromTheResourceFolder) {
  QTemporaryDir program;
  os::SetProgramFolderOverride(program.path() + "/");
  // An 8 x 8 cursor file with its hot spot at (3, 5).
  QByteArray cur = QByteArray::fromHex("000002000100" "08080000" "0300" "0500" "48010000" "16000000");
  QByteArray header = QByteArray::fromHex("28000000" "08000000" "10000000" "0100" "2000" "00000000" "00000000"
                                          "00000000" "00000000" "00000000" "00000000");
  // The colour part is 8 * 8 * 4 = 256 bytes. The mask after it takes 32, as a row of eight
  // one-bit pixels is padded from one byte to four.
  cur += header + QByteArray(8 * 8 * 4, '\xFF') + QByteArray(8 * 4, '\0');
  ASSERT_TRUE(WriteFileBytes(program.path() + "/resource/192.cur", cur));
  // The number is the file name: 192 stands for resource/192.cur under the program folder. The
  // test can run with or without an application object, so it has a way to load for both.
  const HCURSOR cursor = AfxGetApp() ? AfxGetApp()->LoadCursor(192)
                                     : ::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(192));
  ASSERT_TRUE(cursor);
  HandWnd wnd;
  ASSERT_TRUE(MakeWindow(wnd));
  wnd.hand = false;
  // The move has to come before SetCursor: a later one would make the default handling show the
  // class cursor again.
  MoveOver(wnd, QPoint(5, 5));
  ::SetCursor(cursor);
  const QCursor shown = wnd.GetClientWidget()->cursor();
  EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
  EXPECT_EQ(shown.hotSpot(), QPoint(3, 5));
  EXPECT_EQ(::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(193)), nullptr);
  EXPECT_EQ(::LoadCursor(AfxGetInstanceHandle(), "../escape"), nullptr);
  EXPECT_TRUE(::DestroyCursor(cursor));
  wnd.DestroyWindow();
  os::SetProgramFolderOverride(QString());
}

TEST(Input, VirtualKeysAsTheProgramNamesThem) {
  CWnd wnd;
  ASSERT_TRUE(MakeWindow(wnd));
  MessageRecorder seen(wnd.m_hWnd);
  seen.Only({WM_KEYDOWN});
  QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, "-");
  QApplication::sendEvent(wnd.GetWidget(), &minus);
  ASSERT_TRUE(seen.Last(WM_KEYDOWN));
  EXPECT_EQ(seen.Last(WM_KEYDOWN)->wParam, static_cast<WPARAM>(VK_OEM_MINUS));
  // The right Shift key, as the X11 key symbol tells it.
  QKeyEvent rightShift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 62, 0xFFE2, 0);
  QApplication::sendEvent(wnd.GetWidget(), &rightShift);
  EXPECT_TRUE(::GetKeyState(VK_RSHIFT) & 0x8000);
  EXPECT_FALSE(::GetKeyState(VK_LSHIFT) & 0x8000);
  // Qt has one Key_Shift for both sides, so the release needs the native symbol 0xFFE2 as well to
  // clear the right key.
  QKeyEvent released(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 62, 0xFFE2, 0);
  QApplication::sendEvent(wnd.GetWidget(), &released);
  EXPECT_FALSE(::GetKeyState(VK_RSHIFT) & 0x8000);
  wnd.DestroyWindow();
}

// All caption: a press anywhere drags it; notes whether its handler went on after the default.
class CaptionWnd : public CWnd {
 public:
  // Checked between press and release: it would still be false there if the default handling did
  // not return until the drag was over.
  bool handlerFinished = false;

 protected:
  afx_msg LRESULT OnNcHitTest(CPoint) { return HTCAPTION; }
  afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point) {
    CWnd::OnNcLButtonDown(hitTest, point);
    handlerFinished = true;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CaptionWnd, CWnd)
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

TEST(Input, CaptionPressMovesTheWindowAndTheHandlerGoesOn) {
  CaptionWnd wnd;
  ASSERT_TRUE(MakeWindow(wnd));
  MessageRecorder seen(wnd.m_hWnd);
  seen.Only({WM_MOVING, WM_MOVE, WM_EXITSIZEMOVE, WM_LBUTTONUP, WM_NCLBUTTONUP});
  QTest::mousePress(wnd.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(wnd.handlerFinished);
  // From (5, 5) to (25, 15) is 20 right and 10 down, so the window goes from (100, 100) to (120,
  // 110).
  QTest::mouseMove(wnd.GetWidget(), QPoint(25, 15));
  CRect rect;
  wnd.GetWindowRect(&rect);
  EXPECT_EQ(rect.TopLeft(), CPoint(120, 110));
  // The window followed the pointer, which is therefore at (5, 5) inside it again: 120 + 5 = 100 +
  // 25. The release must not move the window further.
  QTest::mouseRelease(wnd.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_TRUE(seen.WaitFor(WM_EXITSIZEMOVE, 3000));
  EXPECT_GE(seen.Count(WM_MOVING), 1u);
  EXPECT_EQ(seen.Count(WM_LBUTTONUP) + seen.Count(WM_NCLBUTTONUP), 0u);  // the move took the release
  wnd.GetWindowRect(&rect);
  EXPECT_EQ(rect.TopLeft(), CPoint(120, 110));
  wnd.DestroyWindow();
}

}  // namespace
