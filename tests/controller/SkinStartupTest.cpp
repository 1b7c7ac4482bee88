// The skin's start-up on an engine of its own: the apply options, the folding of "ColorConfig",
// the theme applied, and a skin file that is missing or broken.

#include "common/TestEnv.h"
#include "controller/SkinStartup.h"
#include "core/Trace.h"
#include "core/VTConf.h"
#include "platform/win/SysColors.h"
#include "ui/SkinManager.h"
#include "ui/VTSkinEngine.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class SkinStartupTest : public ::testing::Test {
 protected:
  SkinStartupTest() : m_engine(&m_manager) {
    m_conf.m_strAppPath = m_home.Path() + QStringLiteral("program");
    QDir().mkpath(m_conf.m_strAppPath + QStringLiteral("/skin"));
  }
  QString SkinFile() const { return m_conf.m_strAppPath + QStringLiteral("/skin/sonvia.skin"); }
  static QByteArray KitSkin() {
    return ReadFileBytes(qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/skin/sonvia.skin"));
  }

  ScopedTestHome m_home;
  CVTConf m_conf;
  CSkinManager m_manager;
  CVTSkinEngine m_engine;
};

TEST_F(SkinStartupTest, LoadsTheSkinForTheApplicationAndAppliesTheFoldedTheme) {
  ASSERT_TRUE(WriteFileBytes(SkinFile(), KitSkin()));
  m_manager.SetApplyOptions(0x10);
  m_conf.m_nColorConfig = 4;
  StartSkin(m_engine, m_conf);
  EXPECT_EQ(m_manager.GetApplyOptions(), 0x10u | kSkinApplyToApplication) << "the other options stay";
  EXPECT_TRUE(m_manager.IsSkinLoaded());
  EXPECT_FALSE(m_manager.GetAutoApplyNewThreads());
  EXPECT_EQ(m_conf.m_nColorConfig, 1) << "stored back";
  EXPECT_EQ(m_engine.GetThemeIndex(), 1);
  EXPECT_TRUE(m_engine.IsThemeApplied());
  EXPECT_EQ(m_engine.GetSysColor(COLOR_HIGHLIGHT), 0x003269BBu) << "the kit's highlight in orange";
}

TEST_F(SkinStartupTest, ColorConfigKeepsItsRemainderByThreeWithItsSign) {
  const struct {
    int configured, folded;
  } cases[] = {{0, 0}, {2, 2}, {3, 0}, {5, 2}, {-1, -1}, {-3, 0}, {-4, -1}};
  for (const auto& c : cases) {
    CSkinManager manager;
    CVTSkinEngine engine(&manager);
    m_conf.m_nColorConfig = c.configured;
    StartSkin(engine, m_conf);
    EXPECT_EQ(m_conf.m_nColorConfig, c.folded) << c.configured;
    EXPECT_EQ(engine.GetThemeIndex(), c.folded) << c.configured;
  }
}

TEST_F(SkinStartupTest, AMissingOrBrokenSkinLeavesTheSystemColoursAndSaysWhy) {
  const struct {
    const char* what;
    QByteArray text;  // empty: no file
  } cases[] = {{"missing", QByteArray()}, {"broken", "@syscolors { COLOR_WINDOW: #FFFFFF; }"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(SkinFile());
    QFile::remove(TraceFilePathA());
    if (!c.text.isEmpty()) {
      ASSERT_TRUE(WriteFileBytes(SkinFile(), c.text));
    }
    CSkinManager manager;
    CVTSkinEngine engine(&manager);
    m_conf.m_nColorConfig = 0;
    StartSkin(engine, m_conf);
    EXPECT_FALSE(manager.IsSkinLoaded());
    for (int index : {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_HIGHLIGHT, COLOR_MENUBAR})
      EXPECT_EQ(engine.GetSysColor(index), win::SystemColor(index)) << index;
    EXPECT_NE(engine.GetSysColor(COLOR_WINDOW), engine.GetSysColor(COLOR_WINDOWTEXT)) << "not all black";
    const QByteArray trace = ReadFileBytes(TraceFilePathA());
    EXPECT_TRUE(trace.contains("sonvia.skin")) << trace.constData();
    EXPECT_TRUE(trace.contains("the controls keep the system colours")) << trace.constData();
  }
}

}  // namespace
