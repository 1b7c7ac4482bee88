/*
 * Turns skin text into a colour table, palette entries and a style sheet, and later combines these
 * with a possibly altered colour table. ParseSkinFile strips comments, cuts the two named blocks
 * out of the text and keeps the remainder as the style sheet. The helpers report failure through
 * the shared error string, whose emptiness means success so far. ExpandStyleSheet and BuildPalette
 * then work from the parsed parts and whatever table the caller passes, so the same skin can be
 * coloured repeatedly.
 */
#include "ui/SkinFile.h"

#include <QMetaEnum>
#include <QRegularExpression>

namespace {

const QRegularExpression& ColourReference() {
  static const QRegularExpression re(QStringLiteral("@(\\w+)"));
  return re;
}

// Cuts "NAME {...}" out of `*text` and returns what lies between the braces; nothing when the
// block is missing, or with `*error` set when it is not closed.
std::optional<QString> TakeBlock(QString* text, const QString& name, QString* error) {
  // Only the first block of this name is taken, and it ends at the first closing brace, so a body
  // cannot contain braces. Cutting it out matters as much as returning it: what stays in the text
  // becomes the style sheet.
  const QRegularExpression head(QRegularExpression::escape(name) + QStringLiteral("\\s*\\{"));
  const QRegularExpressionMatch m = head.match(*text);
  if (!m.hasMatch()) return std::nullopt;
  const qsizetype close = text->indexOf(u'}', m.capturedEnd());
  if (close < 0) {
    *error = name + QStringLiteral(" is not closed");
    return std::nullopt;
  }
  const QString body = text->mid(m.capturedEnd(), close - m.capturedEnd());
  text->remove(m.capturedStart(), close + 1 - m.capturedStart());
  return body;
}

// "KEY: VALUE" entries separated by ';'.
std::vector<std::pair<QString, QString>> Entries(const QString& body, const QString& block, QString* error) {
  std::vector<std::pair<QString, QString>> entries;
  for (const QString& raw : body.split(u';')) {
    const QString entry = raw.trimmed();
    // Empty pieces are skipped, so a semicolon after the last entry is allowed.
    if (entry.isEmpty()) continue;
    const qsizetype colon = entry.indexOf(u':');
    if (colon < 0) {
      *error = block + QStringLiteral(": \"") + entry + QStringLiteral("\" is not KEY: VALUE");
      // The empty list looks the same as an empty block, so callers have to test the error string
      // after their loop.
      return {};
    }
    entries.emplace_back(entry.left(colon).trimmed(), entry.mid(colon + 1).trimmed());
  }
  return entries;
}

int SysColorIndexOf(const QString& name) { return SysColorIndex(name.toStdString()); }

bool ParseSysColors(const QString& body, SysColorTable* colours, QString* error) {
  std::array<bool, kSysColorCount> seen{};
  static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
  for (const auto& [name, value] : Entries(body, QStringLiteral("@syscolors"), error)) {
    const int index = SysColorIndexOf(name);
    if (index < 0) {
      *error = QStringLiteral("@syscolors: unknown colour ") + name;
      return false;
    }
    if (!hex.match(value).hasMatch()) {
      *error = QStringLiteral("@syscolors: ") + name + QStringLiteral(" is not #RRGGBB");
      return false;
    }
    // The file has red first, COLORREF has red in the low byte: #123456 is read as 0x123456 and
    // stored as 0x563412. Green stays where it is.
    const unsigned rgb = value.mid(1).toUInt(nullptr, 16);
    (*colours)[index] = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    // A repeated name is accepted and the later value wins.
    seen[index] = true;
  }
  // Without this test a malformed entry, which yields no entries, would be reported as a missing
  // colour instead.
  if (!error->isEmpty()) return false;
  for (int i = 0; i < kSysColorCount; ++i) {
    if (!seen[i]) {
      *error = QStringLiteral("@syscolors: ") + QString::fromLatin1(kSysColorNames[i].data(), kSysColorNames[i].size()) +
               QStringLiteral(" is missing");
      return false;
    }
  }
  return true;
}

bool ParsePalette(const QString& body, std::vector<SkinPaletteEntry>* palette, QString* error) {
  const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
  for (auto [role, colour] : Entries(body, QStringLiteral("@palette"), error)) {
    SkinPaletteEntry entry;
    entry.disabledOnly = role.startsWith(QStringLiteral("Disabled."));
    // Nine characters are the length of "Disabled.", leaving the bare role name for the lookup.
    if (entry.disabledOnly) role.remove(0, 9);
    bool known = false;
    const int value = roles.keyToValue(role.toLatin1().constData(), &known);
    // The range test also refuses enumerators that are no real role, such as NColorRoles itself.
    if (!known || value < 0 || value >= QPalette::NColorRoles) {
      *error = QStringLiteral("@palette: unknown role ") + role;
      return false;
    }
    entry.role = static_cast<QPalette::ColorRole>(value);
    entry.sysColor = SysColorIndexOf(colour);
    // Refusing unknown names here is what lets BuildPalette index the table without a check.
    if (entry.sysColor < 0) {
      *error = QStringLiteral("@palette: unknown colour ") + colour;
      return false;
    }
    palette->push_back(entry);
  }
  return error->isEmpty();
}

}  // namespace

std::optional<SkinFile> ParseSkinFile(const QString& source, QString* error) {
  // A message left from an earlier call would otherwise be taken for a failure below.
  error->clear();
  QString text = source;
  static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
  // Comments go before anything is searched, so braces, block names and references inside them
  // have no effect. The shortest match keeps two comments from swallowing the text between them.
  text.remove(comment);
  if (text.contains(QStringLiteral("/*"))) {
    *error = QStringLiteral("a comment is not closed");
    return std::nullopt;
  }
  SkinFile skin;
  const std::optional<QString> colours = TakeBlock(&text, QStringLiteral("@syscolors"), error);
  if (!colours) {
    if (error->isEmpty()) *error = QStringLiteral("@syscolors is missing");
    return std::nullopt;
  }
  if (!ParseSysColors(*colours, &skin.sysColors, error)) return std::nullopt;
  // This block is optional: nothing with an empty error means absent, nothing with a message means
  // unclosed.
  if (const std::optional<QString> palette = TakeBlock(&text, QStringLiteral("@palette"), error)) {
    if (!ParsePalette(*palette, &skin.palette, error)) return std::nullopt;
  } else if (!error->isEmpty()) {
    return std::nullopt;
  }
  for (auto it = ColourReference().globalMatch(text); it.hasNext();) {
    const QString name = it.next().captured(1);
    if (SysColorIndexOf(name) < 0) {
      *error = QStringLiteral("style sheet: unknown colour @") + name;
      return std::nullopt;
    }
  }
  skin.styleSheet = text.trimmed();
  return skin;
}

QString ExpandStyleSheet(const QString& styleSheet, const SysColorTable& colours) {
  QString out;
  qsizetype from = 0;
  // `from` marks the end of the text already copied. A skipped reference does not move it, so that
  // reference goes out unchanged with the next piece. With NAME at 0x563412, "color: @NAME;"
  // becomes "color: #123456;".
  for (auto it = ColourReference().globalMatch(styleSheet); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const int index = SysColorIndexOf(m.captured(1));
    if (index < 0) continue;  // left as written; ParseSkinFile refuses such sheets
    out += QStringView(styleSheet).mid(from, m.capturedStart() - from);
    out += ToQColor(colours[index]).name(QColor::HexRgb).toUpper();
    from = m.capturedEnd();
  }
  out += QStringView(styleSheet).mid(from);
  return out;
}

QPalette BuildPalette(const std::vector<SkinPaletteEntry>& entries, const SysColorTable& colours,
                      const QPalette& base) {
  // Given "Disabled.Text: A; Text: B", the first pass sets Text to B in all groups and the second
  // puts A back into the disabled group.
  QPalette palette = base;
  // Roles for every group first, so that a disabled-only entry wins wherever it stands.
  for (const bool disabledPass : {false, true}) {
    for (const SkinPaletteEntry& e : entries) {
      if (e.disabledOnly != disabledPass) continue;
      palette.setColor(disabledPass ? QPalette::Disabled : QPalette::All, e.role, ToQColor(colours[e.sysColor]));
    }
  }
  return palette;
}
