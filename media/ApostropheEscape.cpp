#include "media/ApostropheEscape.h"

namespace {
const QString kApostrophe = QStringLiteral("'");
const QString kEscaped = QStringLiteral("^`^");
}

// Most texts hold neither; they are handed back shared, without a copy (a search for one
// character first: library loads unescape many texts).
QString EscapeApostrophes(const QString& text) {
  return text.contains(u'\'') ? QString(text).replace(kApostrophe, kEscaped) : text;
}

QString UnescapeApostrophes(const QString& stored) {
  return stored.contains(u'^') && stored.contains(kEscaped) ? QString(stored).replace(kEscaped, kApostrophe) : stored;
}
