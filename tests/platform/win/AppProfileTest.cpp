// The application object's profile: under the application's name, in the INI file until
// SetRegistryKey, in the registry after it.

#include <gtest/gtest.h>

#include "common/TestEnv.h"
#include "platform/os/Folders.h"
#include "platform/os/Registry.h"
#include "platform/win/WinApp.h"

namespace wintest {
namespace {

QString Str(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(ApplicationProfile, FollowsTheRegistryKeyUnderTheApplicationsName) {
  ScopedTestHome home;
  CWinApp app(Str("sonviaplayer"));
  const QString section = Str("splt\\init_v1001");
  ASSERT_TRUE(app.WriteProfileInt(section, Str("VertSplitPos"), 120));
  EXPECT_EQ(ReadFileBytes(os::UserDataFolder() + Str("sonviaplayer.ini")),
            QByteArray("[splt\\init_v1001]\r\nVertSplitPos=120\r\n"));

  app.SetRegistryKey(Str("Local AppWizard-Generated Applications"));
  EXPECT_EQ(app.m_pszProfileName, Str("sonviaplayer"));
  EXPECT_EQ(app.GetProfileInt(section, Str("VertSplitPos"), 360), 360u);  // the INI file is left behind
  ASSERT_TRUE(app.WriteProfileInt(section, Str("VertSplitPos"), 240));
  ASSERT_TRUE(app.WriteProfileString(section, Str("Label"), Str("左")));
  EXPECT_EQ(app.GetProfileInt(section, Str("VertSplitPos"), 360), 240u);
  EXPECT_EQ(app.GetProfileString(section, Str("Label")), Str("左"));

  os::HKEY key = nullptr;
  ASSERT_EQ(os::RegOpenKeyEx(os::HKEY_CURRENT_USER,
                             Str("Software\\Local AppWizard-Generated Applications\\sonviaplayer\\splt\\init_v1001"),
                             0, os::KEY_READ, &key),
            os::ERROR_SUCCESS);
  os::RegValue value;
  EXPECT_EQ(os::RegQueryValueEx(key, Str("VertSplitPos"), &value), os::ERROR_SUCCESS);
  EXPECT_EQ(value.number, 240u);
  os::RegCloseKey(key);

  ASSERT_TRUE(app.WriteProfileString(section, Str("Label"), nullptr));
  EXPECT_EQ(app.GetProfileString(section, Str("Label"), Str("gone")), Str("gone"));
  ASSERT_TRUE(app.WriteProfileString(section, nullptr, nullptr));
  EXPECT_EQ(app.GetProfileInt(section, Str("VertSplitPos"), 360), 360u);
}

}  // namespace
}  // namespace wintest
