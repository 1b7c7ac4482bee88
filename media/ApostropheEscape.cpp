#include "media/ApostropheEscape.h"

namespace {
const QString kApostrophe = QStringLiteral("'");
const QString kEscaped = QStringLiteral("^`^");
}

// Most texts hold neither; they are handed back shared, without a copy.
QString EscapeApostrophes(const QString& text) {
  return text.contains(kApostrophe) ? QString(text).replace(kApostrophe, kEscaped) : text;
}

QString UnescapeApostrophes(const QString& stored) {
  return stored.contains(kEscaped) ? QString(stored).replace(kEscaped, kApostrophe) : stored;
}
