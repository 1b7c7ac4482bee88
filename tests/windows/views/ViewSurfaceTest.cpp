// What the picture window paints and how the mouse over it reaches the desktop lyrics.

#include <gtest/gtest.h>

#include <QImage>
#include <QColor>
#include <QRectF>
#include <algorithm>
#include <map>

#include "ViewsFixture.h"
#include "core/VTConf.h"
#include "ui/VTSkinEngine.h"
#include "windows/FloatLrcCtrlBar.h"
#include "windows/KLrcChildDlg.h"
#include "windows/ViewMiniDlg.h"

namespace viewstest {
namespace {

using ViewSurfaceTest = ViewWindowsTest;

// A background point that no control covers.
constexpr QPoint kBackgroundPoint(20, 250);

QRgb Painted(CViewDlg& view, QPoint at) { return lyricstest::Shot(view).pixel(at) | 0xFF000000u; }

// The skin picture as it is, recoloured only by a theme change; a file that does not load
// leaves no background.
TEST_F(ViewSurfaceTest, BackgroundIsTheSkinPictureRecolouredOnlyOnAThemeChange) {
  const QString file = CVTConf::GetInstance()->m_strSkinPath + QStringLiteral("view_bg.bmp");
  const QRgb inFile = QImage(file).pixel(kBackgroundPoint) | 0xFF000000u;
  view->ShowView(SW_SHOW);
  EXPECT_EQ(view->m_strBkPath, file);
  ASSERT_NE(view->m_hBkBitmap, nullptr);
  EXPECT_EQ(Painted(*view, kBackgroundPoint), inFile);

  CVTSkinEngine* skin = CVTSkinEngine::GetInstance();
  skin->ApplyTheme(1);
  EXPECT_EQ(view->SetBackground(file), 1);  // loaded again, not recoloured
  EXPECT_EQ(Painted(*view, kBackgroundPoint), inFile);
  view->SendMessage(WM_SYSCOLORCHANGE, 0, 0);
  const QRgb recoloured = Painted(*view, kBackgroundPoint);
  skin->ResetTheme();
  EXPECT_NE(recoloured, inFile);

  EXPECT_EQ(view->SetBackground(QStringLiteral("/nonexistent/view_bg.bmp")), 1);
  EXPECT_EQ(view->m_hBkBitmap, nullptr);
  EXPECT_EQ(view->m_strBkPath, QStringLiteral("/nonexistent/view_bg.bmp"));
  view->SendMessage(WM_SYSCOLORCHANGE, 0, 0);  // nothing to reload
  EXPECT_EQ(view->m_hBkBitmap, nullptr);
}

// The desktop lyrics let the mouse through their clear pixels to the picture window beneath,
// which hands the move back to them when it lies over them: their toolbar shows.
TEST_F(ViewSurfaceTest, MouseOverTheLyricsShowsTheirToolbar) {
  view->ShowView(SW_SHOW);
  CFloatLrcCtrlBar* toolbar = lyrics->GetToolBar();
  ASSERT_NE(toolbar, nullptr);
  const CRect over = WindowRect(*lyrics);
  const CRect pic = WindowRect(*view);
  const struct {
    const char* name;
    CPoint at;
    bool shows;
  } cases[] = {
      {"beside the lyrics", CPoint(pic.left + 200, pic.top + 100), false},
      {"over the lyrics", over.CenterPoint(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    toolbar->ShowWindow(SW_HIDE);
    view->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(c.at.x, c.at.y));
    EXPECT_EQ(toolbar->IsWindowVisible() != FALSE, c.shows);
  }
  // Hidden lyrics take no hover.
  lyrics->ShowLyrics(SW_HIDE);
  toolbar->ShowWindow(SW_HIDE);
  view->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(over.CenterPoint().x, over.CenterPoint().y));
  EXPECT_FALSE(toolbar->IsWindowVisible());
}

}  // namespace
}  // namespace viewstest

namespace viewstest {
namespace {

// The middle of the ink (grey pixels darker than the rectangle's most common colour, the
// pill; the coloured background at the pill's rounded ends does not count) that a window
// shows in a rectangle of its client area.
QPointF InkCentre(CWnd& window, const CRect& rect) {
  const QImage shot = lyricstest::Shot(window);
  std::map<QRgb, int> counts;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) ++counts[shot.pixel(x, y) | 0xFF000000u];
  const QRgb pill = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  QRect ink;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
      if (const QColor c = shot.pixelColor(x, y); c.hsvSaturation() < 40 && qGray(c.rgb()) < qGray(pill) - 60)
        ink |= QRect(x, y, 1, 1);
  return ink.isNull() ? QPointF(-1, -1) : QRectF(ink).center();
}

// The elapsed time of the picture window and of the compact bar stands in the middle of the
// pill the skin draws for it.
TEST_F(ViewSurfaceTest, TheTimeStandsInTheMiddleOfItsPill) {
  view->ShowView(SW_SHOW);
  struct Case {
    const char* name;
    CWnd* window;
    CStatic* time;
  };
  const Case cases[] = {{"picture window", view.get(), &view->m_stTime}, {"compact bar", mini, &mini->m_stTime}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.time->SetWindowText(QStringLiteral("00:09"));
    CRect rect;
    c.time->GetWindowRect(&rect);
    c.window->ScreenToClient(&rect);
    const QPointF ink = InkCentre(*c.window, rect);
    const QPointF middle = QRectF(rect.left, rect.top, rect.Width(), rect.Height()).center();
    EXPECT_NEAR(ink.x(), middle.x(), 3.0);
    EXPECT_NEAR(ink.y(), middle.y(), 3.0);
  }
}

}  // namespace
}  // namespace viewstest
