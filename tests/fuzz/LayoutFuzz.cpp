/*
 * Feeds arbitrary bytes to the skin position table as its layout file, then looks up and lays out
 * the entries they may have made. Stored coordinates are checked against the table's bound; the
 * rectangles computed from them are not, so that part only has to run through.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "ui/SkinPosManage.h"

#include <QRegularExpression>
#include <climits>
#include <cstdlib>
#include <set>

int FuzzLayout(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  CSkinPosManage table;
  table.Load(fuzz::WriteInput(QStringLiteral("pos.xml"), bytes));

  // The ids the file may have made entries for, read as the table reads them.
  std::set<int> ids = {0};
  static const QRegularExpression id(QStringLiteral("id\\s*=\\s*[\"']\\s*([-+]?\\d{1,10})"));
  for (auto it = id.globalMatch(QString::fromLatin1(bytes)); it.hasNext();) {
    // Ten digits fit a 64-bit number but not an int, so the value is clamped: "9999999999" is
    // looked up as INT_MAX.
    ids.insert(static_cast<int>(std::clamp(it.next().captured(1).toLongLong(), qint64(INT_MIN), qint64(INT_MAX))));
  }
  // An ordinary parent, one whose width exceeds an int, and one turned inside out.
  const RECT parents[] = {{0, 0, 300, 200}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, INT_MIN, INT_MIN}};
  for (const int key : ids) {
    const SkinPosEntry* entry = table.GetEntry(key);
    if (!entry) continue;
    const int m = CSkinPosManage::kMaxCoordinate;
    fuzz::Require(std::abs(entry->x) <= m && std::abs(entry->y) <= m && std::abs(entry->width) <= m &&
                      std::abs(entry->height) <= m,
                  "a layout entry keeps its offsets and sizes within the bound");
    for (const RECT& parent : parents) {
      RECT out{1, 2, 3, 4};
      table.CalcRect(&parent, &out, key);
    }
  }
  return 0;
}
