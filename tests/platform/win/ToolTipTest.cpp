// Tooltips shown from relayed mouse messages.

#include <gtest/gtest.h>

#include <QToolTip>

#include "TestWindows.h"
#include "WinTestApp.h"

namespace wintest {
namespace {

MSG Mouse(const CWnd& wnd, UINT message, int x, int y) {
  return MSG{wnd.m_hWnd, message, 0, MAKELPARAM(x, y), 0, POINT{0, 0}};
}

TEST(ToolTip, ARelayedRestOnAToolShowsItsTextAndAClickHidesIt) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(50, 50, 250, 150), nullptr, 0));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&owner));
  const CRect area(0, 0, 100, 50);
  ASSERT_TRUE(tip.AddTool(&owner, QStringLiteral("42%"), &area, 1));
  EXPECT_EQ(tip.GetToolCount(), 1);
  tip.SetDelayTime(TTDT_AUTOMATIC, 10);
  EXPECT_EQ(tip.GetDelayTime(TTDT_AUTOPOP), 100);
  tip.SetDelayTime(TTDT_AUTOPOP, 60000);

  MSG move = Mouse(owner, WM_MOUSEMOVE, 10, 10);
  tip.RelayEvent(&move);
  ASSERT_TRUE(PumpUntil([] { return QToolTip::isVisible(); }));
  EXPECT_EQ(QToolTip::text(), QStringLiteral("42%"));
  tip.UpdateTipText(QStringLiteral("43%"), &owner, 1);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("43%"));

  MSG press = Mouse(owner, WM_LBUTTONDOWN, 10, 10);
  tip.RelayEvent(&press);
  EXPECT_TRUE(PumpUntil([] { return !QToolTip::isVisible(); }));
  tip.RelayEvent(&move);  // still on the clicked tool: it stays away
  PumpUntil([] { return false; }, 50);
  EXPECT_FALSE(QToolTip::isVisible());

  MSG outside = Mouse(owner, WM_MOUSEMOVE, 150, 10);
  tip.RelayEvent(&outside);
  tip.Activate(FALSE);
  tip.RelayEvent(&move);
  PumpUntil([] { return false; }, 50);
  EXPECT_FALSE(QToolTip::isVisible());
}

TEST(ToolTip, ANewTextShowsOnlyATipThatIsStillUp) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(50, 50, 250, 150), nullptr, 0));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&owner));
  ASSERT_TRUE(tip.AddTool(&owner, QStringLiteral("82%")));
  tip.SetDelayTime(TTDT_AUTOMATIC, 10);
  MSG move = Mouse(owner, WM_MOUSEMOVE, 10, 10);
  tip.RelayEvent(&move);
  ASSERT_TRUE(PumpUntil([] { return QToolTip::isVisible(); }));

  // The tip went by itself (the pointer left, its time was over): a position that changes every
  // second does not bring it back.
  QToolTip::hideText();
  ASSERT_TRUE(PumpUntil([] { return !QToolTip::isVisible(); }));
  tip.UpdateTipText(QStringLiteral("83%"), &owner);
  PumpUntil([] { return false; }, 50);
  EXPECT_FALSE(QToolTip::isVisible());

  // Nor does it show for a window that has gone to the tray.
  tip.RelayEvent(&move);
  ASSERT_TRUE(PumpUntil([] { return QToolTip::isVisible(); }));
  owner.ShowWindow(SW_HIDE);
  QToolTip::hideText();
  tip.UpdateTipText(QStringLiteral("84%"), &owner);
  tip.RelayEvent(&move);
  PumpUntil([] { return false; }, 50);
  EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace
}  // namespace wintest
