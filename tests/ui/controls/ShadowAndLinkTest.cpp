// The shadow window class that start-up registers, and the hyperlink's colours and clicks.

#include <gtest/gtest.h>

#include <QTest>

#include "ControlsTestSupport.h"
#include "platform/win/WindowClass.h"
#include "ui/WndShadow.h"
#include "ui/XTHyperLink.h"

namespace controlstest {
namespace {

TEST(WndShadow, RegistersItsClassOnce) {
  EXPECT_TRUE(CWndShadow::RegisterShadowClass(AfxGetInstanceHandle()));
  EXPECT_FALSE(CWndShadow::RegisterShadowClass(AfxGetInstanceHandle()));
  WNDCLASS info{};
  ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), QStringLiteral("CorvelShadowWnd"), &info));
  EXPECT_EQ(info.style, CS_HREDRAW | CS_VREDRAW);
}

TEST(XTHyperLink, ColoursFollowThePointerAndTheClickTellsTheParent) {
  HostWnd host;
  CXTHyperLink link;
  ASSERT_TRUE(link.Create(QStringLiteral("登录"), WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 30), &host, 1412));
  link.EnableShellExecute(FALSE);
  link.SetUnderline(FALSE);
  link.SetColors(0xC9C9C9, 0xC9C9C9, RGB(0, 0, 255));
  EXPECT_EQ(link.CurrentColor(), 0xC9C9C9u);
  link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(link.CurrentColor(), RGB(0, 0, 255));
  link.SendMessage(WM_MOUSELEAVE);
  EXPECT_FALSE(link.IsHover());
  QTest::mouseClick(link.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(link.IsVisited());
  EXPECT_EQ(host.clicked, (std::vector<UINT>{1412}));
}

}  // namespace
}  // namespace controlstest
