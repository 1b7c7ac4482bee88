#include "media/DayNumber.h"

double DayNumber(const QDate& date) {
  return (date.year() - 2006) * 365.0 + date.month() * 30.5 + date.day();
}
