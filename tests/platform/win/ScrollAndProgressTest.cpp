// Scroll bars (controls and window bars) and progress bars.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QProgressBar>
#include <QScrollBar>

#include "TestWindows.h"
#include "WinTestApp.h"
#include "platform/win/MessageRecorder.h"

namespace wintest {
namespace {

using win::test::MessageRecorder;

// Moves its scroll bars by the codes it gets, as a Win32 window must.
class ScrollingHost : public CWnd {
 public:
  std::vector<std::pair<UINT, UINT>> codes;  // code, position
  bool follow = true;

 protected:
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    codes.emplace_back(code, pos);
    if (!bar || !follow) return;
    if (code == SB_LINEDOWN) bar->SetScrollPos(bar->GetScrollPos() + 1);
    if (code == SB_THUMBPOSITION) bar->SetScrollPos(static_cast<int>(pos));
  }
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar*) {
    codes.emplace_back(code, pos);
    if (code == SB_PAGEDOWN) SetScrollPos(SB_VERT, GetScrollPos(SB_VERT) + 10);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ScrollingHost, CWnd)
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

TEST(ScrollBar, TheProgramOwnsThePositionTheUserOnlyReportsCodes) {
  ScrollingHost host;
  ASSERT_TRUE(host.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
  CScrollBar bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 200, 16), &host, 70));
  int low = -1, high = -1;
  bar.GetScrollRange(&low, &high);
  EXPECT_EQ(std::make_pair(low, high), std::make_pair(0, 0));  // a control starts empty
  bar.SetScrollRange(0, 50);
  EXPECT_EQ(bar.SetScrollPos(80), 0);
  EXPECT_EQ(bar.GetScrollPos(), 50);  // kept inside the range
  bar.SetScrollPos(10);
  auto* qbar = static_cast<QScrollBar*>(bar.GetWidget());
  qbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the user clicks the arrow
  ASSERT_GE(host.codes.size(), 2u);
  EXPECT_EQ(host.codes[0].first, SB_LINEDOWN);
  EXPECT_EQ(host.codes[1].first, SB_ENDSCROLL);
  EXPECT_EQ(bar.GetScrollPos(), 11);
  EXPECT_EQ(qbar->value(), 11);

  host.follow = false;  // a window that ignores the codes keeps the bar where it was
  qbar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(host.codes.back().first, SB_ENDSCROLL);
  EXPECT_EQ(bar.GetScrollPos(), 11);
  EXPECT_EQ(qbar->value(), 11);

  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0};
  bar.SetScrollInfo(&info);
  EXPECT_EQ(bar.GetScrollPos(), 90);  // the last position shows a whole page
  EXPECT_EQ(bar.GetScrollLimit(), 90);
}

TEST(ScrollBar, AWindowsOwnBarsFollowTheRangeAndItsStyle) {
  ScrollingHost tree;
  ASSERT_TRUE(tree.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE | WS_VSCROLL,
                            CRect(0, 0, 200, 100), nullptr, 0));
  CRect client;
  tree.GetClientRect(&client);
  EXPECT_LT(client.Width(), 200);  // the bar takes its width from the client area
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 299, 100, 0, 0};
  ASSERT_TRUE(tree.SetScrollInfo(SB_VERT, &info));
  EXPECT_TRUE(tree.GetStyle() & WS_VSCROLL);
  EXPECT_EQ(tree.GetScrollLimit(SB_VERT), 200);
  auto* area = static_cast<QAbstractScrollArea*>(tree.GetWidget());
  area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  ASSERT_FALSE(tree.codes.empty());
  EXPECT_EQ(tree.codes.front().first, SB_PAGEDOWN);
  EXPECT_EQ(tree.GetScrollPos(SB_VERT), 10);

  info = SCROLLINFO{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 49, 100, 0, 0};
  tree.SetScrollInfo(SB_VERT, &info);  // everything fits: Win32 drops the bar and its style
  EXPECT_FALSE(tree.GetStyle() & WS_VSCROLL);
  EXPECT_EQ(tree.GetScrollPos(SB_VERT), 0);
  tree.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 200);
}

TEST(Progress, RangePositionAndWrappingStep) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 300, 100), nullptr, 0));
  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 12), &host, 80));
  int low = -1, high = -1;
  progress.GetRange(low, high);
  EXPECT_EQ(std::make_pair(low, high), std::make_pair(0, 100));
  EXPECT_EQ(progress.SetPos(140), 0);
  EXPECT_EQ(progress.GetPos(), 100);
  progress.SetPos(95);
  EXPECT_EQ(progress.SetStep(10), 10);
  EXPECT_EQ(progress.StepIt(), 95);
  EXPECT_EQ(progress.GetPos(), 5);  // past the end it starts over
  EXPECT_EQ(progress.OffsetPos(20), 5);
  EXPECT_EQ(static_cast<QProgressBar*>(progress.GetWidget())->value(), 25);
  progress.SetRange32(0, 0);  // an empty range shows an empty bar, not a busy one
  EXPECT_EQ(progress.GetPos(), 0);
  EXPECT_GT(static_cast<QProgressBar*>(progress.GetWidget())->maximum(), 0);
}

}  // namespace
}  // namespace wintest
