#pragma once
// The elapsed-time text of the display windows. Any thread.

#include <QString>
#include <QtGlobal>

// A time in 100-nanosecond units as whole minutes and seconds: milliseconds = time / 10000.0
// truncated, seconds = milliseconds / 1000, then minutes = seconds / 60 and seconds % 60, all
// truncating toward zero (a negative time gives zero or negative parts). TRUE.
int SplitMinutesSeconds(qint64 time, int& minutes, int& seconds);
// "%02d:%02d" of a play position in milliseconds; from 101 minutes on "00:00".
QString ElapsedTimeText(qint64 milliseconds);
