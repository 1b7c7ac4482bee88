// The skinned dialog base: the nine-slice background grabbed at two sizes, skin colour 5 without
// a bitmap, the layered style, dragging from any point, Enter and Escape, static texts drawn
// over the skin, and the background following a theme change when asked to.

#include "BmpWriter.h"

#include "ui/NineSlice.h"
#include "ui/SkinDialog.h"
#include "ui/SkinPosManage.h"
#include "ui/VTSkinEngine.h"

#include "common/TestEnv.h"
#include "core/Trace.h"
#include "platform/win/Layered.h"
#include "platform/win/MessageRecorder.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr UINT kTemplate = 9301;      // with a static text and a button
constexpr UINT kBareTemplate = 9302;  // nothing over the background
constexpr int kStatic = 100, kButton = 101;

// The background: 40 x 30, left column 10 wide, top row 8 high; every one of the nine pieces
// has its own colour (row by row, COLORREF).
constexpr int kW = 40, kH = 30, kX = 10, kY = 8;
constexpr COLORREF kPieceColours[9] = {0x00BE9733, 0x000000C0, 0x0000C000, 0x00C00000, 0x00808000,
                                       0x00008080, 0x00800080, 0x00404040, 0x00C0C0C0};

COLORREF PieceColourAt(int x, int y) {
  const int col = x < kX ? 0 : x < kX + kNineSliceBand ? 1 : 2;
  const int row = y < kY ? 0 : y < kY + kNineSliceBand ? 1 : 2;
  return kPieceColours[row * 3 + col];
}

COLORREF ToColorRef(QRgb rgb) { return static_cast<COLORREF>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16); }

class SkinDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    CVTSkinEngine::GetInstance()->ResetTheme();  // loaded bitmaps keep their exact colours
    DialogTemplate t;
    t.id = kTemplate;
    t.style = WS_POPUP;
    t.cx = 60, t.cy = 40;
    t.items = {dlg::LText(QStringLiteral("text"), kStatic, 2, 2, 20, 8), dlg::PushButton(QStringLiteral("b"), kButton, 40, 28, 16, 10)};
    RegisterDialogTemplate(t);
    t.id = kBareTemplate;
    t.items.clear();
    RegisterDialogTemplate(t);
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const auto px = Bgr(PieceColourAt(x, y));
        pixels.insert(pixels.end(), px.begin(), px.end());
      }
    background = dir.filePath(QStringLiteral("dialog_bg.bmp"));
    ASSERT_TRUE(WriteBmp(background, kW, kH, 24, pixels));
    const QString layout = dir.filePath(QStringLiteral("pos.xml"));
    ASSERT_TRUE(WriteFileBytes(layout, QByteArrayLiteral(
        "<skin><wnd id=\"9301\"><ctrl id=\"9301\" x=\"10\" y=\"8\" width=\"40\" height=\"30\" aligntype=\"0\"/></wnd>"
        "<wnd id=\"9302\"><ctrl id=\"9302\" x=\"10\" y=\"8\" width=\"40\" height=\"30\" aligntype=\"0\"/></wnd></skin>")));
    CSkinPosManage::GetInstance()->Load(layout);
  }
  void TearDown() override { CVTSkinEngine::GetInstance()->ResetTheme(); }

  // Creates `dialog` from its template, shown at (100, 100) with a client area of `size`.
  static void Open(CSkinDialog& dialog, CSize size, UINT templateId = kTemplate) {
    ASSERT_TRUE(dialog.Create(templateId, nullptr));
    dialog.SetWindowPos(nullptr, 100, 100, size.cx, size.cy, SWP_NOZORDER);
    dialog.ShowWindow(SW_SHOW);
  }
  static QImage Grab(CWnd& window) { return window.GetWidget()->grab().toImage(); }

  QTemporaryDir dir;
  QString background;
};

TEST(NineSlice, PiecesOfTheDocumentedExample) {
  const auto p = NineSlicePieces(CSize(200, 100), CPoint(10, 20), CSize(300, 150));
  EXPECT_EQ(p[0].dest, CRect(0, 0, 10, 20));
  EXPECT_EQ(p[0].source, CRect(0, 0, 10, 20));
  EXPECT_EQ(p[1].dest, CRect(10, 0, 115, 20));     // the top edge: 105 wide
  EXPECT_EQ(p[1].source, CRect(10, 0, 15, 20));    // from the 5-pixel band
  EXPECT_EQ(p[2].dest, CRect(115, 0, 300, 20));    // the top-right corner, 185 wide
  EXPECT_EQ(p[4].dest, CRect(10, 20, 115, 75));    // the centre: middle rows 20 to 75
  EXPECT_EQ(p[4].source, CRect(10, 20, 15, 25));
  EXPECT_EQ(p[7].dest, CRect(10, 75, 115, 150));   // the bottom row starts at 75, 75 high
  EXPECT_EQ(p[8].source, CRect(15, 25, 200, 100));
}

// A picture cut at its middle: each quarter keeps its size at its own corner, at a larger and
// at a smaller area alike; only the bands through the middle stretch.
TEST(NineSlice, MiddleCutKeepsEachQuarterAtItsCorner) {
  const auto wider = MiddleSlicePieces(CSize(960, 100), CSize(1200, 100));
  EXPECT_EQ(wider[0].dest, CRect(0, 0, 477, 47));
  EXPECT_EQ(wider[1].dest, CRect(477, 0, 722, 47));   // the band, 245 wide
  EXPECT_EQ(wider[1].source, CRect(477, 0, 482, 47));
  EXPECT_EQ(wider[2].dest, CRect(722, 0, 1200, 47));  // the right quarter, 478 wide, at the right edge
  EXPECT_EQ(wider[8].dest, CRect(722, 52, 1200, 100));
  EXPECT_EQ(wider[8].source, CRect(482, 52, 960, 100));
  const auto narrower = MiddleSlicePieces(CSize(960, 680), CSize(900, 600));
  EXPECT_EQ(narrower[8].dest, CRect(422, 262, 900, 600));  // overlaps the left quarters
  EXPECT_LT(narrower[4].dest.Width(), 0);                 // a band DrawNineSlice leaves out
}

TEST_F(SkinDialogTest, BackgroundIsNineSlicesAtEverySize) {
  CSkinDialog dialog(kBareTemplate, nullptr);
  dialog.SetBackgroundImage(background);
  struct Probe {
    int x, y, piece;
  };
  // Points of each piece, and on both sides of each cut, at two client sizes.
  const std::pair<CSize, std::vector<Probe>> sizes[] = {
      {CSize(100, 60), {{0, 0, 0}, {9, 7, 0}, {10, 0, 1}, {74, 7, 1}, {75, 0, 2}, {99, 7, 2}, {0, 8, 3}, {9, 42, 3},
                        {10, 8, 4}, {74, 42, 4}, {75, 8, 5}, {99, 42, 5}, {0, 43, 6}, {9, 59, 6}, {10, 43, 7}, {74, 59, 7},
                        {75, 43, 8}, {99, 59, 8}}},
      {CSize(60, 40), {{9, 7, 0}, {10, 0, 1}, {34, 7, 1}, {35, 0, 2}, {59, 7, 2}, {0, 8, 3}, {9, 22, 3}, {10, 8, 4},
                       {34, 22, 4}, {35, 8, 5}, {0, 23, 6}, {10, 23, 7}, {34, 39, 7}, {35, 23, 8}, {59, 39, 8}}},
      // Smaller than the picture: the right and bottom pieces overlap the left and top ones.
      {CSize(30, 20), {{2, 2, 0}, {4, 2, 0}, {5, 2, 2}, {29, 2, 2}, {2, 3, 6}, {4, 19, 6}, {5, 3, 8}, {29, 19, 8}}},
  };
  Open(dialog, sizes[0].first, kBareTemplate);
  for (const auto& [size, probes] : sizes) {
    dialog.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    const QImage shot = Grab(dialog);
    ASSERT_EQ(shot.size(), QSize(size.cx, size.cy));
    for (const Probe& p : probes)
      EXPECT_EQ(ToColorRef(shot.pixel(p.x, p.y)), kPieceColours[p.piece])
          << size.cx << "x" << size.cy << " at (" << p.x << ", " << p.y << ")";
  }
  dialog.DestroyWindow();
}

// A background picture that is missing, broken or refused for its size is left out: the
// client is the plain skin colour and the trace says which picture.
TEST_F(SkinDialogTest, WithoutABitmapTheClientIsSkinColourFive) {
  ScopedTestHome home;
  QByteArray broken = "BM";
  broken += QByteArray(60, '\xFF');
  // A BMP header of 40000 x 40000 pixels, at 24 bits, without its pixels.
  QByteArray huge = QByteArray::fromHex("424d00000000000000003600000028000000409c0000409c000001001800");
  huge += QByteArray(24, '\0');
  ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("broken.bmp")), broken));
  ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("huge.bmp")), huge));
  for (const char* name : {"missing.bmp", "broken.bmp", "huge.bmp"}) {
    CSkinDialog dialog(kBareTemplate, nullptr);
    dialog.SetBackgroundImage(dir.filePath(QString::fromLatin1(name)));
    Open(dialog, CSize(80, 50), kBareTemplate);
    const QImage shown = Grab(dialog);
    EXPECT_EQ(ToColorRef(shown.pixel(70, 5)), GetSkinColor(COLOR_WINDOW)) << name;
    EXPECT_EQ(ToColorRef(shown.pixel(3, 45)), GetSkinColor(COLOR_WINDOW)) << name;
    dialog.DestroyWindow();
    EXPECT_TRUE(QString::fromUtf8(ReadFileBytes(TraceFilePathW())).contains(QString::fromLatin1(name) + QStringLiteral(" missing, unreadable or too large")))
        << name;
  }
}

TEST_F(SkinDialogTest, IsALayeredWindowAtFullOpacity) {
  CSkinDialog dialog(kTemplate, nullptr);
  Open(dialog, CSize(80, 50));
  EXPECT_TRUE(dialog.GetExStyle() & WS_EX_LAYERED);
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(::GetLayeredWindowAttributes(dialog.m_hWnd, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 255);
  EXPECT_EQ(flags, LWA_ALPHA);
  dialog.DestroyWindow();
}

TEST_F(SkinDialogTest, APressAnywhereDragsTheWindowUnlessSwitchedOff) {
  CSkinDialog dialog(kTemplate, nullptr);
  Open(dialog, CSize(100, 60));
  win::test::MessageRecorder recorder(dialog.m_hWnd);
  recorder.Only({WM_LBUTTONDOWN, WM_NCLBUTTONDOWN, WM_EXITSIZEMOVE});
  QTest::mousePress(dialog.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 30));
  QTest::mouseMove(dialog.GetWidget(), QPoint(70, 40));
  // The window moved under the mouse: the press point is where the mouse is now.
  QTest::mouseRelease(dialog.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 30));
  ASSERT_TRUE(recorder.WaitFor(WM_EXITSIZEMOVE, 3000));
  EXPECT_EQ(recorder.Last(WM_NCLBUTTONDOWN)->wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(recorder.Count(WM_LBUTTONDOWN), 0u);
  CRect rect;
  dialog.GetWindowRect(&rect);
  EXPECT_EQ(rect.TopLeft(), CPoint(120, 110));

  recorder.Clear();
  dialog.SetDragAnywhere(FALSE);
  QTest::mousePress(dialog.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 30));
  QTest::mouseMove(dialog.GetWidget(), QPoint(70, 40));
  QTest::mouseRelease(dialog.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 40));
  EXPECT_EQ(recorder.Sequence(), (std::vector<UINT>{WM_LBUTTONDOWN}));
  dialog.GetWindowRect(&rect);
  EXPECT_EQ(rect.TopLeft(), CPoint(120, 110));
  dialog.DestroyWindow();
}

TEST_F(SkinDialogTest, EnterAndEscapeNeverCloseIt) {
  CSkinDialog skinned(kTemplate, nullptr);
  CDialog plain(kTemplate, nullptr);
  for (CDialog* dialog : {static_cast<CDialog*>(&skinned), &plain}) {
    ASSERT_TRUE(dialog->Create(kTemplate, nullptr));
    dialog->ShowWindow(SW_SHOW);
  }
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    QTest::keyClick(skinned.GetDlgItem(kButton)->GetWidget(), key);
    EXPECT_TRUE(skinned.IsWindowVisible()) << key;
  }
  // The plain dialog shows what the keys would do.
  QTest::keyClick(plain.GetDlgItem(kButton)->GetWidget(), Qt::Key_Escape);
  EXPECT_FALSE(plain.IsWindowVisible());
  skinned.DestroyWindow();
  plain.DestroyWindow();
}

TEST_F(SkinDialogTest, StaticTextsAreDrawnOverTheSkin) {
  CSkinDialog dialog(kTemplate, nullptr);
  Open(dialog, CSize(80, 50));
  CClientDC dc(&dialog);
  const LRESULT brush = dialog.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC),
                                           reinterpret_cast<LPARAM>(dialog.GetDlgItem(kStatic)->m_hWnd));
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), ::GetStockObject(NULL_BRUSH));
  EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
  dialog.DestroyWindow();
}

TEST_F(SkinDialogTest, ThemeChangeReloadsTheBackgroundOnlyWhenEnabled) {
  CSkinDialog reloading(kBareTemplate, nullptr), keeping(kBareTemplate, nullptr);
  reloading.EnableThemeReload();
  EXPECT_TRUE(reloading.IsThemeReload());
  EXPECT_FALSE(keeping.IsThemeReload());
  for (CSkinDialog* dialog : {&reloading, &keeping}) {
    dialog->SetBackgroundImage(background);
    Open(*dialog, CSize(100, 60), kBareTemplate);
  }
  CVTSkinEngine::GetInstance()->ApplyTheme(1);
  EXPECT_EQ(ToColorRef(Grab(reloading).pixel(2, 2)), 0x003269BBu);  // theme 0's blue in orange
  EXPECT_EQ(ToColorRef(Grab(keeping).pixel(2, 2)), 0x00BE9733u);
  reloading.DestroyWindow();
  keeping.DestroyWindow();
}

}  // namespace
