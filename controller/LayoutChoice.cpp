/*
 * The system flag picks a pair of names, the height one of that pair; no file is opened.
 */
#include "controller/LayoutChoice.h"

namespace {
constexpr int kSmallScreenHeight = 733;
}

QString ChooseLayoutFile(int screenHeight, bool win7Layout) {
  // The limit is inclusive: 733 gives a small layout, 734 a full one.
  const bool small = screenHeight <= kSmallScreenHeight;
  if (win7Layout) return small ? QStringLiteral("pos_win7_small.xml") : QStringLiteral("pos_win7.xml");
  return small ? QStringLiteral("pos_small.xml") : QStringLiteral("pos.xml");
}
