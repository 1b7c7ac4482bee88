// Our skin manager: "sonvia.skin" read into system colours, palette and style sheet, the colour
// filters applied to what reaches the application, and files it refuses.

#include "ui/ColorShift.h"
#include "ui/SkinManager.h"
#include "ui/VTSkinEngine.h"

#include "common/TestEnv.h"
#include "platform/win/SysColors.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString KitSkinFile() { return qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/skin/sonvia.skin"); }

TEST(SkinManager, ReadsTheKitsSystemColours) {
  CSkinManager manager;
  ASSERT_TRUE(manager.LoadSkin(KitSkinFile()));
  // Values are 0x00BBGGRR, the reverse of the file's #RRGGBB: #3397BE has red 33, green 97 and
  // blue BE and reads back as 0x00BE9733.
  EXPECT_EQ(manager.GetSysColor(13), 0x00BE9733u);  // COLOR_HIGHLIGHT #3397BE
  EXPECT_EQ(manager.GetSysColor(5), 0x00FFFFFFu);   // COLOR_WINDOW
  EXPECT_EQ(manager.GetSysColor(30), 0x00F9F7F4u);  // COLOR_MENUBAR #F4F7F9
  // Valid indexes are 0 to 30; one on either side of that range answers 0.
  EXPECT_EQ(manager.GetSysColor(31), 0u);
  EXPECT_EQ(manager.GetSysColor(-1), 0u);
}

TEST(SkinManager, TheProgramsSkinGivesTheSystemColours) {
  // This loads into the shared manager, the one the free function GetSysColor and win::SystemColor
  // answer from. The local managers in the other tests do not feed those two.
  ASSERT_TRUE(SkinManager()->LoadSkin(KitSkinFile()));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), 0x00BE9733u);
  EXPECT_EQ(win::SystemColor(COLOR_MENUBAR), 0x00F9F7F4u);  // what the window layer paints with
  EXPECT_EQ(GetSysColor(31), 0u);
  // Another manager's skin stays its own.
  QTemporaryDir dir;
  QByteArray other = ReadFileBytes(KitSkinFile());
  // If the kit's highlight line changes, this replacement finds nothing and the check for
  // 0x00302010 below fails.
  other.replace("COLOR_HIGHLIGHT: #3397BE;", "COLOR_HIGHLIGHT: #102030;");
  ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("other.skin")), other));
  CSkinManager manager;
  ASSERT_TRUE(manager.LoadSkin(dir.filePath(QStringLiteral("other.skin"))));
  EXPECT_EQ(manager.GetSysColor(COLOR_HIGHLIGHT), 0x00302010u);
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), 0x00BE9733u);
}

TEST(SkinManager, TheProgramsSystemColoursFollowItsFilters) {
  CSkinManager* manager = SkinManager();
  ASSERT_TRUE(manager->LoadSkin(KitSkinFile()));
  // Theme 1 is the orange one. The filter is built from the skin's base colour and the theme's
  // colour in HSV, and the test looks for its effect only after RedrawAllControls.
  manager->AddColorFilter(new CZorColorFilterShiftRGB(kSkinBaseColor, RgbToHsv(g_themes[1].colour)));
  manager->RedrawAllControls();
  // What the standard controls paint with (a list's selection): the orange theme's highlight.
  EXPECT_EQ(win::SystemColor(COLOR_HIGHLIGHT), 0x003269BBu);
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), 0x003269BBu);
  // Two views of one colour: the free functions give the filtered #BB6932, while the manager's own
  // GetSysColor still gives the unfiltered #3397BE. Code that needs the theme's colour must not
  // ask the manager.
  EXPECT_EQ(manager->GetSysColor(COLOR_HIGHLIGHT), 0x00BE9733u) << "the skin's own colour, for the engine";
  // The shared manager outlives this test, so its filters are taken off again. Removal needs a
  // redraw too before the system colours are back at the skin's values.
  manager->RemoveColorFilters();
  manager->RedrawAllControls();
  EXPECT_EQ(win::SystemColor(COLOR_HIGHLIGHT), 0x00BE9733u);
}

TEST(SkinManager, AppliesPaletteAndStyleSheetThroughTheFilters) {
  CSkinManager manager;
  // The option is added to those already set, and before LoadSkin, because the load itself sets
  // the palette and the style sheet.
  manager.SetApplyOptions(manager.GetApplyOptions() | kSkinApplyToApplication);
  ASSERT_TRUE(manager.LoadSkin(KitSkinFile()));
  EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(0x33, 0x97, 0xBE));
  const QString sheet = qApp->styleSheet();
  EXPECT_TRUE(sheet.contains(QStringLiteral("QPushButton")));
  EXPECT_TRUE(sheet.contains(QStringLiteral("#3397BE")));
  // No @ may be left, as each @COLOR_ reference has to be replaced by its #RRGGBB value before Qt
  // gets the sheet.
  EXPECT_FALSE(sheet.contains(u'@'));

  // The orange theme's filter reaches the application on the next redraw.
  manager.AddColorFilter(new CZorColorFilterShiftRGB(kSkinBaseColor, RgbToHsv(g_themes[1].colour)));
  manager.RedrawAllControls();
  EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(0xBB, 0x69, 0x32));
  EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#BB6932")));
  EXPECT_FALSE(qApp->styleSheet().contains(QStringLiteral("#3397BE")));
  EXPECT_EQ(manager.GetSysColor(13), 0x00BE9733u) << "the system colours stay the skin's own";
  // The style sheet belongs to the one QApplication of the process, so it is cleared for the tests
  // that follow.
  qApp->setStyleSheet(QString());
}

TEST(SkinManager, WithoutTheApplyOptionTheApplicationIsLeftAlone) {
  // A sheet set beforehand serves as a marker: with the options at 0, the load must leave it
  // exactly as it is.
  qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
  CSkinManager manager;
  manager.SetApplyOptions(0);
  ASSERT_TRUE(manager.LoadSkin(KitSkinFile()));
  EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"));
  qApp->setStyleSheet(QString());
}

TEST(SkinManager, RefusesBrokenSkinsAndKeepsTheOneInUse) {
  const QByteArray good = ReadFileBytes(KitSkinFile());
  ASSERT_FALSE(good.isEmpty());
  struct Case {
    const char* what;
    QByteArray text;
  };
  // Each copy of the good skin gets a single defect, so a refusal can be put down to that defect
  // alone.
  QByteArray missingColour = good, badHex = good, badRole = good, badReference = good, openComment = good;
  missingColour.replace("COLOR_MENUBAR: #F4F7F9;", "");
  // Five hex digits in place of six.
  badHex.replace("COLOR_WINDOW: #FFFFFF;", "COLOR_WINDOW: #FFFFF;");
  badRole.replace("Highlight: COLOR_HIGHLIGHT;", "Highlite: COLOR_HIGHLIGHT;");
  badReference.replace("background: @COLOR_BTNFACE;", "background: @COLOR_BUTTONFACE;");
  openComment.append("/* unfinished");
  const Case cases[] = {{"missing colour", missingColour}, {"bad colour", badHex}, {"unknown role", badRole},
                        {"unknown reference", badReference}, {"open comment", openComment},
                        {"no colours", "QLabel { color: @COLOR_WINDOW; }"}};
  QTemporaryDir dir;
  CSkinManager manager;
  // With no skin loaded before, a failed load must leave the manager without one; the cases below
  // start from a loaded skin.
  EXPECT_FALSE(manager.LoadSkin(dir.filePath(QStringLiteral("missing.skin"))));
  EXPECT_FALSE(manager.IsSkinLoaded());
  ASSERT_TRUE(manager.LoadSkin(KitSkinFile()));
  for (const Case& c : cases) {
    // QByteArray::replace leaves the text alone when it finds no match. This check catches a case
    // whose search text is no longer in the kit's file, which would otherwise load as a good skin.
    ASSERT_NE(c.text, good) << c.what;
    const QString path = dir.filePath(QStringLiteral("broken.skin"));
    ASSERT_TRUE(WriteFileBytes(path, c.text));
    EXPECT_FALSE(manager.LoadSkin(path)) << c.what;
    // Colour 30 is the one the first case leaves out, so a table that was cleared or partly
    // overwritten before the refusal would show here.
    EXPECT_EQ(manager.GetSysColor(30), 0x00F9F7F4u) << c.what;
  }
}

}  // namespace
