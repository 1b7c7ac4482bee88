// What the picture window paints and how the mouse over it reaches the desktop lyrics.

#include <gtest/gtest.h>

#include <QImage>

#include "ViewsFixture.h"
#include "core/VTConf.h"
#include "ui/VTSkinEngine.h"
#include "windows/FloatLrcCtrlBar.h"
#include "windows/KLrcChildDlg.h"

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
