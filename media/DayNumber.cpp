#include "media/DayNumber.h"

#include <atomic>
#include <chrono>


double DayNumber(const QDate& date) {
  return (date.year() - 2006) * 365.0 + date.month() * 30.5 + date.day();
}

QDate CurrentDate() {
  using Clock = std::chrono::steady_clock;
  static std::atomic<qint64> julianDay{0};
  static std::atomic<Clock::rep> readAgainAt{0};
  const Clock::rep now = Clock::now().time_since_epoch().count();
  if (julianDay.load(std::memory_order_acquire) == 0 || now >= readAgainAt.load(std::memory_order_relaxed)) {
    julianDay.store(QDate::currentDate().toJulianDay(), std::memory_order_release);
    readAgainAt.store(now + std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)).count(),
                      std::memory_order_relaxed);
  }
  return QDate::fromJulianDay(julianDay.load(std::memory_order_acquire));
}
