// The bitmap slider: its geometry, dragging and clicking, keys, clamping, what it paints for a
// position and a buffer level, and the disabled look.

#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "core/VTMessages.h"
#include "platform/win/MessageRecorder.h"
#include "ui/BitmapSlider.h"

namespace controlstest {
namespace {

using win::test::MessageRecorder;

constexpr unsigned kBack = 0x3050A0;
constexpr unsigned kActive = 0xA05030;
constexpr unsigned kBuffer = 0x30A050;
constexpr unsigned kThumbNormal = 0x101010;
constexpr unsigned kThumbHot = 0x202020;
constexpr int kY = 5;  // a row of the slider

// A 200 x 10 channel (the back look with a magenta pixel at its right end) and a thumb strip of
// three 10 x 10 frames with white corners.
class SliderTest : public testing::Test {
 protected:
  SliderTest() {
    QImage back = Strip(200, 10, {kBack});
    back.setPixel(199, kY, kMagenta);
    folder.Write("bar_back.bmp", back);
    folder.Write("bar_active.bmp", Strip(200, 10, {kActive}));
    folder.Write("bar_buffer.bmp", Strip(200, 10, {kBuffer}));
    QImage thumb = Strip(10, 10, {kThumbNormal, kThumbHot, 0x303030});
    for (int frame = 0; frame < 3; ++frame) thumb.setPixel(frame * 10, kY, 0xFFFFFF);
    folder.Write("bar_thumb.bmp", thumb);

    slider.Create(QString(), QString(), WS_CHILD | WS_VISIBLE | 0x100, CRect(20, 40, 20, 40), &host, 1031);
    slider.SetRange(0, 100, FALSE);
    EXPECT_TRUE(slider.SetBitmapChannel(folder.Path("bar_back.bmp"), folder.Path("bar_active.bmp"), TRUE,
                                        0x00FF00FF, 0, 0));
    EXPECT_TRUE(slider.SetBitmapThumb(folder.Path("bar_thumb.bmp"), TRUE, 0x00FF00FF));
    EXPECT_TRUE(slider.SetBitmapBuffer(folder.Path("bar_buffer.bmp"), TRUE, 0x00FF00FF, 0, 0));
    slider.SetDrawFocusRect(FALSE, FALSE);
    recorder.Only({WM_VT_SLIDER_MOVING, WM_VT_SLIDER_CHANGED, WM_VT_SLIDER_KILLFOCUS});
  }

  void Mouse(UINT message, int x) {
    slider.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, kY));
  }
  // The reports posted so far, as (message, position).
  std::vector<std::pair<UINT, LPARAM>> TakeReports() {
    PumpPending();
    std::vector<std::pair<UINT, LPARAM>> reports;
    for (const auto& message : recorder.Messages()) {
      EXPECT_EQ(message.wParam, reinterpret_cast<WPARAM>(&slider));
      reports.emplace_back(message.message, message.lParam);
    }
    recorder.Clear();
    return reports;
  }
  unsigned Pixel(int x) { return Rgb(Shot(host), 20 + x, 40 + kY); }

  HostWnd host;
  PictureFolder folder;
  CBitmapSlider slider;
  MessageRecorder recorder{host.m_hWnd};
};

using Report = std::pair<UINT, LPARAM>;
using Reports = std::vector<Report>;

TEST_F(SliderTest, TakesTheChannelsSizeAndMapsPositionsToPixels) {
  CRect rect;
  slider.GetClientRect(&rect);
  EXPECT_EQ(rect.Size(), CSize(200, 10));
  EXPECT_EQ(slider.PosToPixel(0), 5);
  EXPECT_EQ(slider.PosToPixel(50), 100);
  EXPECT_EQ(slider.PosToPixel(100), 195);
  EXPECT_EQ(slider.PixelToPos(100), 50);
  EXPECT_EQ(slider.PixelToPos(6), 0);
  // An empty range puts everything at the minimum instead of dividing by zero.
  slider.SetRange(30, 30);
  EXPECT_EQ(slider.PosToPixel(30), 5);
}

TEST_F(SliderTest, ClickBesideTheThumbJumpsThereAndButtonUpReportsTheChange) {
  slider.SetPos(50);
  Mouse(WM_LBUTTONDOWN, 140);  // 40 pixels right of the thumb's centre: 135 of the 190 of the track
  EXPECT_EQ(slider.GetPos(), 71);
  EXPECT_EQ(TakeReports(), (Reports{{WM_VT_SLIDER_MOVING, 71}}));
  Mouse(WM_LBUTTONUP, 140);
  EXPECT_EQ(TakeReports(), (Reports{{WM_VT_SLIDER_CHANGED, 71}}));
}

TEST_F(SliderTest, ThumbTakenKeepsItsGrabPointAndDragsWithinTheTrack) {
  slider.SetPos(50);
  Mouse(WM_LBUTTONDOWN, 103);  // inside the thumb
  EXPECT_EQ(slider.GetPos(), 50);
  Mouse(WM_MOUSEMOVE, 121);  // the thumb's centre follows to 118
  EXPECT_EQ(slider.GetPos(), slider.PixelToPos(118));
  Mouse(WM_MOUSEMOVE, -300);
  EXPECT_EQ(slider.GetPos(), 0);
  Mouse(WM_MOUSEMOVE, 900);
  EXPECT_EQ(slider.GetPos(), 100);
  Mouse(WM_LBUTTONUP, 900);
  EXPECT_EQ(TakeReports(), (Reports{{WM_VT_SLIDER_MOVING, slider.PixelToPos(118)},
                                {WM_VT_SLIDER_MOVING, 0},
                                {WM_VT_SLIDER_MOVING, 100},
                                {WM_VT_SLIDER_CHANGED, 100}}));
  // A button up without a drag reports too.
  Mouse(WM_LBUTTONUP, 10);
  EXPECT_EQ(TakeReports(), (Reports{{WM_VT_SLIDER_CHANGED, 100}}));
}

TEST_F(SliderTest, NavigationKeysMoveAndReportClampedPositions) {
  struct Case {
    UINT key;
    int expected;
  } cases[] = {{VK_NEXT, 70}, {VK_NEXT, 90}, {VK_NEXT, 100}, {VK_RIGHT, 100}, {VK_LEFT, 99}, {VK_UP, 98},
               {VK_DOWN, 99}, {VK_PRIOR, 79}, {VK_HOME, 0},  {VK_LEFT, 0},    {VK_END, 100}};
  slider.SetPos(50);
  for (const Case& c : cases) {
    slider.SendMessage(WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(TakeReports(), (Reports{{WM_VT_SLIDER_CHANGED, c.expected}})) << "key " << c.key;
  }
  slider.SendMessage(WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(TakeReports().empty());
  EXPECT_EQ(slider.SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_WANTARROWS));
}

TEST_F(SliderTest, SetPosClampsUpdatesTheTipAndPostsNothing) {
  slider.SetPos(150);
  EXPECT_EQ(slider.GetPos(), 100);
  EXPECT_EQ(slider.ToolTipText(), QStringLiteral("100%"));
  slider.SetPos(-7);
  EXPECT_EQ(slider.GetPos(), 0);
  slider.SetPos(42);
  EXPECT_EQ(slider.ToolTipText(), QStringLiteral("42%"));
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(SliderTest, PaintsActiveThumbBufferAndBackByPosition) {
  slider.SetPos(50);  // thumb centre 100, its right edge 105
  slider.SetBufferPos(80);  // buffer level at pixel 157: the part from 105 is 57 wide
  EXPECT_EQ(Pixel(50), kActive);
  EXPECT_EQ(Pixel(100), kThumbNormal);
  EXPECT_EQ(Pixel(95), kActive);    // the thumb's white pixel is transparent
  EXPECT_EQ(Pixel(130), kBuffer);
  EXPECT_EQ(Pixel(161), kBuffer);
  EXPECT_EQ(Pixel(162), kBack);
  EXPECT_EQ(Pixel(199), RgbOf(host.fill));  // the channel's key shows the parent
  for (const int none : {0, -1, 40}) {
    slider.SetBufferPos(none);
    EXPECT_EQ(Pixel(130), kBack) << "buffer " << none;
  }
  Mouse(WM_MOUSEMOVE, 102);  // near the thumb: its hot frame
  EXPECT_EQ(Pixel(100), kThumbHot);
}

// Wider than its pictures (the main window's progress bar in a wide window), the slider
// stretches them: the buffered part shows from the thumb to the level as at its own width.
TEST_F(SliderTest, AWiderSliderStretchesItsPicturesWithTheBuffer) {
  slider.MoveWindow(20, 40, 280, 10);  // pictures of 200 pixels
  slider.SetPos(50);                    // thumb centre 140
  slider.SetBufferPos(95);              // level 261, past the pictures' own width
  EXPECT_EQ(Pixel(120), kActive);
  EXPECT_EQ(Pixel(180), kBuffer);
  EXPECT_EQ(Pixel(240), kBuffer);
  EXPECT_EQ(Pixel(270), kBack);
}

TEST_F(SliderTest, DisabledShowsThePlainBackAndIgnoresInput) {
  slider.SetPos(50);
  slider.Enable(FALSE);
  EXPECT_EQ(Pixel(50), kBack);
  EXPECT_EQ(Pixel(100), kBack);
  Mouse(WM_LBUTTONDOWN, 150);
  Mouse(WM_LBUTTONUP, 150);
  slider.SendMessage(WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(slider.GetPos(), 50);
  EXPECT_TRUE(TakeReports().empty());
  // Disabling during a drag ends it.
  slider.Enable(TRUE);
  Mouse(WM_LBUTTONDOWN, 100);
  slider.Enable(FALSE);
  EXPECT_NE(::GetCapture(), slider.m_hWnd);
}

TEST_F(SliderTest, VerticalRunsTheSameGeometryDownwards) {
  PictureFolder tall;
  tall.Write("v_back.bmp", Strip(10, 200, {kBack}));
  tall.Write("v_active.bmp", Strip(10, 200, {kActive}));
  CBitmapSlider vertical;
  vertical.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(250, 0, 250, 0), &host, 8);
  vertical.SetVertical(TRUE);
  ASSERT_TRUE(vertical.SetBitmapChannel(tall.Path("v_back.bmp"), tall.Path("v_active.bmp"), TRUE, 0x00FF00FF, 0, 0));
  ASSERT_TRUE(vertical.SetBitmapThumb(folder.Path("bar_thumb.bmp"), TRUE, 0x00FF00FF));
  EXPECT_EQ(vertical.PosToPixel(50), 100);
  vertical.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 140));
  EXPECT_EQ(vertical.GetPos(), 71);
  vertical.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 140));
  const QImage shot = Shot(host);
  EXPECT_EQ(Rgb(shot, 250 + 5, 40), kActive);  // above the thumb
  EXPECT_EQ(Rgb(shot, 250 + 5, 180), kBack);
}

TEST_F(SliderTest, MissingFilesLeaveThePartUnloaded) {
  CBitmapSlider other;
  other.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &host, 7);
  EXPECT_FALSE(other.SetBitmapChannel(folder.Path("bar_back.bmp"), folder.Path("missing.bmp"), TRUE, 0x00FF00FF, 0, 0));
  EXPECT_FALSE(other.SetBitmapThumb(folder.Path("missing.bmp"), TRUE, 0x00FF00FF));
  EXPECT_TRUE(other.SetBitmapChannel(QString(), QString(), TRUE, 0x00FF00FF, 0, 0));  // unloads
}

}  // namespace
}  // namespace controlstest
