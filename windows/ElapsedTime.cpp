#include "windows/ElapsedTime.h"

namespace {
// Longer positions are not shown.
constexpr int kMaxShownMinutes = 100;
}  // namespace

int SplitMinutesSeconds(qint64 time, int& minutes, int& seconds) {
  const auto milliseconds = static_cast<qint64>(static_cast<double>(time) / 10000.0);
  const qint64 whole = milliseconds / 1000;
  minutes = static_cast<int>(whole / 60);
  seconds = static_cast<int>(whole % 60);
  return 1;
}

QString ElapsedTimeText(qint64 milliseconds) {
  int minutes = 0;
  int seconds = 0;
  SplitMinutesSeconds(milliseconds * 10000, minutes, seconds);
  if (minutes > kMaxShownMinutes) minutes = seconds = 0;
  return QString::asprintf("%02d:%02d", minutes, seconds);
}
