// Every window keeps within the bound of window sizes, however large the size it is made with,
// moved to or asks for as its smallest.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "TestWindows.h"
#include "WinTestApp.h"
#include "platform/win/WindowBounds.h"

namespace wintest {
namespace {

// A layout's sum at its values' limit: two 32767-pixel extents and a few pixels more.
constexpr int kHuge = 65539;

// A top-level window whose layout asks for a huge smallest size.
class HugeMinimumWnd : public ProbeWnd {
 protected:
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info) {
    info->ptMinTrackSize = POINT{kHuge, kHuge};
    info->ptMaxTrackSize = POINT{kHuge * 2, kHuge * 2};
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HugeMinimumWnd, ProbeWnd)
  ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

bool WithinBound(CWnd& wnd) {
  CRect rect;
  wnd.GetWindowRect(&rect);
  const QSize bound = win::MaxWindowSize();
  return rect.Width() <= bound.width() && rect.Height() <= bound.height() &&
         wnd.GetWidget()->width() <= bound.width() && wnd.GetWidget()->height() <= bound.height();
}

TEST(WindowBounds, TheBoundIsWhatTheScreensShowAndNoLessThanItsFloor) {
  const QSize screens = QGuiApplication::primaryScreen()->virtualGeometry().size();
  const QSize bound = win::MaxWindowSize();
  EXPECT_GE(bound.width(), win::kMinWindowBound);
  EXPECT_GE(bound.height(), win::kMinWindowBound);
  EXPECT_LE(bound.width(), std::max(win::kMinWindowBound, screens.width() + 64));
  EXPECT_LE(bound.height(), std::max(win::kMinWindowBound, screens.height() + 64));
  EXPECT_EQ(win::BoundedWindowSize(QSize(kHuge, -5)), QSize(bound.width(), 0));
  EXPECT_EQ(win::BoundedWindowSize(QSize(300, 200)), QSize(300, 200));
}

TEST(WindowBounds, NoWindowGrowsBeyondTheBound) {
  ProbeWnd popup;
  ASSERT_TRUE(popup.CreatePopup(nullptr, WS_POPUP, 0, CRect(0, 0, kHuge, kHuge)));
  EXPECT_TRUE(WithinBound(popup));
  popup.MoveWindow(0, 0, kHuge, kHuge);
  EXPECT_TRUE(WithinBound(popup));

  ProbeWnd child;
  ASSERT_TRUE(child.CreateChild(&popup, CRect(0, 0, kHuge, kHuge), 1));
  EXPECT_TRUE(WithinBound(child));
  child.MoveWindow(0, 0, 100, 100);
  child.MoveWindow(-kHuge, -kHuge, kHuge * 2, kHuge * 2);
  EXPECT_TRUE(WithinBound(child));
  child.SetWindowPos(nullptr, 0, 0, kHuge, kHuge, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(WithinBound(child));

  HugeMinimumWnd asking;
  ASSERT_TRUE(asking.CreatePopup(nullptr, WS_POPUP | WS_THICKFRAME, 0, CRect(0, 0, 400, 300)));
  asking.SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(WithinBound(asking));
  EXPECT_LE(asking.GetWidget()->minimumWidth(), win::MaxWindowSize().width());

  // Sizes within the bound are kept as asked.
  child.MoveWindow(1, 2, 300, 200);
  CRect rect;
  child.GetClientRect(&rect);
  EXPECT_EQ(rect.Size(), CSize(300, 200));
}

}  // namespace
}  // namespace wintest
