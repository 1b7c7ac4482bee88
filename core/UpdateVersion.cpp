#include "core/UpdateVersion.h"

#include <QStringList>

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The parts' numbers without leading zeros, or nothing when `strict` and a part is not a
// number.
bool Parts(const QString& version, bool strict, QStringList& parts) {
  parts.clear();
  for (const QString& part : version.split(u'.')) {
    qsizetype digits = 0;
    while (digits < part.size() && IsDigit(part[digits])) ++digits;
    if (strict && (digits == 0 || digits != part.size())) return false;
    qsizetype zeros = 0;
    while (zeros < digits - 1 && part[zeros] == u'0') ++zeros;
    parts.append(digits == 0 ? QStringLiteral("0") : part.mid(zeros, digits - zeros));
  }
  return true;
}

// Numbers of any length, compared by value.
int CompareNumbers(const QString& a, const QString& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

}  // namespace

UpdateVersionOrder CompareUpdateVersion(const QString& listVersion, const QString& installedVersion) {
  QStringList candidate, installed;
  if (listVersion.size() > kMaxUpdateVersionBytes || !Parts(listVersion, true, candidate)) {
    return UpdateVersionOrder::Invalid;
  }
  Parts(installedVersion, false, installed);
  for (qsizetype i = 0; i < qMax(candidate.size(), installed.size()); ++i) {
    const QString mine = i < candidate.size() ? candidate[i] : QStringLiteral("0");
    const QString theirs = i < installed.size() ? installed[i] : QStringLiteral("0");
    if (const int order = CompareNumbers(mine, theirs)) {
      return order > 0 ? UpdateVersionOrder::Newer : UpdateVersionOrder::NotNewer;
    }
  }
  return UpdateVersionOrder::NotNewer;
}
