// Message maps: standard handlers, commands, notifications and their reflection, and the
// input messages made from Qt's events.

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include "TestWindows.h"
#include "WinTestApp.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/MessageRecorder.h"

namespace wintest {
namespace {

using win::test::MessageRecorder;

// Checks how a message finds its handler and how Qt's input, paint and close events turn into
// window messages. Small window classes count or alter what reaches their message maps, and a
// MessageRecorder attached to a window shows the order and parameters of what arrived.
// Notifications and commands go to the control that sent them first, and then to the parent unless
// the control takes them. The handlers store distinct results, so the value returned to the sender
// shows who answered last.
constexpr UINT kButtonId = 1001;
constexpr UINT kListId = 1002;

// A control that answers NM_CLICK itself; with `passOn` it lets the parent have it too.
class ReflectingCtrl : public CWnd {
 public:
  bool passOn = false;
  int reflectedClicks = 0;

 protected:
  // The return value decides the routing: TRUE ends it here, FALSE lets the parent's handler run
  // too. The 5 differs from the 9 that HostWnd stores, so the sender's result tells the two apart.
  afx_msg BOOL OnReflectedClick(NMHDR*, LRESULT* result) {
    ++reflectedClicks;
    *result = 5;
    return passOn ? FALSE : TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingCtrl, CWnd)
  ON_NOTIFY_REFLECT_EX(NM_CLICK, &ReflectingCtrl::OnReflectedClick)
END_MESSAGE_MAP()

// A button that takes its own clicks (the parent's BN_CLICKED handler never sees them).
class SelfClickingButton : public CButton {
 public:
  int clicks = 0;

 protected:
  // A handler for ON_CONTROL_REFLECT returns nothing and so cannot pass the click on: having the
  // map entry is enough to keep it from the parent.
  afx_msg void OnClicked() { ++clicks; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SelfClickingButton, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, &SelfClickingButton::OnClicked)
END_MESSAGE_MAP()

class HostWnd : public CWnd {
 public:
  int created = 0;
  int buttonClicks = 0;
  int listClicks = 0;
  CSize lastSize;
  // Only -1 has an effect, making OnCreate refuse the window; with other values the base class
  // decides.
  int createResult = 0;
  std::vector<UINT> mouse;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    // Counted before the refusal, so an attempt that fails is counted too.
    ++created;
    return createResult == -1 ? -1 : CWnd::OnCreate(cs);
  }
  // Keeps the client size of the latest WM_SIZE only, including the one sent during creation.
  afx_msg void OnSize(UINT, int cx, int cy) { lastSize = CSize(cx, cy); }
  afx_msg void OnButton() { ++buttonClicks; }
  afx_msg void OnListClick(NMHDR*, LRESULT* result) {
    ++listClicks;
    *result = 9;
  }
  DECLARE_MESSAGE_MAP()
};

// ON_NOTIFY matches on the pair of code and control ID, so NM_CLICK from a control with another ID
// does not reach OnListClick. Messages without an entry go on to CWnd's map.
BEGIN_MESSAGE_MAP(HostWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_BN_CLICKED(kButtonId, &HostWnd::OnButton)
  ON_NOTIFY(NM_CLICK, kListId, &HostWnd::OnListClick)
END_MESSAGE_MAP()

// A derived window without a map of its own keeps its base's handlers.
class DerivedHostWnd : public HostWnd {};

// The window is hidden unless the caller adds WS_VISIBLE, as the tests with simulated mouse and
// key input do.
BOOL CreateHost(CWnd& wnd, DWORD style = WS_POPUP) {
  return wnd.CreateEx(0, QString(), QString(), style, CRect(0, 0, 200, 100), nullptr, 0);
}

TEST(MessageMap, StandardHandlersRunWithTheirArguments) {
  DerivedHostWnd wnd;
  ASSERT_TRUE(CreateHost(wnd));
  EXPECT_EQ(wnd.created, 1);
  // Creation alone has to deliver a WM_SIZE, as nothing has moved the window yet.
  EXPECT_EQ(wnd.lastSize, CSize(200, 100));
  wnd.MoveWindow(0, 0, 120, 80);
  EXPECT_EQ(wnd.lastSize, CSize(120, 80));

  HostWnd refusing;
  refusing.createResult = -1;
  EXPECT_FALSE(CreateHost(refusing));
  // Refusing WM_CREATE makes the whole creation fail, and the object must not keep a handle to the
  // window.
  EXPECT_EQ(refusing.m_hWnd, nullptr);
}

TEST(MessageMap, NotificationsAreReflectedToTheControlFirst) {
  HostWnd host;
  ASSERT_TRUE(CreateHost(host));
  ReflectingCtrl list;
  ASSERT_TRUE(list.Create(QString(), QString(), WS_VISIBLE, CRect(0, 0, 10, 10), &host, kListId));
  // Built by hand to look like a click sent by the control: the window handle says whom to reflect
  // it to, and the ID selects the parent's map entry.
  NMHDR header{list.m_hWnd, kListId, NM_CLICK};
  EXPECT_EQ(host.SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&header)), 5);
  EXPECT_EQ(list.reflectedClicks, 1);
  EXPECT_EQ(host.listClicks, 0);

  list.passOn = true;
  // Both handlers run now, the control's first, and the parent's 9 overwrites the 5.
  EXPECT_EQ(host.SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&header)), 9);
  EXPECT_EQ(list.reflectedClicks, 2);
  EXPECT_EQ(host.listClicks, 1);
}

TEST(MessageMap, CommandsReachTheParentUnlessTheControlTakesThem) {
  HostWnd host;
  ASSERT_TRUE(CreateHost(host));
  CButton plain;
  ASSERT_TRUE(plain.Create(QStringLiteral("OK"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), &host, kButtonId));
  // BM_CLICK simulates a press and release, after which the button notifies its parent with
  // BN_CLICKED.
  plain.SendMessage(BM_CLICK);
  EXPECT_EQ(host.buttonClicks, 1);

  SelfClickingButton own;
  // Uses the same ID as the plain button, so the parent's count would rise if this click were
  // passed on.
  ASSERT_TRUE(own.Create(QStringLiteral("Own"), WS_CHILD | WS_VISIBLE, CRect(0, 30, 40, 50), &host, kButtonId));
  own.SendMessage(BM_CLICK);
  EXPECT_EQ(own.clicks, 1);
  EXPECT_EQ(host.buttonClicks, 1);
  // A command without a control (lParam 0) goes to the map directly.
  host.SendMessage(WM_COMMAND, MAKEWPARAM(kButtonId, 0), 0);
  // BN_CLICKED is 0, so a command with code 0 matches the ON_BN_CLICKED entry.
  EXPECT_EQ(host.buttonClicks, 2);
}

TEST(MessageMap, MouseEventsBecomeMessagesWithPackedPointsAndKeyFlags) {
  CWnd plain;
  ASSERT_TRUE(CreateHost(plain, WS_POPUP | WS_VISIBLE));
  MessageRecorder recorder(plain.m_hWnd);
  // Leaves out paint, focus and other messages, so that whole sequences can be compared below.
  recorder.Only({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_NCHITTEST});
  // The window had no move to the press's point: it gets one first, as a window does where
  // the pointer had to travel there.
  QTest::mouseClick(plain.GetWidget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 34));
  // The move and the press are each preceded by their own hit test, while the release adds none.
  EXPECT_EQ(recorder.Sequence(),
            (std::vector<UINT>{WM_NCHITTEST, WM_MOUSEMOVE, WM_NCHITTEST, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  const auto move = recorder.Last(WM_MOUSEMOVE);
  ASSERT_TRUE(move);
  // x is in the low word and y in the high word: 34 * 65536 + 12 = 2228236.
  EXPECT_EQ(move->lParam, MAKELPARAM(12, 34));
  // The move comes before the press, so it carries Shift but not yet the left button.
  EXPECT_EQ(move->wParam, MK_SHIFT);
  const auto down = recorder.Last(WM_LBUTTONDOWN);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->lParam, MAKELPARAM(12, 34));
  EXPECT_EQ(down->wParam, MK_LBUTTON | MK_SHIFT);
  // Input passes through the message queue, unlike messages that code sends directly.
  EXPECT_TRUE(down->posted);
  // Drops the recorded messages; the comparison below relies on the filter staying in place.
  recorder.Clear();
  QTest::mouseClick(plain.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 34));
  EXPECT_EQ(recorder.Sequence(), (std::vector<UINT>{WM_NCHITTEST, WM_LBUTTONDOWN, WM_LBUTTONUP}))
      << "a press where the last move went comes alone";
  // The plain class asks for double clicks; a class without CS_DBLCLKS gets a second press.
  recorder.Clear();
  QTest::mouseDClick(plain.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(recorder.Count(WM_LBUTTONDBLCLK), 1u);

  CWnd noDouble;
  // Class style 0 means no CS_DBLCLKS. The double-click event then arrives as an ordinary
  // WM_LBUTTONDOWN, which is why exactly one is expected.
  ASSERT_TRUE(noDouble.CreateEx(0, AfxRegisterWndClass(0), QString(), WS_POPUP | WS_VISIBLE,
                                CRect(0, 0, 50, 50), nullptr, 0));
  MessageRecorder second(noDouble.m_hWnd);
  second.Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
  QTest::mouseDClick(noDouble.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(second.Count(WM_LBUTTONDBLCLK), 0u);
  EXPECT_EQ(second.Count(WM_LBUTTONDOWN), 1u);
}

// A window whose hit test says "caption" gets non-client messages instead.
class CaptionWnd : public CWnd {
 protected:
  // Claims every point as caption, whatever its position, so no press in this window counts as a
  // client-area press.
  afx_msg LRESULT OnNcHitTest(CPoint) { return HTCAPTION; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CaptionWnd, CWnd)
  ON_WM_NCHITTEST()
END_MESSAGE_MAP()

TEST(MessageMap, HitTestTurnsClicksIntoNonClientMessages) {
  CaptionWnd wnd;
  // The origin (40, 50) is not zero so that client and screen points differ: client (3, 4) is
  // screen (43, 54).
  ASSERT_TRUE(wnd.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(40, 50, 140, 150), nullptr, 0));
  MessageRecorder recorder(wnd.m_hWnd);
  recorder.Only({WM_LBUTTONDOWN, WM_NCLBUTTONDOWN});
  QTest::mousePress(wnd.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 4));
  QTest::mouseRelease(wnd.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 4));
  ASSERT_EQ(recorder.Sequence(), (std::vector<UINT>{WM_NCLBUTTONDOWN}));
  // For a non-client message wParam holds the hit-test code in place of the key flags.
  EXPECT_EQ(recorder.Last(WM_NCLBUTTONDOWN)->wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(recorder.Last(WM_NCLBUTTONDOWN)->lParam, MAKELPARAM(43, 54));  // screen point
}

// An edit that swallows digits: the Qt field must not type what WM_CHAR's handler kept.
class LettersOnlyEdit : public CEdit {
 protected:
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Returning without calling the base class is what withholds the character; everything but 0
    // to 9 goes on to the edit's own handling.
    if (nChar >= '0' && nChar <= '9') return;
    CEdit::OnChar(nChar, nRepCnt, nFlags);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LettersOnlyEdit, CEdit)
  ON_WM_CHAR()
END_MESSAGE_MAP()

TEST(MessageMap, KeysBecomeKeyAndCharacterMessagesAndTheDefaultCanBeWithheld) {
  CWnd host;
  ASSERT_TRUE(CreateHost(host, WS_POPUP | WS_VISIBLE));
  LettersOnlyEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 150, 24), &host, 5));
  MessageRecorder recorder(edit.m_hWnd);
  recorder.Only({WM_KEYDOWN, WM_CHAR, WM_KEYUP});
  QTest::keyClicks(edit.GetWidget(), QStringLiteral("a1b"));
  EXPECT_EQ(edit.GetWindowText(), QStringLiteral("ab"));
  ASSERT_GE(recorder.Messages().size(), 3u);
  EXPECT_EQ(recorder.Messages()[0].message, WM_KEYDOWN);
  // WM_KEYDOWN carries the virtual key, which for a letter is its capital, while WM_CHAR carries
  // the character typed. Indexes 0 to 2 all belong to the first key, 'a'.
  EXPECT_EQ(recorder.Messages()[0].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(recorder.Messages()[1].message, WM_CHAR);
  EXPECT_EQ(recorder.Messages()[1].wParam, static_cast<WPARAM>('a'));
  EXPECT_EQ(recorder.Messages()[2].message, WM_KEYUP);
  // Bit 31 of lParam is set when a key is released.
  EXPECT_TRUE(static_cast<DWORD>(recorder.Messages()[2].lParam) & 0x80000000u);  // transition
}

// A parent that sees its controls' keys first (the walk up the window tree).
class KeyFilterWnd : public CWnd {
 public:
  int seen = 0;
  // TRUE means the message is used up and not dispatched, so no character follows from it. The
  // test is for 'X' because key codes of letters are capitals; typing a small "x" matches too.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message != WM_KEYDOWN || msg->wParam != 'X') return FALSE;
    ++seen;
    return TRUE;
  }
};

TEST(MessageMap, PreTranslateMessageOfAParentCanTakeAControlsKey) {
  KeyFilterWnd host;
  ASSERT_TRUE(CreateHost(host, WS_POPUP | WS_VISIBLE));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 24), &host, 5));
  QTest::keyClicks(edit.GetWidget(), QStringLiteral("xy"));
  EXPECT_EQ(host.seen, 1);
  EXPECT_EQ(edit.GetWindowText(), QStringLiteral("y"));
}

// Paints its client area red; notes the erase before the paint and the device it got.
class PaintingWnd : public CWnd {
 public:
  std::vector<UINT> order;
  bool eraseHadPainter = false;

 protected:
  // Mapped with ON_MESSAGE, so it gets the raw wParam, which for WM_ERASEBKGND is the device
  // context handle. Returning TRUE tells the sender that the background is dealt with.
  afx_msg LRESULT OnErase(WPARAM wParam, LPARAM) {
    order.push_back(WM_ERASEBKGND);
    eraseHadPainter = reinterpret_cast<HDC>(wParam)->painter != nullptr;
    return TRUE;
  }
  afx_msg void OnPaint() {
    order.push_back(WM_PAINT);
    // Qt lets a QPainter work on a widget only during its paint event, so WM_PAINT has to be
    // delivered from inside that event.
    QPainter painter(GetClientWidget());
    painter.fillRect(QRect(0, 0, 20, 10), Qt::red);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintingWnd, CWnd)
  ON_MESSAGE(WM_ERASEBKGND, &PaintingWnd::OnErase)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(MessageMap, PaintingErasesFirstThenPaintsOnTheClientArea) {
  PaintingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 20, 10), nullptr, 0));
  // grab() renders the widget although the window was never shown, so the order below comes from
  // this one painting pass.
  const QImage image = wnd.GetWidget()->grab().toImage();
  EXPECT_EQ(wnd.order, (std::vector<UINT>{WM_ERASEBKGND, WM_PAINT}));
  EXPECT_TRUE(wnd.eraseHadPainter);
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
}

TEST(MessageMap, DefaultHandlingOfTextAndClosing) {
  CWnd wnd;
  ASSERT_TRUE(CreateHost(wnd));
  const QString title = QStringLiteral("标题");
  // Text messages carry the address of a QString in lParam, both for setting and for reading, in
  // place of a character buffer.
  EXPECT_EQ(wnd.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&title)), TRUE);
  QString read;
  // The size counts the terminating null, so 2 leaves room for one character; WM_GETTEXTLENGTH
  // below counts without it and gives 2.
  EXPECT_EQ(wnd.SendMessage(WM_GETTEXT, 2, reinterpret_cast<LPARAM>(&read)), 1);  // room for 1
  EXPECT_EQ(read, QStringLiteral("标"));
  EXPECT_EQ(wnd.SendMessage(WM_GETTEXTLENGTH), 2);
  // Copied beforehand, because the object may no longer hold its handle once the window is closed.
  const HWND hwnd = wnd.m_hWnd;
  wnd.GetWidget()->close();  // the window system's close box: SC_CLOSE, then WM_CLOSE
  EXPECT_FALSE(IsWindow(hwnd));

  CWnd other;
  ASSERT_TRUE(CreateHost(other));
  other.SendMessage(WM_CLOSE);  // a plain window's WM_CLOSE destroys it
  EXPECT_EQ(other.m_hWnd, nullptr);
}

}  // namespace
}  // namespace wintest
