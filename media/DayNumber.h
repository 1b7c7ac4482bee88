#pragma once
// Dates as day numbers: (year - 2006) * 365 + month * 30.5 + day, in floating point. A
// song's add date (MusicRecord::AddTime) is the truncated day number of the day it was added.

#include <QDate>

double DayNumber(const QDate& date);

// The add date to stamp for a song added on `date`.
inline int AddDateStamp(const QDate& date) { return static_cast<int>(DayNumber(date)); }
