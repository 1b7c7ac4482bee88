// The lyrics panel: the lyric view fills it, its skinned background and colours follow the
// colour theme, and Enter and Escape leave it open.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "LyricViewsSupport.h"
#include "core/VTConf.h"
#include "ui/SkinPosManage.h"
#include "ui/VTSkinEngine.h"
#include "windows/LyricDlg.h"

namespace lyricstest {
namespace {

class LyricDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(panel.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(10, 10, 290, 410), &main,
                             CMusicInfoWnd::kControlId));
  }
  // The skin engine is one shared object, so a theme applied by one test would still be in force
  // in the next without this reset.
  void TearDown() override { CVTSkinEngine::GetInstance()->ResetTheme(); }

  CLyricDlg& Dialog() { return *panel.m_pLyricDlg; }
  CVTLyrics& View() { return *Dialog().m_pView; }
  // The top-left pixel of the background picture as the skin engine gives it now.
  static unsigned PictureCorner() {
    const QString path = CVTConf::GetInstance()->m_strSkinPath + CSkinPosManage::GetInstance()->GetEntry(CLyricDlg::IDD)->name;
    const HBITMAP bitmap = CVTSkinEngine::GetInstance()->LoadSkinBitmap(nullptr, path, 0, 0, LR_LOADFROMFILE);
    const HDC dc = ::CreateCompatibleDC(nullptr);
    // A bitmap's pixels can be read through a device context only while it is selected there. The
    // old object goes back before the clean-up, because GDI does not delete a bitmap that is still
    // selected.
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    const COLORREF corner = ::GetPixel(dc, 0, 0);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
    return RgbOf(corner);
  }

  // Declared before the panel, so the parent is built first and destroyed last.
  MainWindowStandIn main{300, 420};
  CMusicInfoWnd panel;
};

TEST_F(LyricDlgTest, LyricViewFillsThePanel) {
  ASSERT_NE(Dialog().m_hWnd, nullptr);
  ASSERT_NE(View().m_hWnd, nullptr);
  EXPECT_EQ(View().GetDlgCtrlID(), static_cast<int>(CVTLyrics::kControlId));
  EXPECT_EQ(Dialog().m_bInited, 1);
  // Only the panel is resized, from 280 x 400 to 260 x 380; the dialog and the view must take the
  // new size from it.
  panel.MoveWindow(0, 0, 260, 380);
  CRect dialog, view;
  Dialog().GetClientRect(&dialog);
  View().GetClientRect(&view);
  EXPECT_EQ(dialog.Size(), CSize(260, 380));
  EXPECT_EQ(view.Size(), CSize(260, 380));
  EXPECT_EQ(View().m_rcDraw, CRect(0, 0, 260, 380));
  EXPECT_EQ(View().m_crBack, RGB(255, 255, 255));
}

TEST_F(LyricDlgTest, BackgroundAndViewColoursFollowTheColourTheme) {
  View().ShowWindow(SW_HIDE);  // the view covers the whole background
  EXPECT_EQ(Shot(Dialog()).pixel(0, 0) & 0xFFFFFF, PictureCorner());
  CVTSkinEngine::GetInstance()->ApplyTheme(1);
  PumpPending();
  // The expected corner is loaded afresh after the theme change, so no colour value is fixed here.
  EXPECT_EQ(Shot(Dialog()).pixel(0, 0) & 0xFFFFFF, PictureCorner());
  EXPECT_EQ(View().m_crText, GetSkinColor(17));
  EXPECT_EQ(View().m_crHighlight, GetSkinColor(16));
}

TEST_F(LyricDlgTest, EnterAndEscapeLeaveThePanelOpen) {
  View().SetFocus();
  QTest::keyClick(View().GetWidget(), Qt::Key_Return);
  QTest::keyClick(View().GetWidget(), Qt::Key_Escape);
  // A close that was posted rather than carried out at once would take effect only here, before
  // the checks.
  PumpPending();
  EXPECT_TRUE(Dialog().IsWindowVisible());
  EXPECT_NE(Dialog().m_hWnd, nullptr);
}

}  // namespace
}  // namespace lyricstest
