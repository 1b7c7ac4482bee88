#include "media/ApostropheEscape.h"

namespace {
const QString kApostrophe = QStringLiteral("'");
const QString kEscaped = QStringLiteral("^`^");
}

QString EscapeApostrophes(const QString& text) { return QString(text).replace(kApostrophe, kEscaped); }

QString UnescapeApostrophes(const QString& stored) { return QString(stored).replace(kEscaped, kApostrophe); }
