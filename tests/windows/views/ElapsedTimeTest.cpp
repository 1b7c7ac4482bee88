// The elapsed-time text and the split of a time into minutes and seconds.

#include <gtest/gtest.h>

#include "windows/ElapsedTime.h"

namespace {

TEST(ElapsedTimeTest, TimeSplitsIntoWholeMinutesAndSeconds) {
  struct Case {
    qint64 time;  // 100-nanosecond units
    int minutes;
    int seconds;
  };
  const Case cases[] = {
      {0, 0, 0},
      {9'999'999, 0, 0},  // 999.9999 ms: truncated
      {10'000'000, 0, 1},
      {(61 * 1000 + 999) * 10'000LL, 1, 1},
      {-650'000'000, -1, -5},  // -65 s: truncated toward zero
      {7'200'000LL * 10'000, 120, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    int minutes = 77;
    int seconds = 77;
    EXPECT_EQ(SplitMinutesSeconds(c.time, minutes, seconds), 1);
    EXPECT_EQ(minutes, c.minutes);
    EXPECT_EQ(seconds, c.seconds);
  }
}

}  // namespace
