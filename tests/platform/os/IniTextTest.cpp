/*
 * Edits ini texts in memory and compares the whole result, so a change outside the edited line
 * shows up as well. The cases cover untouched text, edits and removals, line end style, and a
 * syntax that tells letter case apart.
 */
#include "platform/os/IniText.h"

#include <gtest/gtest.h>

namespace {

using os::IniText;

const QString kText = QStringLiteral(
    "; kept\r\n"
    "[info]\r\n"
    "version = 1.0\r\n"
    "skin=0\r\n"
    "\r\n"
    "[other]\r\n"
    "x=1\r\n");

TEST(IniText, UntouchedTextComesBackByteForByte) {
  const QString mixed = QStringLiteral("a\r\n[s]\nk=v\r\n  ; c\n[t]\nno line end");
  EXPECT_EQ(IniText(mixed).Text(), mixed);
}

TEST(IniText, EditsChangeOnlyTheirLines) {
  IniText ini(kText);
  // Names match without regard to case, and the line keeps its own spelling: "skin=0" becomes
  // "skin=2", not "Skin=2".
  ini.SetValue(QStringLiteral("INFO"), QStringLiteral("Skin"), QStringLiteral("2"));
  // A new key goes after the section's last key, ahead of the blank line that separates it from
  // [other].
  ini.SetValue(QStringLiteral("info"), QStringLiteral("new"), QStringLiteral("n"));
  ini.SetValue(QStringLiteral("third"), QStringLiteral("k"), QStringLiteral("v"));
  EXPECT_EQ(ini.Text(), QStringLiteral("; kept\r\n[info]\r\nversion = 1.0\r\nskin=2\r\nnew=n\r\n\r\n"
                                       "[other]\r\nx=1\r\n[third]\r\nk=v\r\n"));
  EXPECT_TRUE(ini.RemoveSection(QStringLiteral("other")));
  EXPECT_TRUE(ini.RemoveKey(QStringLiteral("info"), QStringLiteral("VERSION")));
  // The key went with the call before, whatever its case, so there is nothing left to remove.
  EXPECT_FALSE(ini.RemoveKey(QStringLiteral("info"), QStringLiteral("version")));
  EXPECT_EQ(ini.Text(), QStringLiteral("; kept\r\n[info]\r\nskin=2\r\nnew=n\r\n\r\n[third]\r\nk=v\r\n"));
}

TEST(IniText, AdditionsFollowTheTextsLineEndsAndItsMissingLastLineEnd) {
  IniText ini(QStringLiteral("[info]\nversion=1.0\nUdpUrl=u"));
  ini.SetValue(QStringLiteral("info"), QStringLiteral("skin"), QStringLiteral("1"));
  ini.SetValue(QStringLiteral("more"), QStringLiteral("a"), QStringLiteral("b"));
  // The old last line gains a "\n" because lines now follow it, while the new last line, "a=b",
  // ends without one as the text did before.
  EXPECT_EQ(ini.Text(), QStringLiteral("[info]\nversion=1.0\nUdpUrl=u\nskin=1\n[more]\na=b"));
}

TEST(IniText, CaseSensitiveSyntaxTellsNamesApart) {
  IniText::Syntax syntax;
  syntax.names = Qt::CaseSensitive;
  syntax.commentStarts = QStringLiteral("#");
  IniText ini(QStringLiteral("# c\n[Desktop Entry]\nName=a\nname=b\n"), syntax);
  EXPECT_EQ(ini.Value(QStringLiteral("Desktop Entry"), QStringLiteral("name")), QStringLiteral("b"));
  EXPECT_EQ(ini.Value(QStringLiteral("desktop entry"), QStringLiteral("Name")), std::nullopt);
  EXPECT_EQ(ini.KeyNames(QStringLiteral("Desktop Entry")), QStringList({QStringLiteral("Name"), QStringLiteral("name")}));
}

}  // namespace
