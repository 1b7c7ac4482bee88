// The hover button: its blend, its shape, the frame it shows for each state, clicks and the
// reload of its strip on a theme change.

#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "platform/win/MessageRecorder.h"
#include "ui/HoverButtonEx.h"
#include "ui/VTSkinEngine.h"

namespace controlstest {
namespace {

constexpr int kFrame = 20;
constexpr int kHeight = 16;
constexpr UINT kButtonId = 1202;
const CPoint kButtonAt(40, 30);

// Frame colours: unchecked normal, hover, pressed, disabled; checked the same; then the mask.
const std::vector<unsigned> kUnchecked = {0x204060, 0x402060, 0x604020, 0x808080};
// Must differ from the unchecked colours, or a button drawing the wrong half of its strip would go
// unnoticed.
const std::vector<unsigned> kChecked = {0x10A0C0, 0xA010C0, 0xC0A010, 0x505050};

// Each non-zero channel one lower: the blend at alpha 255 divides by 256.
unsigned AtFullAlpha(unsigned rgb) {
  // With alpha 255 the background has no weight and a channel c becomes 255 * c / 256, which
  // rounds down to c - 1 for 1 to 255 and stays 0 for 0. So 0x204060 is seen as 0x1F3F5F.
  unsigned out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned channel = (rgb >> shift) & 0xFF;
    out |= (channel ? channel - 1 : 0) << shift;
  }
  return out;
}

// A strip whose mask frame is black with a magenta top-left corner of 3 x 3 pixels.
QString WriteButtonStrip(PictureFolder& folder, bool twoState) {
  std::vector<unsigned> frames = kUnchecked;
  if (twoState) frames.insert(frames.end(), kChecked.begin(), kChecked.end());
  frames.push_back(0x000000);
  QImage strip = Strip(kFrame, kHeight, frames);
  // The mask is the last frame, whatever the kind: it starts at pixel 80 in the strip of five
  // frames and at 160 in the strip of nine.
  const int mask = static_cast<int>(frames.size() - 1) * kFrame;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) strip.setPixel(mask + x, y, kMagenta);
  // Each kind has a fixed file name, and the theme test loads "one.bmp" by that name after a
  // Button has written it.
  return folder.Write(twoState ? "two.bmp" : "one.bmp", strip);
}

// A button set up in a fixed order: alpha and theme reload before the window exists, strip and key
// colour after. It is created as 5 x 5 and takes the size of a frame when the strip is loaded. It
// is a child of the host, so declare it after the host to have it destroyed first.
struct Button {
  Button(HostWnd& host, PictureFolder& folder, bool twoState, int alpha = 255) {
    button.SetAlpha(alpha);
    button.SetThemeReload(TRUE);
    button.Create(QString(), WS_CHILD | WS_VISIBLE | (twoState ? BS_AUTOCHECKBOX : 0),
                  CRect(kButtonAt, CSize(5, 5)), &host, kButtonId);
    button.LoadBitmap(WriteButtonStrip(folder, twoState));
    button.SetTransparentColor(0x00FF00FF);
  }
  // The button's pixel (x, y) as the host shows it.
  unsigned Pixel(HostWnd& host, int x = 10, int y = 8) {
    // The default point is near the middle of the 20 x 16 frame, well away from the key corner.
    return Rgb(Shot(host), kButtonAt.x + x, kButtonAt.y + y);
  }
  CHoverButtonEx button;
};

// The source is weighted with alpha and the background with 255 - alpha, and the sum is divided by
// 256 and rounded down. In the last case red is (100 * 192 + 155 * 32) / 256 = 94. The top byte of
// the result is zero, except at alpha 0, where the background comes back whole with its own top
// byte.
TEST(HoverButton, BlendsWithAShiftBy256) {
  struct Case {
    int alpha;
    std::uint32_t background, source, expected;
  } cases[] = {
      {0, 0xFF123456, 0x00ABCDEF, 0xFF123456},    // alpha 0 keeps the background
      {255, 0xFF000000, 0x00FF8001, 0x00FE7F00},  // each channel one lower
      {255, 0xFFFFFFFF, 0x00000000, 0x00000000},
      {128, 0xFF000000, 0x00FFFFFF, 0x007F7F7F},
      {100, 0xFF204060, 0x00C08040, (100 * 0xC0 + 155 * 0x20) / 256 << 16 | (100 * 0x80 + 155 * 0x40) / 256 << 8 |
                                        (100 * 0x40 + 155 * 0x60) / 256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlendPixel(c.alpha, c.background, c.source), c.expected) << "alpha " << c.alpha;
  }
}

TEST(HoverButton, RegionCoversExactlyThePixelsThatAreNotTheKey) {
  QImage picture = Strip(5, 4, {0x000000});
  picture.setPixel(0, 0, kMagenta);
  picture.setPixel(4, 3, kMagenta);
  // Together with the two corners this covers a row that starts with the key, one that ends with
  // it, and one where it splits the solid pixels into two separate runs.
  for (int x = 1; x < 4; ++x) picture.setPixel(x, 2, kMagenta);
  PictureFolder folder;
  HBITMAP bitmap = static_cast<HBITMAP>(
      ::LoadImage(nullptr, folder.Write("shape.bmp", picture), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(bitmap, nullptr);
  HRGN region = CHoverButtonEx::BitmapToRegion(bitmap, 0x00FF00FF);
  ASSERT_NE(region, nullptr);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      const bool key = Rgb(picture, x, y) == kMagenta;
      EXPECT_EQ(::PtInRegion(region, x, y) != 0, !key) << x << "," << y;
    }
  }
  ::DeleteObject(region);
  ::DeleteObject(bitmap);
  EXPECT_EQ(CHoverButtonEx::BitmapToRegion(nullptr, 0x00FF00FF), nullptr);
}

// The same strip, 180 pixels wide, is cut by the button's kind and not by its contents: a
// two-state button divides by nine frames and gets 20, a one-state button divides by five and gets
// 36.
TEST(HoverButton, FrameWidthFollowsTheButtonsKind) {
  HostWnd host;
  PictureFolder folder;
  const QString nineFrames = folder.Write("nine.bmp", Strip(20, 10, std::vector<unsigned>(9, 0x336699)));
  CHoverButtonEx twoState, oneState, missing;
  twoState.Create(QString(), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 5, 5), &host, 1);
  oneState.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(0, 50, 5, 55), &host, 2);
  missing.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(0, 100, 30, 120), &host, 3);
  twoState.LoadBitmap(nineFrames);
  oneState.LoadBitmap(nineFrames);
  missing.LoadBitmap(folder.Path("none.bmp"));
  EXPECT_EQ(twoState.GetFrameSize(), CSize(20, 10));
  EXPECT_EQ(oneState.GetFrameSize(), CSize(36, 10));
  CRect rect;
  oneState.GetWindowRect(&rect);
  EXPECT_EQ(rect.Size(), CSize(36, 10));  // the window takes one frame
  // Without a strip the button is a standard push button.
  EXPECT_EQ(missing.GetFrameSize(), CSize(0, 0));
  // Grabbing the host makes the buttons paint before the style is read.
  Shot(host);
  EXPECT_EQ(missing.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
}

// The frame follows from two things: the check picks the group of four, but only on a two-state
// button, and the act picks the place within the group.
TEST(HoverButton, ShowsTheFrameOfItsState) {
  enum class Act { None, Hover, Press, Disable };
  struct Case {
    bool twoState, checked;
    Act act;
    unsigned frame;
  } cases[] = {
      {false, false, Act::None, kUnchecked[0]},  {false, false, Act::Hover, kUnchecked[1]},
      {false, false, Act::Press, kUnchecked[2]}, {false, false, Act::Disable, kUnchecked[3]},
      {false, true, Act::None, kUnchecked[0]},   // a one-state button does not draw its check
      {true, false, Act::Press, kUnchecked[2]},  {true, true, Act::None, kChecked[0]},
      {true, true, Act::Hover, kChecked[1]},     {true, true, Act::Press, kChecked[2]},
      {true, true, Act::Disable, kChecked[3]},
  };
  PictureFolder folder;
  for (const Case& c : cases) {
    // A new host and button for each case, so that no hover, press or disabling carries over into
    // the next.
    HostWnd host;
    Button b(host, folder, c.twoState);
    b.button.SetCheck(c.checked);
    switch (c.act) {
      // The hover message is sent straight to the button, so the result does not depend on where
      // the real pointer is.
      case Act::Hover: b.button.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(5, 5)); break;
      case Act::Press: b.button.SetState(TRUE); break;
      case Act::Disable: b.button.EnableWindow(FALSE); break;
      case Act::None: break;
    }
    EXPECT_EQ(b.Pixel(host), AtFullAlpha(c.frame))
        << "two-state " << c.twoState << " checked " << c.checked << " act " << static_cast<int>(c.act);
    // The key corner of the mask lies outside the button: the host shows there.
    EXPECT_EQ(b.Pixel(host, 1, 1), RgbOf(host.fill));
  }
}

TEST(HoverButton, BlendsOverTheBackgroundOfItsFirstPaintOnly) {
  HostWnd host(RGB(0, 0, 200));
  PictureFolder folder;
  Button b(host, folder, false, 0);  // alpha 0: only the background shows
  // This first grab is also the first paint, at which the button takes the host's blue as its
  // background. Without it the later red would be the first background and the test would lose its
  // point.
  EXPECT_EQ(b.Pixel(host), 0x0000C8u);
  host.fill = RGB(200, 0, 0);
  host.Invalidate();
  // Both pixels come from one grab: the host around the button has turned red while the button
  // still blends over the old blue.
  const QImage shot = Shot(host);
  EXPECT_EQ(Rgb(shot, 5, 5), 0xC80000u);
  EXPECT_EQ(Rgb(shot, kButtonAt.x + 10, kButtonAt.y + 8), 0x0000C8u);
}

// Two clicks must bring the check to 1 and back to 0 for both kinds, even though a one-state
// button never shows it.
TEST(HoverButton, EveryClickTogglesTheStateAndTellsTheParentOnce) {
  PictureFolder folder;
  for (const bool twoState : {false, true}) {
    HostWnd host;
    Button b(host, folder, twoState);
    std::vector<int> stateSeen;
    host.onClicked = [&](UINT id) {
      // The check is read while the parent is handling the click, which proves that the state
      // changes before the parent is told.
      if (id == kButtonId) stateSeen.push_back(b.button.GetCheck());
    };
    win::test::MessageRecorder recorder(host.m_hWnd);
    recorder.Only({WM_COMMAND});
    b.button.SendMessage(BM_CLICK);
    b.button.SendMessage(BM_CLICK);
    EXPECT_EQ(stateSeen, (std::vector<int>{1, 0})) << "two-state " << twoState;
    // The button's own notification stays with the button; its report carries the parent.
    size_t reports = 0;
    for (const auto& message : recorder.Messages()) {
      // Several WM_COMMAND messages can be recorded for a click, so the report is picked out by
      // the host's handle in lParam before it is counted.
      if (message.lParam == reinterpret_cast<LPARAM>(host.m_hWnd)) {
        ++reports;
        EXPECT_EQ(message.wParam, MAKEWPARAM(kButtonId, BN_CLICKED));
      }
    }
    EXPECT_EQ(reports, 2u);
    EXPECT_EQ(b.button.SendMessage(BM_GETCHECK), BST_UNCHECKED);
  }
}

// Two buttons use the same strip file and differ in the reload switch, so one grab under the theme
// shows both the recoloured and the unchanged strip.
TEST(HoverButton, ThemeChangeReloadsTheStripRecoloured) {
  HostWnd host;
  PictureFolder folder;
  Button b(host, folder, false);
  CHoverButtonEx fixed;
  fixed.SetAlpha(255);
  fixed.SetThemeReload(FALSE);
  fixed.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(150, 30, 155, 35), &host, 9);
  fixed.LoadBitmap(folder.Path("one.bmp"));
  fixed.SetTransparentColor(0x00FF00FF);
  ASSERT_EQ(b.Pixel(host), AtFullAlpha(kUnchecked[0]));

  CVTSkinEngine* engine = CVTSkinEngine::GetInstance();
  engine->ApplyTheme(1);  // every window hears WM_SYSCOLORCHANGE
  // Starts as the normal frame's colour, kUnchecked[0], and is shifted by the engine itself, so
  // the test holds no theme colours of its own.
  COLORREF shifted = RGB(0x20, 0x40, 0x60);
  engine->ShiftColor(&shifted);
  const QImage shot = Shot(host);
  // The engine is shared by the whole process, so the theme is taken back before the checks and
  // does not reach later tests. The grab has to come before this.
  engine->ResetTheme();
  EXPECT_EQ(Rgb(shot, kButtonAt.x + 10, kButtonAt.y + 8), AtFullAlpha(RgbOf(shifted)));
  EXPECT_EQ(Rgb(shot, 150 + 10, 30 + 8), AtFullAlpha(kUnchecked[0]));  // reload switched off
}

}  // namespace
}  // namespace controlstest

namespace controlstest {
namespace {

// The button moves by the distance from press to release: pressed at (5, 5) and let go at (30, 20)
// it moves by (25, 15). The third case would end at (1035, -975) and is held at x = 300 - 20 = 280
// and y = 0.
TEST(HoverButton, AMovableButtonIsDraggedWithTheRightButtonInsideItsParent) {
  struct Case {
    bool movable;
    CPoint to;        // where the pointer is let go, in the button's coordinates
    CPoint expected;  // the button's new place in the host
  } cases[] = {
      {false, CPoint(30, 20), kButtonAt},
      {true, CPoint(30, 20), CPoint(kButtonAt.x + 25, kButtonAt.y + 15)},
      {true, CPoint(1000, -1000), CPoint(300 - kFrame, 0)},  // kept inside the host
  };
  PictureFolder folder;
  for (const Case& c : cases) {
    HostWnd host;
    Button b(host, folder, false);
    b.button.SetMovable(c.movable);
    b.button.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    // A move on the way must not add to the result: the expected place counts from the press to
    // the release alone.
    b.button.SendMessage(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(12, 9));
    // A coordinate travels in 16 bits, so -1000 is sent as 0xFC18 and the button has to read it
    // back as a signed value.
    b.button.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(c.to.x), static_cast<WORD>(c.to.y)));
    CRect place;
    b.button.GetWindowRect(&place);
    host.ScreenToClient(&place);
    EXPECT_EQ(place.TopLeft(), c.expected) << "movable " << c.movable << " to " << c.to.x << "," << c.to.y;
    EXPECT_EQ(place.Size(), CSize(kFrame, kHeight));
    // No capture may be left after the button up, whether the button was movable or not.
    EXPECT_EQ(::GetCapture(), nullptr);
  }
}

}  // namespace
}  // namespace controlstest
