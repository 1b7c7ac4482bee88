// The desktop-lyrics window: its per-pixel-alpha picture (gradients, outline, sung part, the
// constant alpha kept), the placing of its text, the hover look with its toolbar, the sung part
// growing with the song, and the text size following the window's height.

#include <gtest/gtest.h>

#include <QColor>
#include <QCursor>
#include <QTest>
#include <cmath>

#include "LyricViewsSupport.h"
#include "core/SharedConstants.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "platform/win/WinUser.h"
#include "platform/win/WindowSystem.h"
#include "windows/FloatLrcCtrlBar.h"
#include "windows/KLrcChildDlg.h"
#include "media/Lyrics.h"

namespace lyricstest {
namespace {

constexpr int kClientWidth = 640, kClientHeight = 68;  // text size 68 - 20 = 48
const QString kFace = QStringLiteral("文泉驿微米黑");
constexpr int kSongSeconds = 200;

struct Rgb {
  int r, g, b;
};
Rgb RgbOfArgb(std::uint32_t argb) { return {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)}; }
bool Near(QColor c, Rgb want, int tolerance) {
  return std::abs(c.red() - want.r) <= tolerance && std::abs(c.green() - want.g) <= tolerance &&
         std::abs(c.blue() - want.b) <= tolerance;
}
// Pixels of `image` in `rect` whose straight colour is near `want` at about `alpha`.
int CountNear(const QImage& image, const QRect& rect, Rgb want, int alpha, int tolerance = 12) {
  int count = 0;
  const QRect inside = rect & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor c = QColor::fromRgba(image.pixel(x, y));
      count += std::abs(c.alpha() - alpha) <= 3 && Near(c, want, tolerance);
    }
  return count;
}
// The box of the pixels that are not fully transparent, inside the frame.
QRect DrawnBox(const QImage& image) {
  QRect box;
  for (int y = 3; y < image.height() - 3; ++y)
    for (int x = 3; x < image.width() - 3; ++x)
      if (qAlpha(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}
// The premultiplied layer over the constant alpha: a fully covered pixel has alpha 200.
constexpr int kFull = CKLrcChildDlg::kWindowAlpha;
constexpr int Scaled(int alpha) { return alpha * kFull / 255; }

class KLrcChildDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CVTConf* conf = CVTConf::GetInstance();
    conf->m_strFontName = kFace;
    conf->m_nFontSize = 48;
    conf->m_nColorScheme = 2;
    ASSERT_TRUE(Open(dlg, 400));
  }
  // A window on the shared lyrics, shown at height `top` with the client size of the tests.
  bool Open(CKLrcChildDlg& window, int top) {
    window.SetLyrics(&lyrics);
    window.SetSongLengthSource([](int& seconds) {
      seconds = kSongSeconds;
      return TRUE;
    });
    if (!window.Create(CKLrcChildDlg::IDD, nullptr)) return false;
    window.SetWindowPos(nullptr, 100, top, kClientWidth, kClientHeight, SWP_NOZORDER);
    window.ShowWindow(SW_SHOW);
    return true;
  }
  void TearDown() override { lyrics.Clear(); }

  QImage Picture() {
    dlg.Redraw();
    return Shot(dlg);
  }
  void Line(WPARAM index) { dlg.SendMessage(WM_VT_KLRC_LINE, index, 0); }
  // The mouse comes over the middle of the window: the hit test answers the caption (which
  // places the toolbar) and the move arrives as a non-client one. The window's rectangle.
  CRect HoverTheMiddle() {
    CRect window;
    dlg.GetWindowRect(&window);
    QCursor::setPos(window.CenterPoint().x, window.CenterPoint().y);
    const LPARAM at = MAKELPARAM(window.CenterPoint().x, window.CenterPoint().y);
    EXPECT_EQ(dlg.SendMessage(WM_NCHITTEST, 0, at), HTCAPTION);
    dlg.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, at);
    return window;
  }
  // The scheme's colours.
  Rgb Top() const { return RgbOfArgb(g_clrLyricTop[2]); }
  Rgb Bottom() const { return RgbOfArgb(g_clrLyricBottom[2]); }
  Rgb SungTop() const { return RgbOfArgb(g_clrLyricSungTop[2]); }
  Rgb SungBottom() const { return RgbOfArgb(g_clrLyricSungBottom[2]); }

  CLyrics lyrics;
  CKLrcChildDlg dlg;
};

TEST_F(KLrcChildDlgTest, TextHeightFollowsTheClientHeight) {
  EXPECT_EQ(dlg.m_nFontSize, 48);
  dlg.SetWindowPos(nullptr, 0, 0, kClientWidth, 80, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_EQ(dlg.m_nFontSize, 60);
  EXPECT_EQ(CVTConf::GetInstance()->m_nFontSize, 60);
}

TEST_F(KLrcChildDlgTest, OutlinedGradientTextOnATransparentWindow) {
  lyrics.LoadText(u"[00:01.00]天空之城 在云端\n[00:05.00]下一行\n"_qs);
  Line(0);
  const QImage shot = Picture();
  ASSERT_EQ(shot.size(), QSize(kClientWidth, kClientHeight));
  EXPECT_EQ(qAlpha(shot.pixel(1, 1)), 0);  // no hover: background and frame are transparent
  EXPECT_EQ(qAlpha(shot.pixel(kClientWidth - 2, kClientHeight / 2)), 0);

  const QRect text = DrawnBox(shot);
  ASSERT_FALSE(text.isEmpty());
  int maxAlpha = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) maxAlpha = std::max(maxAlpha, qAlpha(shot.pixel(x, y)));
  EXPECT_NEAR(maxAlpha, kFull, 1);  // the per-pixel alpha under the window's constant alpha

  // The fill runs from the top colour at the text's top to the bottom colour at its foot,
  // inside the grey outline.
  const QRect top(text.left(), text.top(), text.width(), text.height() / 4);
  const QRect foot(text.left(), text.bottom() - text.height() / 4, text.width(), text.height() / 4);
  EXPECT_GT(CountNear(shot, top, Top(), kFull, 60), 15);
  EXPECT_EQ(CountNear(shot, top, Bottom(), kFull, 60), 0);
  EXPECT_GT(CountNear(shot, foot, Bottom(), kFull, 60), 15);
  EXPECT_EQ(CountNear(shot, foot, Top(), kFull, 60), 0);
  EXPECT_GT(CountNear(shot, text, Rgb{155, 155, 155}, Scaled(155), 4), 30);
  // Nothing of the sung colours before the line is sung.
  EXPECT_EQ(CountNear(shot, text, SungTop(), kFull, 40), 0);
}

TEST_F(KLrcChildDlgTest, SungPartGrowsWithTheSongInTheSungColours) {
  lyrics.LoadText(u"[00:01.00]天空之城 在云端\n[00:03.00]下一行\n"_qs);
  dlg.SendMessage(WM_VT_KLRC_START, 0, 0);
  EXPECT_EQ(dlg.m_nSongLength, kSongSeconds);
  EXPECT_EQ(dlg.m_bStopped, 0);
  Line(1);
  Line(0);  // the first line again, measured and centred
  // Two seconds of line: in 20 ticks of 100 ms the sung part grows 50 pixels past the text's
  // width, in whole pixels a tick.
  const int perTick = static_cast<int>((50 + dlg.m_rcText.Width) / 20);
  for (int tick = 0; tick < 10; ++tick) dlg.SendMessage(WM_TIMER, CKLrcChildDlg::kSungTimer, 0);
  EXPECT_EQ(dlg.m_nSungWidth, 10 * perTick);
  const QImage shot = Shot(dlg);
  const QRect text = DrawnBox(shot);
  const int sungEnd = static_cast<int>(dlg.m_fTextX) + dlg.m_nSungWidth;
  const QRect sung(text.left(), text.top(), sungEnd - text.left() - 2, text.height());
  const QRect unsung(sungEnd + 2, text.top(), text.right() - sungEnd - 2, text.height());
  EXPECT_GT(CountNear(shot, sung, SungTop(), kFull, 50) + CountNear(shot, sung, SungBottom(), kFull, 50), 30);
  EXPECT_EQ(CountNear(shot, unsung, SungBottom(), kFull, 30), 0);
  EXPECT_GT(CountNear(shot, unsung, Bottom(), kFull, 60), 10);

  // A pause stops the growth; the next line starts unsung.
  dlg.SendMessage(WM_VT_KLRC_PAUSE, 0, 0);
  EXPECT_EQ(dlg.m_bPaused, 1);
  Line(1);
  EXPECT_EQ(dlg.m_nSungWidth, 0);
  dlg.SendMessage(WM_VT_KLRC_STOP, 0, 0);
  EXPECT_EQ(dlg.m_bStopped, 1);
  EXPECT_EQ(dlg.m_fTextX, 0.0f);
}

TEST_F(KLrcChildDlgTest, TickByTickTheSungPartLooksAsWhenTheWholeWindowIsDrawn) {
  // A centred line starts at a fraction of a pixel; a tick draws only what the growth changed.
  lyrics.LoadText(u"[00:01.00]天空之城 在云端\n[00:03.00]下一行\n"_qs);
  dlg.SendMessage(WM_VT_KLRC_START, 0, 0);
  Line(0);
  // The same moment in a new window, drawn whole.
  const auto drawnWhole = [&](bool hovered) {
    CKLrcChildDlg whole;
    EXPECT_TRUE(Open(whole, 200));
    whole.SendMessage(WM_VT_KLRC_START, 0, 0);
    whole.SendMessage(WM_VT_KLRC_LINE, 0, 0);
    EXPECT_EQ(whole.m_fTextX, dlg.m_fTextX);
    whole.m_nSungWidth = dlg.m_nSungWidth;
    if (hovered) whole.OnNcMouseMove(HTCAPTION, CPoint(0, 0));
    whole.Redraw();
    const QImage shot = Shot(whole);
    whole.DestroyWindow();
    return shot;
  };
  ASSERT_NE(dlg.m_fTextX, std::floor(dlg.m_fTextX));
  for (const bool hovered : {false, true}) {
    if (hovered) dlg.OnNcMouseMove(HTCAPTION, CPoint(0, 0));
    for (int tick = 1; tick <= 9; ++tick) {
      dlg.SendMessage(WM_TIMER, CKLrcChildDlg::kSungTimer, 0);
      if (tick % 4 == 1) {
        ASSERT_EQ(Shot(dlg), drawnWhole(hovered)) << "tick " << tick << (hovered ? " hovered" : "");
      }
    }
  }
}

TEST_F(KLrcChildDlgTest, HiddenTheSungPartWaitsAndShownAgainIsWhereItsStepsWouldHaveTakenIt) {
  lyrics.LoadText(u"[00:01.00]天空之城 在云端\n[00:03.00]下一行\n"_qs);
  qint64 position = 1000;
  dlg.SetPositionSource([&](qint64& milliseconds) {
    milliseconds = position;
    return TRUE;
  });
  dlg.SendMessage(WM_VT_KLRC_START, 0, 0);
  Line(0);
  ASSERT_TRUE(win::test::TimerRunning(dlg.m_hWnd, CKLrcChildDlg::kSungTimer));
  dlg.ShowLyrics(SW_HIDE);
  dlg.SendMessage(WM_TIMER, CKLrcChildDlg::kSungTimer, 0);
  EXPECT_EQ(dlg.m_nSungWidth, 0) << "nothing is sung while nobody sees it";
  EXPECT_FALSE(win::test::TimerRunning(dlg.m_hWnd, CKLrcChildDlg::kSungTimer)) << "the steps wait";

  // The same line sung for twelve steps while shown.
  CKLrcChildDlg shown;
  ASSERT_TRUE(Open(shown, 200));
  shown.SendMessage(WM_VT_KLRC_START, 0, 0);
  shown.SendMessage(WM_VT_KLRC_LINE, 0, 0);
  for (int tick = 0; tick < 12; ++tick) shown.SendMessage(WM_TIMER, CKLrcChildDlg::kSungTimer, 0);
  ASSERT_GT(shown.m_nSungWidth, 0);

  position = 1000 + 12 * CKLrcChildDlg::kSungIntervalMs + 50;
  dlg.ShowLyrics(SW_SHOW);
  EXPECT_EQ(dlg.m_nSungWidth, shown.m_nSungWidth) << "shown, the sung part is as far as the line has played";
  EXPECT_TRUE(win::test::TimerRunning(dlg.m_hWnd, CKLrcChildDlg::kSungTimer));
  shown.DestroyWindow();
}

TEST_F(KLrcChildDlgTest, WideLineScrollsLeftAsItIsSungUntilItsEndMeetsTheEdge) {
  lyrics.LoadText(u"[00:01.00]这一行歌词很长很长很长很长很长很长很长很长很长很长很长很长很长\n[00:07.00]下一行\n"_qs);
  dlg.SendMessage(WM_VT_KLRC_START, 0, 0);
  Line(0);
  const int W = static_cast<int>(dlg.m_rcText.Width) + 1;
  ASSERT_GT(W, kClientWidth);
  EXPECT_EQ(dlg.m_fTextX, 0.0f);
  // Six seconds of line: 60 ticks. The text starts to move once half the window is sung.
  int tick = 0;
  for (; tick < 60 && !dlg.m_bScrolling; ++tick) dlg.SendMessage(WM_TIMER, CKLrcChildDlg::kSungTimer, 0);
  ASSERT_EQ(dlg.m_bScrolling, 1);
  EXPECT_GT(dlg.m_nSungWidth, kClientWidth / 2);
  float last = dlg.m_fTextX;
  for (; tick < 60; ++tick) {
    dlg.SendMessage(WM_TIMER, CKLrcChildDlg::kSungTimer, 0);
    EXPECT_LE(dlg.m_fTextX, last);
    last = dlg.m_fTextX;
  }
  EXPECT_EQ(dlg.m_fTextX, static_cast<float>(kClientWidth - W));
  // The end of the text is in the window.
  const QRect box = DrawnBox(Shot(dlg));
  EXPECT_GE(box.right(), kClientWidth - 12);
  EXPECT_LE(box.left(), 4);
}

TEST_F(KLrcChildDlgTest, WhatTheWindowShowsAndWhereItStands) {
  // The welcome text, centred, without lines.
  bool idle = false;
  EXPECT_EQ(dlg.ShownText(&idle), g_UIText.WelcomeText.Str());
  EXPECT_TRUE(idle);
  QRect box = DrawnBox(Picture());
  EXPECT_NEAR(box.center().x(), kClientWidth / 2, 4);

  lyrics.LoadText(u"[00:01.00]\n[00:03.00]短\n[00:05.00]这一行歌词很长很长很长很长很长很长很长很长很长很长\n"_qs);
  Line(0);  // an empty line shows as dots, centred
  bool dots = false;
  EXPECT_EQ(dlg.ShownText(&idle, &dots), CKLrcChildDlg::kDotsText.toString());
  EXPECT_TRUE(dots);
  box = DrawnBox(Picture());
  EXPECT_NEAR(box.center().x(), kClientWidth / 2, 4);

  Line(1);  // narrower than the window: centred
  EXPECT_FLOAT_EQ(dlg.m_fTextX, (kClientWidth - dlg.m_rcText.Width) / 2);
  Line(2);  // wider: from the left edge
  EXPECT_GT(dlg.m_rcText.Width, kClientWidth);
  EXPECT_EQ(dlg.m_fTextX, 0.0f);
  box = DrawnBox(Picture());
  EXPECT_LE(box.left(), 6);

  // An index past the last entry keeps the line, but the sung part starts again.
  dlg.m_nSungWidth = 30;
  Line(lyrics.m_nLastIndex + 1);
  EXPECT_EQ(lyrics.m_nCurLine, 2);
  EXPECT_EQ(dlg.m_nSungWidth, 0);
}

TEST_F(KLrcChildDlgTest, HoverShowsThePanelAndTheToolBarUntilTheMouseHasLeft) {
  CFloatLrcCtrlBar* bar = dlg.GetToolBar();
  ASSERT_NE(bar->m_hWnd, nullptr);
  EXPECT_FALSE(bar->IsWindowVisible());
  const CRect window = HoverTheMiddle();
  EXPECT_TRUE(bar->IsWindowVisible());
  // The activations asked for have arrived: the toolbar shows without taking the activation,
  // which would keep the hover for as long as it is the active window.
  PumpPending();
  EXPECT_NE(::GetActiveWindow(), bar->m_hWnd);
  const QImage hovered = Shot(dlg);
  const QColor panel = QColor::fromRgba(hovered.pixel(kClientWidth / 2, 5));
  EXPECT_EQ(panel.alpha(), Scaled(155));
  EXPECT_TRUE(Near(panel, Rgb{156, 206, 223}, 2));
  // The grey frame over the panel: more opaque, greyer.
  const QColor frame = QColor::fromRgba(hovered.pixel(0, kClientHeight / 2));
  EXPECT_GT(frame.alpha(), panel.alpha() + 30);
  EXPECT_LT(frame.blue() - frame.red(), (panel.blue() - panel.red()) / 2);

  // Centred above the lyrics, touching them.
  CRect barRect;
  bar->GetWindowRect(&barRect);
  EXPECT_EQ(barRect.bottom, window.top);
  EXPECT_NEAR(barRect.CenterPoint().x, window.CenterPoint().x, 1);

  // While the mouse is over either window the end of the hover changes nothing.
  dlg.SendMessage(WM_TIMER, CKLrcChildDlg::kHoverTimer, 0);
  EXPECT_TRUE(bar->IsWindowVisible());
  QCursor::setPos(barRect.CenterPoint().x, barRect.CenterPoint().y);
  dlg.SendMessage(WM_TIMER, CKLrcChildDlg::kHoverTimer, 0);
  EXPECT_TRUE(bar->IsWindowVisible());

  QCursor::setPos(window.left - 50, window.bottom + 50);
  dlg.SendMessage(WM_TIMER, CKLrcChildDlg::kHoverTimer, 0);
  EXPECT_FALSE(bar->IsWindowVisible());
  EXPECT_EQ(qAlpha(Shot(dlg).pixel(kClientWidth / 2, 5)), 0);
}

// A click on the toolbar leaves it the active window; the mouse then going straight to the bare
// desktop still ends the hover. Only the open face list, which reaches beyond both windows, keeps
// it.
TEST_F(KLrcChildDlgTest, HoverEndsOffBothWindowsUnlessTheFaceListIsOpen) {
  CFloatLrcCtrlBar* bar = dlg.GetToolBar();
  const CRect window = HoverTheMiddle();
  ASSERT_TRUE(bar->IsWindowVisible());
  CRect barRect;
  bar->GetWindowRect(&barRect);
  QCursor::setPos(barRect.CenterPoint().x, barRect.CenterPoint().y);
  bar->SetActiveWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ::GetActiveWindow() == bar->m_hWnd; }, 20000));

  QCursor::setPos(window.left - 50, window.bottom + 50);
  bar->m_pFaceCombo->ShowDropDown(TRUE);
  dlg.SendMessage(WM_TIMER, CKLrcChildDlg::kHoverTimer, 0);
  EXPECT_TRUE(bar->IsWindowVisible());
  bar->m_pFaceCombo->ShowDropDown(FALSE);
  ASSERT_FALSE(bar->m_pFaceCombo->GetDroppedState());
  dlg.SendMessage(WM_TIMER, CKLrcChildDlg::kHoverTimer, 0);
  EXPECT_FALSE(bar->IsWindowVisible());
  EXPECT_EQ(qAlpha(Shot(dlg).pixel(kClientWidth / 2, 5)), 0);
}

TEST_F(KLrcChildDlgTest, WithoutACompositorThePanelIsAnOpaqueStripOfTheToolBarsSkin) {
  struct NoCompositor {
    NoCompositor() { win::test::OverrideTranslucencyComposited(false); }
    ~NoCompositor() { win::test::OverrideTranslucencyComposited(std::nullopt); }
  } noCompositor;
  lyrics.LoadText(u"[00:01.00]天空之城\n"_qs);
  Line(0);
  // Nothing is blended: the text keeps its full alpha.
  QImage shot = Picture();
  const QRect text = DrawnBox(shot);
  EXPECT_GT(CountNear(shot, text, Top(), 255, 60), 15);
  EXPECT_EQ(CountNear(shot, text, Top(), kFull, 60), 0);

  CFloatLrcCtrlBar* bar = dlg.GetToolBar();
  const CRect window = HoverTheMiddle();
  ASSERT_TRUE(bar->IsWindowVisible());
  shot = Shot(dlg);
  const QImage barShot = Shot(*bar);
  // Its left edge as the toolbar's left edge, its middle as the toolbar's plain middle, opaque.
  const QRgb edge = barShot.pixel(1, barShot.height() / 2);
  EXPECT_EQ(qAlpha(shot.pixel(1, kClientHeight / 2)), 255);
  EXPECT_EQ(shot.pixel(1, kClientHeight / 2), edge);
  const QRgb plain = barShot.pixel(barShot.width() / 2, 1);
  for (int x : {kClientWidth / 4, kClientWidth / 2, kClientWidth - 20}) EXPECT_EQ(shot.pixel(x, 1), plain) << x;
  EXPECT_EQ(qAlpha(plain), 255);
  EXPECT_GT(CountNear(shot, text, Top(), 255, 60), 15);  // the lyric over it

  QCursor::setPos(window.left - 50, window.bottom + 50);
  dlg.SendMessage(WM_TIMER, CKLrcChildDlg::kHoverTimer, 0);
  EXPECT_EQ(qAlpha(Shot(dlg).pixel(kClientWidth / 2, 5)), 0);
}

TEST_F(KLrcChildDlgTest, ShowAndHideTakeTheToolBarAlong) {
  dlg.ShowLyrics(SW_SHOW);
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_TRUE(dlg.GetToolBar()->IsWindowVisible());
  EXPECT_TRUE(dlg.GetExStyle() & WS_EX_TOPMOST);
  PumpPending();
  EXPECT_NE(::GetActiveWindow(), dlg.GetToolBar()->m_hWnd);
  dlg.ShowLyrics(SW_HIDE);
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_FALSE(dlg.GetToolBar()->IsWindowVisible());
  // Placing the toolbar of a hidden window keeps it hidden.
  dlg.PlaceToolBar(CRect(100, 300, 700, 368));
  EXPECT_FALSE(dlg.GetToolBar()->IsWindowVisible());
}

TEST_F(KLrcChildDlgTest, DragsByAnyPointOnlyWhileItsOwnerIsHidden) {
  CRect window;
  dlg.GetWindowRect(&window);
  const LPARAM inside = MAKELPARAM(window.left + 10, window.top + 10);
  dlg.SendMessage(WM_TIMER, CKLrcChildDlg::kParentTimer, 0);  // no owner: drags
  EXPECT_EQ(dlg.SendMessage(WM_NCHITTEST, 0, inside), HTCAPTION);

  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, QString(), QStringLiteral("picture"), WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0));
  CKLrcChildDlg owned;
  owned.SetLyrics(&lyrics);
  ASSERT_TRUE(owned.Create(CKLrcChildDlg::IDD, &owner));
  owned.ShowWindow(SW_SHOW);
  owned.GetWindowRect(&window);
  owned.SendMessage(WM_TIMER, CKLrcChildDlg::kParentTimer, 0);
  EXPECT_EQ(owned.m_bDragOnHit, 0);
  EXPECT_NE(owned.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + 10, window.top + 10)), HTCAPTION);
  owner.ShowWindow(SW_HIDE);
  owned.SendMessage(WM_TIMER, CKLrcChildDlg::kParentTimer, 0);
  EXPECT_EQ(owned.m_bDragOnHit, 1);
  owned.DestroyWindow();
  owner.DestroyWindow();
}

}  // namespace
}  // namespace lyricstest
