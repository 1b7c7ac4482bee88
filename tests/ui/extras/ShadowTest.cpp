// The shadow's picture for a shape, and the shadow window following the window it shadows.

#include <gtest/gtest.h>

#include "../controls/ControlsTestSupport.h"
#include "ui/ShadowPicture.h"
#include "ui/WndShadow.h"

namespace controlstest {
namespace {

BYTE AlphaAt(const ShadowPixels& p, int x, int y) { return static_cast<BYTE>(p.argb[static_cast<size_t>(y) * p.width + x] >> 24); }

TEST(ShadowPicture, GrowsShrinksAndSoftensTheShape) {
  const int w = 40;
  const int h = 30;
  std::vector<std::uint8_t> rect(w * h, 1);
  struct Case {
    int size, sharpness;
    int width, height;
    POINT probe;
    int alphaMin, alphaMax;  // at the probe
  } cases[] = {
      {0, 0, 40, 30, {0, 0}, 150, 150},     // hard edge: the corner is inside
      {3, 0, 46, 36, {0, 0}, 150, 150},     // grown by 3: the new corner is inside too
      {-2, 0, 36, 26, {0, 0}, 150, 150},    // shrunk: the picture is smaller
      {0, 4, 40, 30, {20, 15}, 150, 150},   // soft edge: the middle keeps the full darkness
      {0, 4, 40, 30, {0, 0}, 1, 60},        // and the corner fades
      {0, 4, 40, 30, {20, 0}, 5, 60},       // as does the middle of an edge
      {4, 4, 48, 38, {24, 19}, 150, 150},
  };
  for (const Case& c : cases) {
    const ShadowPixels p = MakeShadowPixels(rect, w, h, ShadowLook{150, static_cast<BYTE>(c.sharpness), c.size, 0});
    ASSERT_EQ(p.width, c.width) << c.size << "/" << c.sharpness;
    ASSERT_EQ(p.height, c.height);
    const int alpha = AlphaAt(p, c.probe.x, c.probe.y);
    EXPECT_GE(alpha, c.alphaMin) << c.size << "/" << c.sharpness << " at " << c.probe.x << "," << c.probe.y;
    EXPECT_LE(alpha, c.alphaMax) << c.size << "/" << c.sharpness << " at " << c.probe.x << "," << c.probe.y;
  }
  EXPECT_TRUE(MakeShadowPixels(rect, w, h, ShadowLook{150, 0, -20, 0}).argb.empty());
}

TEST(ShadowPicture, FollowsTheShapeInThePremultipliedColour) {
  // A 10 x 10 shape with its top-left quarter cut away.
  std::vector<std::uint8_t> shape(100, 1);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) shape[y * 10 + x] = 0;
  const ShadowPixels p = MakeShadowPixels(shape, 10, 10, ShadowLook{128, 0, 0, RGB(200, 100, 0)});
  EXPECT_EQ(p.argb[2 * 10 + 2], 0u);
  // 128 x (200, 100, 0) / 255, premultiplied.
  EXPECT_EQ(p.argb[7 * 10 + 7], 0x80643200u);
  EXPECT_EQ(p.argb[2 * 10 + 7], 0x80643200u);
}

TEST(WndShadow, FollowsItsWindowShownHiddenMovedAndDestroyed) {
  auto host = std::make_unique<HostWnd>(RGB(200, 200, 200), 120, 80);
  host->MoveWindow(40, 30, 120, 80);
  CWndShadow shadow;
  ASSERT_TRUE(shadow.Create(*host));
  EXPECT_FALSE(CWndShadow().Create(*host));  // one shadow per window
  const HWND shadowWnd = shadow.GetShadowWindow();
  ASSERT_TRUE(::IsWindow(shadowWnd));
  EXPECT_TRUE(::IsWindowVisible(shadowWnd));
  EXPECT_EQ(::GetWindowLongPtr(shadowWnd, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT), WS_EX_LAYERED | WS_EX_TRANSPARENT);
  EXPECT_EQ(::GetClassName(shadowWnd), QStringLiteral("CorvelShadowWnd"));

  auto shadowRect = [&] {
    CRect rc;
    ::GetWindowRect(shadowWnd, &rc);
    return rc;
  };
  EXPECT_EQ(shadowRect(), CRect(45, 35, 165, 115));  // offsets 5, 5

  host->MoveWindow(100, 60, 120, 80);
  EXPECT_EQ(shadowRect().TopLeft(), CPoint(105, 65));

  host->ShowWindow(SW_HIDE);
  EXPECT_FALSE(::IsWindowVisible(shadowWnd));
  EXPECT_FALSE(shadow.IsShadowVisible());
  host->MoveWindow(10, 10, 120, 80);  // not followed while hidden
  host->ShowWindow(SW_SHOW);
  EXPECT_TRUE(::IsWindowVisible(shadowWnd));
  EXPECT_EQ(shadowRect().TopLeft(), CPoint(15, 15));

  // A larger size and new offsets take effect at once; out of range changes nothing.
  EXPECT_TRUE(shadow.SetSize(4));
  EXPECT_TRUE(shadow.SetPosition(-3, 7));
  EXPECT_EQ(shadowRect(), CRect(10 - 3 - 4, 10 + 7 - 4, 10 - 3 - 4 + 128, 10 + 7 - 4 + 88));
  EXPECT_FALSE(shadow.SetSize(21));
  EXPECT_FALSE(shadow.SetPosition(0, -21));
  EXPECT_FALSE(shadow.SetSharpness(21));
  EXPECT_FALSE(shadow.SetDarkness(256));
  EXPECT_EQ(shadow.Look().size, 4);

  host.reset();
  EXPECT_FALSE(::IsWindow(shadowWnd));
  EXPECT_EQ(shadow.GetShadowedWindow(), nullptr);
}

TEST(WndShadow, GoingFirstGivesTheWindowItsProcedureBack) {
  HostWnd host(RGB(200, 200, 200), 60, 40);
  const LONG_PTR ownProc = ::GetWindowLongPtr(host, GWLP_WNDPROC);
  HWND shadowWnd = nullptr;
  {
    CWndShadow shadow;
    ASSERT_TRUE(shadow.Create(host));
    shadowWnd = shadow.GetShadowWindow();
    EXPECT_NE(::GetWindowLongPtr(host, GWLP_WNDPROC), ownProc);
  }
  EXPECT_EQ(::GetWindowLongPtr(host, GWLP_WNDPROC), ownProc);
  EXPECT_FALSE(::IsWindow(shadowWnd));
  // The window still handles its messages and can take a new shadow.
  host.MoveWindow(5, 5, 60, 40);
  CWndShadow again;
  EXPECT_TRUE(again.Create(host));
}

}  // namespace
}  // namespace controlstest
