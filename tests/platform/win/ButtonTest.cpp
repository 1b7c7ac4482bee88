// Buttons: kinds chosen by style, automatic checks and radio groups, owner drawing.

#include <gtest/gtest.h>

#include <QTest>

#include "TestWindows.h"
#include "WinTestApp.h"
#include "platform/win/MessageRecorder.h"

namespace wintest {
namespace {

using win::test::MessageRecorder;

// Creates buttons on a pop-up host and checks what clicks, style changes and window messages do to
// their check state, notifications and painting. ButtonHost logs the control id and notification
// code of each command before handing it on to CWnd, so a test can compare the log with what it
// clicked. Owner drawing takes the same way through the parent: the host receives WM_DRAWITEM,
// reflects it to DrawnButton, and the item state ends up in its states list. Each test declares
// the host before its buttons, so the buttons are destroyed first.
class ButtonHost : public CWnd {
 public:
  std::vector<std::pair<int, WORD>> commands;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // WM_COMMAND carries the control id in the low word of wParam and the notification code in the
    // high word.
    commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
  }
};

// Notes the item states of every owner-drawn paint.
class DrawnButton : public CButton {
 public:
  std::vector<UINT> states;
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    EXPECT_EQ(item->CtlType, ODT_BUTTON);
    EXPECT_EQ(item->hwndItem, m_hWnd);
    // The rectangle is in the button's own coordinates: a button created at (10, 10, 70, 30)
    // reports (0, 0, 60, 20). A test that uses another size must change this expectation.
    EXPECT_EQ(CRect(item->rcItem), CRect(0, 0, 60, 20));
    EXPECT_NE(item->hDC, nullptr);
    states.push_back(item->itemState);
  }
};

BOOL MakeHost(CWnd& host) {
  return host.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
}

TEST(Button, AutomaticKindsChangeTheirCheckBeforeNotifying) {
  ButtonHost host;
  ASSERT_TRUE(MakeHost(host));
  CButton box;
  ASSERT_TRUE(box.Create(QStringLiteral("Box"), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 80, 20), &host, 10));
  QTest::mouseClick(box.GetWidget(), Qt::LeftButton);
  EXPECT_EQ(box.GetCheck(), BST_CHECKED);
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0], std::make_pair(10, BN_CLICKED));
  box.SetCheck(BST_UNCHECKED);  // the program's change notifies nothing
  EXPECT_EQ(host.commands.size(), 1u);

  CButton manual;
  ASSERT_TRUE(manual.Create(QStringLiteral("Manual"), WS_CHILD | WS_VISIBLE | BS_CHECKBOX, CRect(0, 30, 80, 50), &host, 11));
  QTest::mouseClick(manual.GetWidget(), Qt::LeftButton);
  EXPECT_EQ(manual.GetCheck(), BST_UNCHECKED);  // a plain check box leaves it to the owner
  EXPECT_EQ(host.commands.back(), std::make_pair(11, BN_CLICKED));

  CButton push;
  ASSERT_TRUE(push.Create(QStringLiteral("Push"), WS_CHILD | WS_VISIBLE, CRect(0, 60, 80, 80), &host, 12));
  // A push button has no check state, so this call must leave nothing behind.
  push.SetCheck(BST_CHECKED);
  EXPECT_EQ(push.GetCheck(), BST_UNCHECKED);
  // The kind changes at run time: the push button becomes a check box.
  push.SetButtonStyle(BS_AUTOCHECKBOX);
  // The click toggles from unchecked to checked. Had the earlier SetCheck been remembered, it
  // would toggle the check off and the next expectation would fail.
  push.SendMessage(BM_CLICK);
  EXPECT_EQ(push.GetCheck(), BST_CHECKED);
}

TEST(Button, AutomaticRadioButtonsClearTheirGroupOnly) {
  ButtonHost host;
  ASSERT_TRUE(MakeHost(host));
  CButton a, b, c;
  const DWORD radio = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
  // WS_GROUP starts a group that runs in creation order up to the next control with WS_GROUP, so A
  // and B form one group and C another.
  ASSERT_TRUE(a.Create(QStringLiteral("A"), radio | WS_GROUP, CRect(0, 0, 50, 20), &host, 1));
  ASSERT_TRUE(b.Create(QStringLiteral("B"), radio, CRect(0, 20, 50, 40), &host, 2));
  ASSERT_TRUE(c.Create(QStringLiteral("C"), radio | WS_GROUP, CRect(0, 40, 50, 60), &host, 3));
  a.SendMessage(BM_CLICK);
  c.SendMessage(BM_CLICK);
  EXPECT_EQ(a.GetCheck(), BST_CHECKED);
  b.SendMessage(BM_CLICK);
  EXPECT_EQ(a.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(b.GetCheck(), BST_CHECKED);
  EXPECT_EQ(c.GetCheck(), BST_CHECKED);
}

TEST(Button, OwnerDrawnButtonsDrawThroughTheirParentWithItemStates) {
  ButtonHost host;
  ASSERT_TRUE(MakeHost(host));
  DrawnButton button;
  ASSERT_TRUE(button.Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 70, 30), &host, 20));
  // The recorder watches the host, because WM_DRAWITEM is sent to the parent of an owner-drawn
  // button.
  MessageRecorder recorder(host.m_hWnd);
  recorder.Only({WM_DRAWITEM});
  QWidget* widget = button.GetWidget();
  // grab() renders the widget at once, without waiting for the event loop, so one grab accounts
  // for one entry in states.
  widget->grab();
  ASSERT_EQ(button.states.size(), 1u);
  EXPECT_EQ(button.states[0] & (ODS_SELECTED | ODS_DISABLED), 0u);
  EXPECT_EQ(recorder.Count(WM_DRAWITEM), 1u);  // the parent got it and reflected it

  QTest::mousePress(widget, Qt::LeftButton);
  // The paint has to come between press and release, since ODS_SELECTED lasts only while the
  // button is held down.
  widget->grab();
  EXPECT_TRUE(button.states.back() & ODS_SELECTED);
  QTest::mouseRelease(widget, Qt::LeftButton);
  EXPECT_EQ(host.commands.back(), std::make_pair(20, BN_CLICKED));
  button.EnableWindow(FALSE);
  widget->grab();
  EXPECT_TRUE(button.states.back() & ODS_DISABLED);
  EXPECT_FALSE(button.states.back() & ODS_SELECTED);

  // Without the owner-draw bits the button paints itself and no longer asks.
  button.ModifyStyle(BS_TYPEMASK, BS_PUSHBUTTON);
  const size_t before = button.states.size();
  widget->grab();
  EXPECT_EQ(button.states.size(), before);
}

TEST(Button, DialogCodesAndHitTestFollowTheKind) {
  ButtonHost host;
  ASSERT_TRUE(MakeHost(host));
  CButton def, push, box, group;
  ASSERT_TRUE(def.Create(QStringLiteral("Def"), WS_CHILD | BS_DEFPUSHBUTTON, CRect(0, 0, 9, 9), &host, 1));
  ASSERT_TRUE(push.Create(QStringLiteral("Push"), WS_CHILD, CRect(0, 0, 9, 9), &host, 2));
  ASSERT_TRUE(box.Create(QStringLiteral("Box"), WS_CHILD | BS_AUTOCHECKBOX, CRect(0, 0, 9, 9), &host, 3));
  ASSERT_TRUE(group.Create(QStringLiteral("Group"), WS_CHILD | BS_GROUPBOX, CRect(0, 0, 9, 9), &host, 4));
  // A dialog uses these codes to tell the default push button from the others and to move that
  // role between them; check boxes and group boxes take no part in it.
  EXPECT_EQ(def.SendMessage(WM_GETDLGCODE), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(push.SendMessage(WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(box.SendMessage(WM_GETDLGCODE), DLGC_BUTTON);
  EXPECT_EQ(group.SendMessage(WM_GETDLGCODE), DLGC_STATIC);
  const CPoint inside(5, 5);
  CPoint screen = inside;
  // WM_NCHITTEST expects screen coordinates, so the point is converted first. HTTRANSPARENT passes
  // the mouse on to the window beneath, which keeps a group box from blocking the controls it
  // surrounds.
  group.ClientToScreen(&screen);
  EXPECT_EQ(group.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), HTTRANSPARENT);
}

}  // namespace
}  // namespace wintest
