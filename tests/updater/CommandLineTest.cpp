/*
 * Checks the updater's text handling: how its command line splits into launch marker, version and
 * list URL, and which relative paths may be used under a folder. Both tests run tables of inputs
 * through functions that need no window, network or disk.
 */
#include "core/SharedConstants.h"
#include "updater/UpdatePaths.h"
#include "updater/UpdaterCommandLine.h"

#include <gtest/gtest.h>

// The text before the first bar decides launchedByPlayer by an exact match, case and spaces
// included; the other fields are split either way. A single bar leaves the version empty, and bars
// after the second belong to the URL.
TEST(UpdaterCommandLineTest, SplitsTheThreeFields) {
  const QString marker = QLatin1String(g_szUpdaterLaunchMarker);
  const struct {
    QString line;
    bool launched;
    QString version;
    QString url;
  } cases[] = {
      {marker + QStringLiteral("|2.0|http://h/u.txt"), true, QStringLiteral("2.0"), QStringLiteral("http://h/u.txt")},
      {marker + QStringLiteral("|http://h/u.txt"), true, QString(), QStringLiteral("http://h/u.txt")},
      {marker + QStringLiteral("|2.0|http://h/a|b|c"), true, QStringLiteral("2.0"), QStringLiteral("http://h/a|b|c")},
      {marker + QStringLiteral("||"), true, QString(), QString()},
      {marker, false, QString(), marker},  // no "|" at all
      {marker.toUpper() + QStringLiteral("|2.0|u"), false, QStringLiteral("2.0"), QStringLiteral("u")},
      {u' ' + marker + QStringLiteral("|2.0|u"), false, QStringLiteral("2.0"), QStringLiteral("u")},
      {QString(), false, QString(), QString()},
  };
  for (const auto& c : cases) {
    const UpdaterCommandLine parsed = ParseUpdaterCommandLine(c.line);
    EXPECT_EQ(parsed.launchedByPlayer, c.launched) << qPrintable(c.line);
    EXPECT_EQ(parsed.version, c.version) << qPrintable(c.line);
    EXPECT_EQ(parsed.listUrl, c.url) << qPrintable(c.line);
  }
  EXPECT_EQ(marker.size(), 6);
}

// Any ".." component is refused, even in "a\\..", which would end up in the folder itself. Names
// that merely begin with dots, such as "..." and "..a", pass.
TEST(UpdatePathsTest, OnlyPathsInsideTheFolderPass) {
  const struct {
    const char16_t* path;
    bool contained;
    bool plainName;
  } cases[] = {
      {u"", true, false},          {u"a.txt", true, true},        {u"skin\\blue", true, false},
      {u"a/./b", true, false},     {u"..", false, false},         {u"..\\x", false, false},
      {u"a/../../x", false, false}, {u"a\\..", false, false},     {u"/etc/passwd", false, false},
      {u"\\x", false, false},      {u"c:\\x", false, false},      {u"C:x", false, false},
      {u"...", true, true},        {u"..a", true, true},          {u".", true, false},
  };
  for (const auto& c : cases) {
    const QString path = QString::fromUtf16(c.path);
    EXPECT_EQ(IsContainedPath(path), c.contained) << qPrintable(path);
    EXPECT_EQ(IsPlainFileName(path), c.plainName) << qPrintable(path);
  }
  // Built from pieces because fromUtf16 stops at the first null character, so the table could not
  // hold this path.
  EXPECT_FALSE(IsContainedPath(QStringLiteral("..") + QChar(0) + QStringLiteral("x")));
  // Backslashes become slashes and the trailing one is dropped.
  EXPECT_EQ(JoinUnder(QStringLiteral("/p"), QStringLiteral("skin\\blue\\")), QStringLiteral("/p/skin/blue"));
  EXPECT_EQ(JoinUnder(QStringLiteral("/p"), QString()), QStringLiteral("/p"));
}
