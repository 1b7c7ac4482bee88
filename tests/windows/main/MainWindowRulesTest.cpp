// The main window's arithmetic: time texts, volume and rating steps, seeks, hit tests, tips.

#include "windows/MainWindowRules.h"

#include "platform/win/WinCodes.h"

#include <gtest/gtest.h>

namespace {

struct TimesCase {
  qint64 positionMs;
  int lengthSeconds;
  bool guard;
  const char* elapsed;
  const char* remaining;
};

TEST(MainWindowRules, PlayTimesShowElapsedAndRemaining) {
  const TimesCase cases[] = {
      {0, 0, true, "00:00", "-00:00"},
      {61500, 200, true, "01:01", "-02:19"},
      {199999, 200, true, "03:19", "-00:01"},
      {250000, 200, true, "04:10", "-00:00"},            // past the end: no negative remainder
      {100 * 60000 + 59000, 7000, true, "100:59", "-15:41"},
      {101 * 60000, 7000, true, "00:00", "-00:00"},       // from minute 101 on, nothing
      {101 * 60000, 7000, false, "101:00", "-15:40"},     // a seek has no such guard
  };
  for (const TimesCase& c : cases) {
    const PlayTimes t = ComputePlayTimes(c.positionMs, c.lengthSeconds, c.guard);
    EXPECT_EQ(ElapsedText(t), QString::fromLatin1(c.elapsed)) << c.positionMs;
    EXPECT_EQ(RemainingText(t), QString::fromLatin1(c.remaining)) << c.positionMs;
  }
}

TEST(MainWindowRules, SplitMinutesSecondsTruncatesTowardZero) {
  int minutes = 1, seconds = 1;
  SplitMinutesSeconds(-61999 * 10000LL, minutes, seconds);
  EXPECT_EQ(minutes, -1);
  EXPECT_EQ(seconds, -1);
  SplitMinutesSeconds(59999 * 10000LL, minutes, seconds);
  EXPECT_EQ(minutes, 0);
  EXPECT_EQ(seconds, 59);
}

TEST(MainWindowRules, CaptionAlternatesWithTheAlbum) {
  const QString title = QStringLiteral("晴天"), artist = QStringLiteral("林远"), album = QStringLiteral("叶");
  EXPECT_EQ(RotatedCaption(0, title, artist, album), QStringLiteral("晴天-林远"));
  EXPECT_EQ(RotatedCaption(1, title, artist, album), album);
  EXPECT_EQ(RotatedCaption(2, title, artist, album), QStringLiteral("晴天-林远"));
  EXPECT_EQ(RotatedCaption(3, title, artist, QString()), QStringLiteral("晴天-林远"));
  // A song without an artist shows its title without a dash.
  EXPECT_EQ(RotatedCaption(0, QStringLiteral("无标签测试"), QString(), album), QStringLiteral("无标签测试"));
  EXPECT_EQ(SongCaption(title, QString(), u" - "), title);
  EXPECT_EQ(SongCaption(title, artist, u" - "), QStringLiteral("晴天 - 林远"));
}

TEST(MainWindowRules, LyricLineIsPassedOnlyOncePastItsTime) {
  EXPECT_FALSE(PassesLyricLine(0, 3, 5000, 5000));   // equal: not yet
  EXPECT_TRUE(PassesLyricLine(0, 3, 5000, 5001));
  EXPECT_FALSE(PassesLyricLine(3, 3, 5000, 90000));  // the last line stays
  // A time beyond int read as unsigned is far in the future.
  EXPECT_FALSE(PassesLyricLine(1, 3, static_cast<unsigned int>(-1), 90000));
}

TEST(MainWindowRules, VolumeStepsStopShortOfTheEnds) {
  const struct {
    int volume;
    bool up;
    int expected;
  } cases[] = {{97, true, 99}, {98, true, 100}, {99, true, -1}, {100, true, -1},
               {3, false, 1},  {2, false, 0},   {1, false, -1}, {0, false, -1}};
  for (const auto& c : cases) EXPECT_EQ(VolumeAfterStep(c.volume, c.up), c.expected) << c.volume << c.up;
}

TEST(MainWindowRules, ClickingTheHighestLitStarTakesOneAway) {
  const struct {
    int star;
    bool nowChecked;
    int current;
    int expected;
  } cases[] = {{3, false, 3, 2}, {5, true, 3, 5}, {1, false, 1, 0}, {2, false, 4, 2}, {4, true, 4, 4}};
  for (const auto& c : cases) EXPECT_EQ(RatingAfterClick(c.star, c.nowChecked, c.current), c.expected) << c.star;
}

TEST(MainWindowRules, WheelAndLyricSeeks) {
  EXPECT_EQ(WheelTargetPercent(97, 120), 99);
  EXPECT_EQ(WheelTargetPercent(1, -120), -1);  // seeks to the clamped slider position
  EXPECT_EQ(WheelTargetPercent(50, 240), 54);
  EXPECT_EQ(WheelTargetPercent(50, 59), 50);   // less than half a notch moves nothing
  EXPECT_EQ(LyricsSeekPercent(-30000, 200), 99);
  EXPECT_EQ(LyricsSeekPercent(100000, 200), 50);
  EXPECT_EQ(LyricsSeekPercent(100000, 0), -1);
}

TEST(MainWindowRules, FrameHitTestOnANineHundredByEightHundredClient) {
  const struct {
    LONG x, y;
    LRESULT expected;
  } cases[] = {{3, 3, HTTOPLEFT},       {4, 3, HTTOP},       {897, 3, HTTOPRIGHT},  {896, 400, HTCAPTION},
               {897, 400, HTRIGHT},     {3, 795, HTLEFT},    {3, 796, HTBOTTOMLEFT}, {450, 796, HTBOTTOM},
               {899, 799, HTBOTTOMRIGHT}, {450, 0, HTTOP}};
  for (const auto& c : cases) EXPECT_EQ(FrameHitTest(POINT{c.x, c.y}, 900, 800), c.expected) << c.x << "," << c.y;
}

TEST(MainWindowRules, ProductSiteCornerAndTrayTip) {
  EXPECT_TRUE(IsProductSiteCorner(POINT{94, 29}));
  EXPECT_FALSE(IsProductSiteCorner(POINT{95, 29}));
  EXPECT_FALSE(IsProductSiteCorner(POINT{94, 30}));
  const QString tip64(64, u'歌');
  EXPECT_EQ(TrayTipText(tip64), tip64);
  EXPECT_EQ(TrayTipText(tip64 + u'x'), QString(63, u'歌'));
}

TEST(MainWindowRules, ChoicesByModeThemeAndScreen) {
  EXPECT_EQ(PlayModeButtonId(2), 1026u);
  EXPECT_EQ(PlayModeButtonId(1), 1025u);
  EXPECT_EQ(PlayModeButtonId(0), 1512u);
  EXPECT_EQ(PlayModeButtonId(3), 1512u);
  EXPECT_EQ(SongListPictures(1).first, QStringLiteral("order_orange.bmp"));
  EXPECT_EQ(SongListPictures(2).second, QStringLiteral("order_star_purple.bmp"));
  EXPECT_EQ(SongListPictures(0).first, QStringLiteral("order_blue.bmp"));
  EXPECT_EQ(AdvertisementPath(733), QStringLiteral("/ad.html"));
  EXPECT_EQ(AdvertisementPath(734), QStringLiteral("/pcc/ad.do"));
}

}  // namespace
