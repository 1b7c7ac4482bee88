#pragma once
// Dates as day numbers: (year - 2006) * 365 + month * 30.5 + day, in floating point. A
// song's add date (MusicRecord::AddTime) is the truncated day number of the day it was added.

#include <QDate>

double DayNumber(const QDate& date);

// The add date to stamp for a song added on `date`.
inline int AddDateStamp(const QDate& date) { return static_cast<int>(DayNumber(date)); }

// Today's local date, as QDate::currentDate gives it, read again at most once a second: a scan
// asks for every song and every condition list, and each reading looks at the time zone's file
// anew. Any thread.
QDate CurrentDate();
