// The GIF container and the animated picture: frames and their timing, still pictures, the
// disposal methods, stopping and starting again, and pictures that cannot be loaded.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QWidget>

#include "ControlsTestSupport.h"
#include "GifBuilder.h"
#include "ui/BitmapPixels.h"
#include "ui/GifFile.h"
#include "ui/PictureEx.h"
#include "ui/VTSkinEngine.h"

namespace controlstest {
namespace {

const std::vector<unsigned> kPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0x808000};
constexpr unsigned kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

std::vector<std::uint32_t> Surface(const CPictureEx& picture) {
  HBITMAP copy = picture.CopySurface();
  const SIZE size = BitmapSize(copy);
  std::vector<std::uint32_t> pixels = ReadBitmapPixels(copy, 0, 0, size.cx, size.cy);
  ::DeleteObject(copy);
  return pixels;
}

unsigned Background() { return RgbOf(GetSkinColor(15)); }

struct Picture {
  explicit Picture(HostWnd& host) { picture.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(30, 40, 31, 41), &host, 1180); }
  BOOL Load(const QByteArray& data) { return picture.LoadData(data.constData(), static_cast<size_t>(data.size())); }
  CPictureEx picture;
};

TEST(GifFile, FramesKeepTheirPlaceDelayAndDisposal) {
  const QByteArray data = MakeGif(6, 4, kPalette,
                                  {{0, 0, 6, 4, 0, true, 7, 2},
                                   {2, 1, 3, 2, 1, true, 25, 3},
                                   {5, 3, 1, 1, 2, false}},
                                  true);
  ASSERT_TRUE(gif::IsGif(data));
  EXPECT_EQ(gif::ScreenWidth(data), 6);
  EXPECT_EQ(gif::CountFrames(data), 3);
  const std::vector<gif::Frame> frames = gif::ExtractFrames(data);
  ASSERT_EQ(frames.size(), 3u);
  struct Expected {
    int left, top, width, height, delay, disposal;
    unsigned colour;
  } expected[] = {{0, 0, 6, 4, 7, 2, kRed}, {2, 1, 3, 2, 25, 3, kGreen}, {5, 3, 1, 1, -1, 0, kBlue}};
  for (size_t i = 0; i < frames.size(); ++i) {
    const gif::Frame& f = frames[i];
    const Expected& e = expected[i];
    EXPECT_EQ(f.left, e.left) << i;
    EXPECT_EQ(f.top, e.top) << i;
    EXPECT_EQ(f.width, e.width) << i;
    EXPECT_EQ(f.height, e.height) << i;
    EXPECT_EQ(f.delay, e.delay) << i;
    EXPECT_EQ(f.disposal, e.disposal) << i;
    // Each frame's picture is the frame alone.
    HBITMAP picture = ::LoadBitmapFromMemory(f.picture.constData(), static_cast<size_t>(f.picture.size()));
    ASSERT_NE(picture, nullptr) << i;
    EXPECT_EQ(BitmapSize(picture).cx, e.width) << i;
    EXPECT_EQ(BitmapSize(picture).cy, e.height) << i;
    EXPECT_EQ(ReadBitmapPixels(picture, 0, 0, 1, 1).at(0), e.colour) << i;
    ::DeleteObject(picture);
  }
}

TEST(GifFile, ReadsStayInsideTheData) {
  const QByteArray data = MakeGif(2, 2, kPalette, {{0, 0, 2, 2, 0}, {0, 0, 2, 2, 1}});
  const QByteArray oneFrame = MakeGif(2, 2, kPalette, {{0, 0, 2, 2, 0}});
  ASSERT_EQ(gif::CountFrames(data), 2);
  // Cut inside the second frame's data, or an unknown block after the first: one frame.
  const QByteArray unknownBlock = oneFrame.left(oneFrame.size() - 1) + QByteArray("\x99", 1) + data.mid(oneFrame.size() - 1);
  for (const QByteArray& damaged : {data.left(data.size() - 4), unknownBlock}) {
    EXPECT_EQ(gif::CountFrames(damaged), 1);
    EXPECT_EQ(gif::ExtractFrames(damaged).size(), 1u);
  }
  for (int size = 0; size < data.size(); ++size) gif::ExtractFrames(data.left(size));  // never past the end
  EXPECT_EQ(gif::CountFrames(QByteArray("GIF")), 0);
  EXPECT_FALSE(gif::IsGif(QByteArray("\x89PNG")));
  QByteArray otherVersion = data;
  otherVersion.replace(3, 3, "00a");
  EXPECT_EQ(gif::CountFrames(otherVersion), 2);
}

TEST(PictureEx, FrameDelaysGiveTheirWaits) {
  struct Case {
    int delay;
    DWORD ms;
  } cases[] = {{0, 100}, {3, 100}, {4, 100}, {5, 50}, {25, 250}, {-1, 4294967286u}};
  for (const Case& c : cases) EXPECT_EQ(CPictureEx::FrameWaitMs(c.delay), c.ms) << c.delay;
}

// What an animation costs in a second it shows (the pixels its frames draw and paint over the
// waits they take) stays within the bound, however large its screen and however short its
// delays; the skin's own small animations keep their delays.
TEST(PictureEx, AnAnimationCostsNoMoreThanTheBoundPerSecondItShows) {
  HostWnd host;
  Picture p(host);
  const struct {
    const char* what;
    int width, height;
    std::vector<GifFrameSpec> frames;
    bool keepsItsDelays;
  } cases[] = {
      {"the skin's kind: 16 x 16, eight frames", 16, 16, std::vector<GifFrameSpec>(8, GifFrameSpec{0, 0, 16, 16, 1, true, 10}), true},
      {"a fast small one", 64, 64, std::vector<GifFrameSpec>(4, GifFrameSpec{0, 0, 64, 64, 2, true, 5}), true},
      {"2048 x 2048, 1024 frames without delay", 2048, 2048, std::vector<GifFrameSpec>(1024, GifFrameSpec{0, 0, 1, 1, 1, true, 0}), false},
      {"2048 x 2048, large frames", 2048, 2048, std::vector<GifFrameSpec>(2, GifFrameSpec{0, 0, 600, 600, 3, true, 5}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(p.Load(MakeGif(c.width, c.height, kPalette, c.frames)));
    ASSERT_EQ(p.picture.GetFrameCount(), static_cast<int>(c.frames.size()));
    long long pixels = 0, waitedMs = 0;
    bool delaysKept = true;
    for (int i = 0; i < p.picture.GetFrameCount(); ++i) {
      // A frame costs what it covers (drawn, then painted); the first of a round also the whole
      // picture, cleared before it.
      const GifFrameSpec& frame = c.frames[static_cast<size_t>(i)];
      EXPECT_LE(p.picture.GetFrameCostPixels(i), 2 * (1LL * frame.width * frame.height + (i == 0 ? 1LL * c.width * c.height : 0)));
      if (i == 0) {
        EXPECT_GE(p.picture.GetFrameCostPixels(i), 1LL * c.width * c.height);
      }
      pixels += p.picture.GetFrameCostPixels(i);
      waitedMs += p.picture.GetFrameWaitMs(i);
      delaysKept = delaysKept && p.picture.GetFrameWaitMs(i) == CPictureEx::FrameWaitMs(p.picture.GetFrameDelay(i));
    }
    EXPECT_LE(pixels * 1000, CPictureEx::kMaxAnimationPixelsPerSecond * waitedMs);
    EXPECT_EQ(delaysKept, c.keepsItsDelays);
  }
}

// Records the areas a widget is asked to paint.
class PaintAreas : public QObject {
 public:
  explicit PaintAreas(QWidget* widget) { widget->installEventFilter(this); }
  std::vector<QRect> areas;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) areas.push_back(static_cast<QPaintEvent*>(event)->region().boundingRect());
    return false;
  }
};

// A frame is recoloured and painted where it draws, not over the whole picture (a picture at the
// bounds, 2048 x 2048, made the player use several times the CPU of the stock skin while it
// showed, whatever its frames covered); what is painted is in the theme, and follows a change of
// theme.
TEST(PictureEx, AFramePaintsWhatItCoversInTheTheme) {
  CVTSkinEngine* engine = CVTSkinEngine::GetInstance();
  engine->ApplyTheme(1);
  HostWnd host;
  Picture p(host);
  // Frame 0 fills the screen red and shows a second; frames 1 and 2 are small squares, the last
  // stays until stopped.
  ASSERT_TRUE(p.Load(MakeGif(64, 64, kPalette, {{0, 0, 64, 64, 0, true, 100, 1}, {10, 10, 4, 4, 2, true, 50, 1}, {40, 40, 4, 4, 1, false}})));
  PaintAreas painted(p.picture.GetWidget());
  ASSERT_TRUE(p.picture.StartDrawing());
  const QRect whole(0, 0, 64, 64);
  // The window shows the last frame once a paint after the last one of the whole picture has
  // covered it.
  auto lastWhole = [&] {
    size_t last = 0;
    for (size_t i = 0; i < painted.areas.size(); ++i)
      if (painted.areas[i].contains(whole)) last = i + 1;
    return last;
  };
  auto shownAfterWholePaint = [&] {
    if (Surface(p.picture).at(40 * 64 + 40) != kGreen) return false;
    for (size_t i = lastWhole(); i < painted.areas.size(); ++i)
      if (painted.areas[i].contains(QRect(40, 40, 4, 4))) return true;
    return false;
  };
  ASSERT_TRUE(PumpUntil(shownAfterWholePaint));
  ASSERT_GT(lastWhole(), 0u);  // frame 0 was painted whole
  for (size_t i = lastWhole(); i < painted.areas.size(); ++i) {
    const QRect area = painted.areas[i];
    const bool inAFrame = QRect(10, 10, 4, 4).united(QRect(40, 40, 4, 4)).contains(area);
    EXPECT_TRUE(inAFrame) << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
  }
  p.picture.StopAnimation();
  auto themed = [engine](unsigned rgb) {
    COLORREF colour = RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    engine->ShiftColor(&colour);
    return RgbOf(colour);
  };
  const QImage inTheme = Shot(host);
  EXPECT_EQ(Rgb(inTheme, 30 + 41, 40 + 41), themed(kGreen));
  EXPECT_EQ(Rgb(inTheme, 30 + 11, 40 + 11), themed(kBlue));
  EXPECT_EQ(Rgb(inTheme, 30 + 1, 40 + 1), themed(kRed));
  EXPECT_NE(themed(kRed), kRed);
  engine->ResetTheme();
  const QImage plain = Shot(host);
  EXPECT_EQ(Rgb(plain, 30 + 41, 40 + 41), kGreen);
  EXPECT_EQ(Rgb(plain, 30 + 1, 40 + 1), kRed);
}

// A paint recolours into the theme only what changed since the last one: nothing when nothing
// did, the whole picture once after a change of theme.
TEST(PictureEx, APaintRecoloursOnlyWhatChangedSinceTheLast) {
  CVTSkinEngine* engine = CVTSkinEngine::GetInstance();
  engine->ApplyTheme(1);
  HostWnd host;
  Picture p(host);
  ASSERT_TRUE(p.Load(MakeGif(64, 64, kPalette, {{0, 0, 64, 64, 0, true, 10, 1}, {40, 40, 4, 4, 1, false}})));
  ASSERT_TRUE(p.picture.StartDrawing());
  ASSERT_TRUE(PumpUntil([&] { return Surface(p.picture).at(40 * 64 + 40) == kGreen; }));
  p.picture.StopAnimation();
  Shot(host);
  const long long settled = p.picture.RecoloredPixels();
  EXPECT_GE(settled, 64 * 64);
  Shot(host);
  Shot(host);
  EXPECT_EQ(p.picture.RecoloredPixels(), settled);
  engine->ApplyTheme(2);
  Shot(host);
  Shot(host);
  EXPECT_EQ(p.picture.RecoloredPixels(), settled + 64 * 64);
  engine->ResetTheme();
}

TEST(PictureEx, StillPicturesAreDrawnWithoutAThread) {
  HostWnd host;
  QImage image(5, 3, QImage::Format_RGB32);
  image.fill(QColor(0x12, 0x34, 0x56));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  struct Case {
    QByteArray data;
    bool gif;
    unsigned colour;
    CSize size;
  } cases[] = {{MakeGif(4, 2, kPalette, {{0, 0, 4, 2, 2}}), true, kBlue, CSize(4, 2)},
               {png, false, 0x123456, CSize(5, 3)}};
  for (const Case& c : cases) {
    Picture p(host);
    ASSERT_TRUE(p.Load(c.data));
    EXPECT_EQ(p.picture.IsGIF(), c.gif);
    EXPECT_FALSE(p.picture.IsAnimated());
    EXPECT_EQ(p.picture.GetSize(), c.size);
    EXPECT_TRUE(p.picture.StartDrawing());
    EXPECT_FALSE(p.picture.IsPlaying());
    CRect rect;
    p.picture.GetWindowRect(&rect);
    EXPECT_EQ(rect.Size(), c.size);  // the control takes the picture's size
    EXPECT_EQ(Surface(p.picture).at(0), c.colour);
    EXPECT_EQ(Rgb(Shot(host), 31, 41), c.colour);
  }
}

TEST(PictureEx, DisposalClearsOrRestoresWhatLayUnderTheFrame) {
  HostWnd host;
  // Frame 0 fills the screen blue; frame 1 (red, left) is cleared or restored after its delay;
  // frame 2 (green, right) has no delay and stays until stopped.
  for (const int disposal : {2, 3}) {
    Picture p(host);
    ASSERT_TRUE(p.Load(MakeGif(2, 1, kPalette,
                               {{0, 0, 2, 1, 2, true, 5, 1}, {0, 0, 1, 1, 0, true, 5, disposal}, {1, 0, 1, 1, 1, false}})));
    ASSERT_TRUE(p.picture.IsAnimated());
    ASSERT_TRUE(p.picture.StartDrawing());
    EXPECT_TRUE(p.picture.IsPlaying());
    ASSERT_TRUE(PumpUntil([&] { return Surface(p.picture).at(1) == kGreen; }));
    EXPECT_EQ(Surface(p.picture).at(0), disposal == 2 ? Background() : kBlue) << "disposal " << disposal;
    p.picture.StopAnimation();
    EXPECT_FALSE(p.picture.IsPlaying());
  }
}

TEST(PictureEx, AfterTheLastFrameThePictureIsClearedAndStopKeepsTheFrame) {
  HostWnd host;
  Picture p(host);
  // Frame 0 (red, left) shows for half a second; frame 1 (green, right) briefly.
  ASSERT_TRUE(p.Load(MakeGif(2, 1, kPalette, {{0, 0, 1, 1, 0, true, 50, 1}, {1, 0, 1, 1, 1, true, 5, 1}})));
  ASSERT_TRUE(p.picture.StartDrawing());
  ASSERT_TRUE(PumpUntil([&] { return p.picture.GetCurrentFrame() == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return p.picture.GetCurrentFrame() == 0; }));
  EXPECT_EQ(Surface(p.picture).at(1), Background());  // frame 1's pixel went with the clear
  p.picture.StopAnimation();
  const int stoppedAt = p.picture.GetCurrentFrame();
  ASSERT_TRUE(p.picture.StartDrawing());
  EXPECT_EQ(p.picture.GetCurrentFrame(), stoppedAt);
  p.picture.FreeAll();
  EXPECT_FALSE(p.picture.IsPlaying());
  EXPECT_EQ(p.picture.GetFrameCount(), 0);
}

TEST(PictureEx, AnAnimationNobodySeesHoldsItsFrameUntilItShows) {
  HostWnd host;
  Picture p(host);
  ASSERT_TRUE(p.Load(MakeGif(2, 1, kPalette, {{0, 0, 1, 1, 0, true, 5, 1}, {1, 0, 1, 1, 1, true, 5, 1}})));
  p.picture.ShowWindow(SW_HIDE);
  ASSERT_TRUE(p.picture.StartDrawing());
  ASSERT_TRUE(PumpUntil([&] { return Surface(p.picture).at(0) == kRed; }));  // its first frame
  // For four of its frames' delays it stays at the first.
  EXPECT_FALSE(PumpUntil([&] { return p.picture.GetCurrentFrame() != 0 || Surface(p.picture).at(1) == kGreen; }, 200));
  p.picture.ShowWindow(SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return Surface(p.picture).at(1) == kGreen; }));

  // The same while the window it lies in is hidden: within a frame or two it holds one, for
  // as long as six of its frames' delays.
  host.ShowWindow(SW_HIDE);
  int held = -1;
  QElapsedTimer heldSince;
  ASSERT_TRUE(PumpUntil([&] {
    if (p.picture.GetCurrentFrame() != held) {
      held = p.picture.GetCurrentFrame();
      heldSince.start();
    }
    return heldSince.elapsed() >= 300;
  }));
  host.ShowWindow(SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return p.picture.GetCurrentFrame() != held; }));
  p.picture.StopAnimation();
  EXPECT_FALSE(p.picture.IsPlaying());
}

TEST(PictureEx, PicturesThatCannotBeLoadedLeaveItEmpty) {
  HostWnd host;
  Picture p(host);
  const QByteArray gifWithoutFrames = MakeGif(2, 2, kPalette, {});
  for (const QByteArray& data : {gifWithoutFrames, QByteArray("not a picture at all")}) {
    EXPECT_FALSE(p.Load(data));
    EXPECT_FALSE(p.picture.StartDrawing());
    EXPECT_EQ(p.picture.CopySurface(), nullptr);
  }
  EXPECT_FALSE(p.picture.LoadFile(QStringLiteral("/nonexistent/loading.gif")));
}

// Small files that would make huge surfaces or many decoded frames are refused before anything
// is allocated for them.
TEST(PictureEx, AnimationsBeyondTheBoundsAreRefused) {
  HostWnd host;
  Picture p(host);
  const std::vector<GifFrameSpec> twoFrames = {{0, 0, 1, 1, 0}, {0, 0, 1, 1, 1}};
  const std::vector<GifFrameSpec> manyFrames(1025, GifFrameSpec{});
  // Five frames that claim 4096 x 4096 pixels each and hold one: 64 MB a frame is more than
  // one picture may be, and more than the frames together may be.
  QByteArray largeFrames = QByteArray::fromHex("474946383961" "10001000" "000000");
  for (int i = 0; i < 5; ++i) largeFrames += QByteArray::fromHex("21f9040400050000" "2c000000000010001000" "02024401" "00");
  largeFrames += ';';
  const struct {
    const char* what;
    QByteArray data;
    bool loads;
  } cases[] = {
      {"a screen of 40626 x 47599", MakeGif(40626, 47599, kPalette, twoFrames), false},
      {"1025 frames", MakeGif(2, 2, kPalette, manyFrames), false},
      {"frames of 64 MB each", largeFrames, false},
      {"two small frames", MakeGif(2, 2, kPalette, twoFrames), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(p.Load(c.data), c.loads) << c.what;
    EXPECT_EQ(p.picture.GetSize().cx, c.loads ? 2 : 0) << c.what;
  }
}

}  // namespace
}  // namespace controlstest
