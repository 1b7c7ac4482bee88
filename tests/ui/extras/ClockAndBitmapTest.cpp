// The digit clock's carry, where its digits land in what it shows, its ticker; the bitmap
// holder's loading and drawing.

#include <gtest/gtest.h>

#include "../controls/ControlsTestSupport.h"
#include "ui/AnyBitmap.h"
#include "ui/AnyDigiClock.h"

namespace controlstest {
namespace {

constexpr int kDigitWidth = 6;
constexpr int kDigitHeight = 8;
// Digit d of the strip is filled with kDigitColours[d].
const std::vector<unsigned> kDigitColours = {0x101010, 0x202080, 0x2080A0, 0x40C040, 0x808000,
                                             0xA02020, 0xC040C0, 0xE0E040, 0x30F0F0, 0xF08030};

TEST(AnyDigiClock, CarriesFromTheSecondsIntoTheMinutes) {
  struct Case {
    int minutes, seconds;
    CAnyDigiClock::Digits after;
  } cases[] = {
      {0, 0, {0, 0, 0, 1}},  {0, 9, {0, 0, 1, 0}},  {0, 59, {0, 1, 0, 0}}, {9, 59, {1, 0, 0, 0}},
      {59, 59, {0, 0, 0, 0}}, {12, 34, {1, 2, 3, 5}}, {45, 9, {4, 5, 1, 0}},
  };
  CAnyDigiClock clock;
  for (const Case& c : cases) {
    ASSERT_TRUE(clock.SetTime(c.minutes, c.seconds));
    clock.Advance();
    EXPECT_EQ(clock.GetDigits(), c.after) << c.minutes << ":" << c.seconds;
  }
  EXPECT_FALSE(clock.SetTime(60, 0));
  EXPECT_FALSE(clock.SetTime(0, -1));
  EXPECT_EQ(clock.GetDigits(), (CAnyDigiClock::Digits{4, 5, 1, 0}));  // unchanged
}

struct ShownClock {
  explicit ShownClock(PictureFolder& folder) {
    clock.Create(CRect(10, 10, 90, 40), &host, 3001);
    clock.SetDigitStrip(folder.Write("digits.bmp", Strip(kDigitWidth, kDigitHeight, kDigitColours)), 2, 5);
  }
  // What the clock shows at (x, y) of its composed image.
  unsigned At(int x, int y) {
    PumpPending();
    return Rgb(Shot(host), 10 + x, 10 + y);
  }
  HostWnd host;
  CAnyDigiClock clock;
};

TEST(AnyDigiClock, PlacesEachDigitFromTheStripWithTheGaps) {
  PictureFolder folder;
  ShownClock shown(folder);
  // w + g1, 2w + g1 + g2, 3w + 2 g1 + g2 with w 6, g1 2, g2 5.
  const int lefts[4] = {0, 8, 19, 27};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shown.clock.DigitLeft(i), lefts[i]);
  EXPECT_EQ(shown.clock.GetImageSize(), CSize(33, kDigitHeight));

  ASSERT_TRUE(shown.clock.SetTime(7, 39));
  shown.clock.Invalidate(FALSE);
  const int digits[4] = {0, 7, 3, 9};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(shown.At(lefts[i], 0), kDigitColours[digits[i]]) << "digit " << i;
    EXPECT_EQ(shown.At(lefts[i] + kDigitWidth - 1, kDigitHeight - 1), kDigitColours[digits[i]]) << "digit " << i;
  }
  // The gaps stay what the composed image holds there: nothing of a neighbour's digit.
  EXPECT_EQ(shown.At(kDigitWidth, 3), 0x000000u);
  EXPECT_EQ(shown.At(2 * kDigitWidth + 2 + 4, 3), 0x000000u);

  shown.clock.SetTime(59, 59);
  shown.clock.Advance();
  shown.clock.Invalidate(FALSE);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shown.At(lefts[i] + 1, 1), kDigitColours[0]) << "digit " << i;
}

TEST(AnyDigiClock, TickerAdvancesAndRepaintsUntilStopped) {
  PictureFolder folder;
  ShownClock shown(folder);
  shown.clock.SetTime(3, 58);
  ASSERT_TRUE(shown.clock.Start());
  EXPECT_FALSE(shown.clock.Start());
  EXPECT_TRUE(shown.clock.IsRunning());
  // Two ticks carry 03:58 over into 04:00, which the window then shows.
  EXPECT_TRUE(PumpUntil([&] { return shown.clock.GetDigits() == CAnyDigiClock::Digits{0, 4, 0, 0}; }, 10000));
  EXPECT_TRUE(PumpUntil([&] { return Rgb(Shot(shown.host), 10 + 8, 10) == kDigitColours[4]; }, 5000));
  shown.clock.Stop();
  EXPECT_FALSE(shown.clock.IsRunning());
  const CAnyDigiClock::Digits stopped = shown.clock.GetDigits();
  PumpPending();
  EXPECT_EQ(shown.clock.GetDigits(), stopped);
  // A clock that is destroyed while it runs stops its ticker.
  auto running = std::make_unique<CAnyDigiClock>();
  ASSERT_TRUE(running->Start());
  running.reset();
}

TEST(AnyBitmap, LoadsAFileAndDrawsItWhole) {
  PictureFolder folder;
  QImage picture = Strip(3, 4, {0x123456, 0xABCDEF});
  const QString path = folder.Write("pic.bmp", picture);
  CAnyBitmap holder;
  EXPECT_FALSE(holder.Draw(nullptr, 0, 0));
  EXPECT_FALSE(holder.Load(folder.Path("missing.bmp")));
  ASSERT_TRUE(holder.Load(nullptr, path));
  EXPECT_EQ(holder.GetWidth(), 6);
  EXPECT_EQ(holder.GetHeight(), 4);

  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap target;
  ASSERT_TRUE(target.CreateBitmap(10, 10, 1, 32, nullptr));
  dc.SelectObject(&target);
  ASSERT_TRUE(holder.Draw(dc, 2, 3));
  EXPECT_EQ(dc.GetPixel(2, 3), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(dc.GetPixel(7, 6), RGB(0xAB, 0xCD, 0xEF));
  EXPECT_EQ(dc.GetPixel(8, 6), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(2, 7), RGB(0, 0, 0));

  // A failed load leaves the holder empty.
  EXPECT_FALSE(holder.Load(folder.Path("missing.bmp")));
  EXPECT_EQ(holder.GetWidth(), 0);
  EXPECT_FALSE(holder.Draw(dc, 0, 0));
}

}  // namespace
}  // namespace controlstest
