// "sonvia.skin" carries the 31 system colours in index order, maps real palette roles to them,
// and its style sheet only names colours it defines.

#include "KitFiles.h"

#include <QFile>
#include <QMetaEnum>
#include <QPalette>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The position in this array is the system colour index: entry 13 is COLOR_HIGHLIGHT and entry 30
// is COLOR_MENUBAR. Entry 25 has to stay, since without it the names from COLOR_HOTLIGHT on would
// move down by one.
const char* const kNames[31] = {
    "COLOR_SCROLLBAR", "COLOR_BACKGROUND", "COLOR_ACTIVECAPTION", "COLOR_INACTIVECAPTION", "COLOR_MENU",
    "COLOR_WINDOW", "COLOR_WINDOWFRAME", "COLOR_MENUTEXT", "COLOR_WINDOWTEXT", "COLOR_CAPTIONTEXT",
    "COLOR_ACTIVEBORDER", "COLOR_INACTIVEBORDER", "COLOR_APPWORKSPACE", "COLOR_HIGHLIGHT", "COLOR_HIGHLIGHTTEXT",
    "COLOR_BTNFACE", "COLOR_BTNSHADOW", "COLOR_GRAYTEXT", "COLOR_BTNTEXT", "COLOR_INACTIVECAPTIONTEXT",
    "COLOR_BTNHIGHLIGHT", "COLOR_3DDKSHADOW", "COLOR_3DLIGHT", "COLOR_INFOTEXT", "COLOR_INFOBK",
    "COLOR_RESERVED25", "COLOR_HOTLIGHT", "COLOR_GRADIENTACTIVECAPTION", "COLOR_GRADIENTINACTIVECAPTION",
    "COLOR_MENUHILIGHT", "COLOR_MENUBAR"};

// Finds the name followed by " {" and returns what lies before the next closing brace, so a block
// must not hold nested braces. When the name is not found, *end keeps its value, which is why the
// caller starts both ends at 0.
QString Block(const QString& text, const QString& name, qsizetype* end) {
  const qsizetype start = text.indexOf(name + QStringLiteral(" {"));
  if (start < 0) return {};
  const qsizetype close = text.indexOf(u'}', start);
  *end = close + 1;
  return text.mid(start + name.size() + 2, close - start - name.size() - 2);
}

// The lazy match ends at the nearest comment close; a greedy one would swallow everything between
// the first comment and the last. Comments go first because a brace, semicolon or @ inside one
// would upset the searches and counts below.
QString Uncommented(QString text) { return text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption)); }

TEST(SkinFile, DefinesSystemColoursPaletteAndStyleSheet) {
  QFile file(kit::SkinFolder() + QStringLiteral("sonvia.skin"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = Uncommented(QString::fromUtf8(file.readAll()));
  qsizetype afterColours = 0, afterPalette = 0;
  const QString colours = Block(text, QStringLiteral("@syscolors"), &afterColours);
  const QString palette = Block(text, QStringLiteral("@palette"), &afterPalette);
  ASSERT_FALSE(colours.isEmpty());
  ASSERT_FALSE(palette.isEmpty());

  // Every line of the block is one well-formed colour.
  EXPECT_EQ(colours.count(u';'), 31);
  QStringList names;
  for (const auto& [name, rgb] : kit::SkinSystemColours()) names << QString::fromStdString(name);
  // Stops the test here on a wrong count, as the loop below indexes names up to 30.
  ASSERT_EQ(names.size(), 31);
  for (int i = 0; i < 31; ++i) EXPECT_EQ(names[i].toStdString(), kNames[i]) << "index " << i;

  const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
  int roleCount = 0;
  // The Disabled prefix is matched but not captured, so group 1 is the bare role and group 2 the
  // colour name. A line of another shape is skipped without failing, so the count of matches is
  // checked after the loop.
  const QRegularExpression roleEntry(QStringLiteral("^\\s*(?:Disabled\\.)?(\\w+):\\s*(\\w+);\\s*$"), QRegularExpression::MultilineOption);
  for (auto it = roleEntry.globalMatch(palette); it.hasNext(); ++roleCount) {
    const auto m = it.next();
    // keyToValue gives -1 for a name that is not in the enum.
    EXPECT_GE(roles.keyToValue(m.captured(1).toLatin1().constData()), 0) << m.captured(1).toStdString();
    EXPECT_TRUE(names.contains(m.captured(2))) << m.captured(2).toStdString();
  }
  EXPECT_GE(roleCount, 10);

  // The sheet is what follows the later of the two blocks, whichever order they come in.
  const QString sheet = text.mid(std::max(afterColours, afterPalette));
  EXPECT_EQ(sheet.count(u'{'), sheet.count(u'}'));
  EXPECT_TRUE(sheet.contains(QStringLiteral("QPushButton")));
  for (auto it = QRegularExpression(QStringLiteral("@(\\w+)")).globalMatch(sheet); it.hasNext();) {
    const QString name = it.next().captured(1);
    EXPECT_TRUE(names.contains(name)) << name.toStdString();
  }
}

}  // namespace
