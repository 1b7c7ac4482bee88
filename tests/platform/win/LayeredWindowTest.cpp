// Window shapes and layered windows: regions, colour keys, constant and per-pixel alpha.

#include <gtest/gtest.h>

#include <QWidget>

#include "PaintTestSupport.h"
#include "WinTestApp.h"
#include "platform/win/AfxWin.h"
#include "platform/win/GdiPlus.h"

namespace {

// Gives windows a shape or transparency and checks it in two places: the widget's mask, which says
// which pixels belong to the window, and a grabbed picture, which shows their alpha. The picture
// is read straight after an update, while the mask of a layered window is awaited with messages
// pumped, since it may follow later. KeyedWnd and RedChild supply known pixels through their erase
// handlers, MemoryCanvas a source for layered updates. The key colour differs from the red painted
// over it, so the two cannot be confused.
constexpr COLORREF kKey = RGB(0x73, 0x72, 0x71);

// Paints its background in the key colour with a red block.
class KeyedWnd : public CWnd {
 protected:
  // Covers the whole 40 x 30 window, key colour first and the block over it, so 20 x 10 pixels
  // differ from the key. TRUE reports the background as erased.
  afx_msg BOOL OnEraseBkgnd(CDC* dc) {
    dc->FillSolidRect(0, 0, 40, 30, kKey);
    dc->FillSolidRect(10, 10, 20, 10, RGB(255, 0, 0));
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(KeyedWnd, CWnd)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class RedChild : public CWnd {
 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* dc) {
    dc->FillSolidRect(0, 0, 5, 5, RGB(255, 0, 0));
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RedChild, CWnd)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// A memory context with a 32-bit bitmap of `width` x `height` selected, the source of layered
// updates.
struct MemoryCanvas {
  // Members are initialised in the order they are declared, and each step uses handles made before
  // it, so the fields must keep their order. The bitmap is made from the screen context because a
  // fresh memory context holds a monochrome bitmap and would yield another such.
  MemoryCanvas(int width, int height)
      : screen(::GetDC(nullptr)), memory(::CreateCompatibleDC(screen)),
        bitmap(::CreateCompatibleBitmap(screen, width, height)), old(::SelectObject(memory, bitmap)) {}
  // Undoes the constructor backwards: a bitmap cannot be deleted while it is selected, so the old
  // one goes back first.
  ~MemoryCanvas() {
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
  }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;
  HDC screen;
  HDC memory;
  HBITMAP bitmap;
  HGDIOBJ old;
};

TEST(LayeredWindow, ColourKeyPixelsBecomeTransparentAndClickThrough) {
  KeyedWnd window;
  ASSERT_TRUE(window.CreateEx(WS_EX_LAYERED, QString(), "keyed", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, 0));
  RedChild child;
  ASSERT_TRUE(child.CreateEx(0, QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &window, 1));
  ASSERT_TRUE(::SetLayeredWindowAttributes(window.m_hWnd, kKey, 0, LWA_COLORKEY));
  QWidget* widget = window.GetWidget();
  // The key-coloured pixels drop out and two pieces remain: the red block and the child, which
  // counts although the corner behind it has the key colour.
  const QRegion expected = QRegion(10, 10, 20, 10) | QRegion(0, 0, 5, 5);
  ASSERT_TRUE(wintest::PumpUntil([&] { return widget->mask() == expected; }, 3000)) << widget->mask().boundingRect().width();
  COLORREF key = 0;
  DWORD flags = 0;
  ASSERT_TRUE(::GetLayeredWindowAttributes(window.m_hWnd, &key, nullptr, &flags));
  EXPECT_EQ(key, kKey);
  EXPECT_EQ(flags, LWA_COLORKEY);
  // Without WS_EX_LAYERED the window is whole again and the attributes are gone.
  window.ModifyStyleEx(WS_EX_LAYERED, 0);
  EXPECT_TRUE(widget->mask().isEmpty());
  EXPECT_FALSE(::GetLayeredWindowAttributes(window.m_hWnd, &key, nullptr, &flags));
  EXPECT_FALSE(::SetLayeredWindowAttributes(window.m_hWnd, kKey, 0, LWA_COLORKEY));
  child.DestroyWindow();
  window.DestroyWindow();
}

TEST(LayeredWindow, ConstantAlphaSetsTheWindowsOpacity) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(WS_EX_LAYERED, QString(), "faded", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, 0));
  // 102 / 255 = 0.4. The colour argument plays no part, as the flag names alpha alone.
  ASSERT_TRUE(::SetLayeredWindowAttributes(window.m_hWnd, 0, 102, LWA_ALPHA));
  EXPECT_NEAR(window.GetWidget()->windowOpacity(), 0.4, 0.01);
  window.DestroyWindow();
}

TEST(LayeredWindow, PerPixelAlphaWindowIsGrabbedWithItsAlpha) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(WS_EX_LAYERED, QString(), "alpha", WS_POPUP | WS_VISIBLE, 0, 0, 20, 10, nullptr, 0));
  const MemoryCanvas canvas(20, 10);
  const HDC screen = canvas.screen, memory = canvas.memory;
  {
    Gdiplus::Graphics graphics(memory);
    const Gdiplus::SolidBrush brush(Gdiplus::Color(128, 255, 0, 0));
    graphics.FillRectangle(&brush, 0, 0, 10, 10);  // the right half stays transparent
  }
  POINT at{30, 40};
  SIZE size{20, 10};
  POINT from{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(::UpdateLayeredWindow(window.m_hWnd, screen, &at, &size, memory, &from, 0, &blend, ULW_ALPHA));
  CRect placed;
  window.GetWindowRect(&placed);
  EXPECT_EQ(placed.TopLeft(), CPoint(30, 40));
  // ARGB32 holds colours that are not premultiplied, so the half-transparent red reads as red 255
  // with alpha 128, not as red 128.
  QImage shot = window.GetWidget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(qAlpha(shot.pixel(5, 5)), 128);
  EXPECT_EQ(qRed(shot.pixel(5, 5)), 255);
  EXPECT_EQ(qAlpha(shot.pixel(15, 5)), 0);
  // Pixels without alpha are not part of the window.
  ASSERT_TRUE(wintest::PumpUntil([&] { return window.GetWidget()->mask() == QRegion(0, 0, 10, 10); }, 3000));

  blend.SourceConstantAlpha = 200;  // and a constant alpha on top
  // The null position and size keep what the window has. The two alphas multiply: 128 * 200 / 255
  // is about 100.
  ASSERT_TRUE(::UpdateLayeredWindow(window.m_hWnd, screen, nullptr, nullptr, memory, &from, 0, &blend, ULW_ALPHA));
  shot = window.GetWidget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_NEAR(qAlpha(shot.pixel(5, 5)), 100, 1);

  // A new strip: the window takes it with its shape, and what is drawn into the bitmap after
  // the update shows only at the next one.
  {
    Gdiplus::Graphics graphics(memory);
    const Gdiplus::SolidBrush blue(Gdiplus::Color(255, 0, 0, 255));
    // Fills columns 12 to 15; 10, 11 and 16 to 19 stay transparent, so the shape expected below is
    // two separate rectangles.
    graphics.FillRectangle(&blue, 12, 0, 4, 10);
  }
  blend.SourceConstantAlpha = 255;
  ASSERT_TRUE(::UpdateLayeredWindow(window.m_hWnd, screen, nullptr, nullptr, memory, &from, 0, &blend, ULW_ALPHA));
  {
    Gdiplus::Graphics graphics(memory);
    const Gdiplus::SolidBrush green(Gdiplus::Color(255, 0, 255, 0));
    // Painted over the whole source but not handed over: the window must still show the red, the
    // blue strip and the gaps of the last update.
    graphics.FillRectangle(&green, 0, 0, 20, 10);
  }
  shot = window.GetWidget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(shot.pixel(14, 5), qRgba(0, 0, 255, 255));
  EXPECT_EQ(qAlpha(shot.pixel(5, 5)), 128);
  EXPECT_EQ(qRed(shot.pixel(5, 5)), 255);
  EXPECT_EQ(qAlpha(shot.pixel(18, 5)), 0);
  ASSERT_TRUE(wintest::PumpUntil(
      [&] { return window.GetWidget()->mask() == (QRegion(0, 0, 10, 10) | QRegion(12, 0, 4, 10)); }, 3000));

  window.DestroyWindow();
}

TEST(LayeredWindow, ADirtyRectangleTakesOnlyThatPartOfTheSource) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(WS_EX_LAYERED, QString(), "part", WS_POPUP | WS_VISIBLE, 0, 0, 20, 10, nullptr, 0));
  const MemoryCanvas canvas(20, 10);
  const HDC screen = canvas.screen, memory = canvas.memory;
  const auto fill = [&](int x, int width, Gdiplus::Color color) {
    Gdiplus::Graphics graphics(memory);
    const Gdiplus::SolidBrush brush(color);
    graphics.FillRectangle(&brush, x, 0, width, 10);
  };
  const auto shot = [&] { return window.GetWidget()->grab().toImage().convertToFormat(QImage::Format_ARGB32); };
  SIZE size{20, 10};
  POINT from{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
  const RECT dirty{4, 0, 8, 10};
  // Holds pointers to the locals above, so they have to live as long as it is used, and the later
  // steps change a field by pointing it elsewhere.
  UPDATELAYEREDWINDOWINFO info{sizeof(UPDATELAYEREDWINDOWINFO), screen, nullptr, &size, memory, &from, 0,
                               &blend, ULW_ALPHA, &dirty};
  // The first picture is taken whole, dirty rectangle or not.
  fill(0, 10, Gdiplus::Color(255, 255, 0, 0));
  ASSERT_TRUE(::UpdateLayeredWindowIndirect(window.m_hWnd, &info));
  // Column 1 lies outside the dirty columns 4 to 7, so its colour shows that the first update did
  // not stop at the rectangle.
  EXPECT_EQ(qAlpha(shot().pixel(1, 5)), 200);
  ASSERT_TRUE(wintest::PumpUntil([&] { return window.GetWidget()->mask() == QRegion(0, 0, 10, 10); }, 3000));

  // Then only the dirty part, with the constant alpha; the shape follows it.
  fill(0, 20, Gdiplus::Color(255, 0, 0, 255));
  // The source is now blue across 20 columns, but 4 to 7 alone are taken: 1 and 9 stay red, 15
  // stays transparent, and the shape still ends at column 9.
  ASSERT_TRUE(::UpdateLayeredWindowIndirect(window.m_hWnd, &info));
  const QImage part = shot();
  EXPECT_EQ(part.pixel(5, 5), qRgba(0, 0, 255, 200));
  EXPECT_EQ(qRed(part.pixel(1, 5)), 255);
  EXPECT_EQ(qRed(part.pixel(9, 5)), 255);
  EXPECT_EQ(qAlpha(part.pixel(15, 5)), 0);
  ASSERT_TRUE(wintest::PumpUntil([&] { return window.GetWidget()->mask() == QRegion(0, 0, 10, 10); }, 3000));
  // Columns 10 to 13 were outside the shape until now, so it grows from 10 to 14 wide.
  const RECT beyond{8, 0, 14, 10};
  info.prcDirty = &beyond;
  ASSERT_TRUE(::UpdateLayeredWindowIndirect(window.m_hWnd, &info));
  ASSERT_TRUE(wintest::PumpUntil([&] { return window.GetWidget()->mask() == QRegion(0, 0, 14, 10); }, 3000));

  // A new size cannot be updated in part: the whole source shows.
  SIZE wider{16, 10};
  // The dirty rectangle is still set to columns 8 to 13, yet columns 1 and 15 must show blue,
  // because the width went from 20 to 16.
  info.psize = &wider;
  ASSERT_TRUE(::UpdateLayeredWindowIndirect(window.m_hWnd, &info));
  const QImage whole = shot();
  ASSERT_EQ(whole.size(), QSize(16, 10));
  EXPECT_EQ(whole.pixel(1, 5), qRgba(0, 0, 255, 200));
  EXPECT_EQ(whole.pixel(15, 5), qRgba(0, 0, 255, 200));

  window.DestroyWindow();
}

TEST(LayeredWindow, RegionsShapeWindows) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, QString(), "round", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, 0));
  // The window owns the region once this succeeds, so the handle is not deleted here.
  ASSERT_TRUE(::SetWindowRgn(window.m_hWnd, ::CreateRoundRectRgn(0, 0, 41, 30, 12, 12), TRUE));
  const QRegion mask = window.GetWidget()->mask();
  EXPECT_TRUE(mask.contains(QPoint(20, 15)));
  EXPECT_TRUE(mask.contains(QPoint(20, 0)));
  EXPECT_FALSE(mask.contains(QPoint(0, 0)));
  EXPECT_FALSE(mask.contains(QPoint(39, 29)));
  // GetWindowRgn copies into a region that must exist already; the copy belongs to the caller, who
  // deletes it.
  const HRGN copy = ::CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(::GetWindowRgn(window.m_hWnd, copy), COMPLEXREGION);
  EXPECT_TRUE(::PtInRegion(copy, 20, 15));
  ::DeleteObject(copy);
  ::SetWindowRgn(window.m_hWnd, nullptr, TRUE);
  EXPECT_TRUE(window.GetWidget()->mask().isEmpty());
  window.DestroyWindow();
}

TEST(Regions, CombineAndQuery) {
  CRgn a, b, both;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 5, 15, 15);
  both.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(both.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
  CRect box;
  both.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(5, 5, 10, 10));
  EXPECT_EQ(both.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(both.PtInRegion(12, 12));
  // Inside the box around both squares but in neither: x = 12 is past the first, y = 2 is above
  // the second.
  EXPECT_FALSE(both.PtInRegion(12, 2));
  EXPECT_EQ(both.CombineRgn(&a, &a, RGN_DIFF), NULLREGION);
}

}  // namespace
