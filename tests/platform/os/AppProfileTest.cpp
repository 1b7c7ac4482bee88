/*
 * Writes numbers and texts through a profile and reads them back, once with a registry key set and
 * once without one, which decides whether the entries go to the registry or to an ini file. Both
 * tests set up a private home before the profile is made, then look past the profile at what was
 * stored: the value under its registry key, or the bytes of the ini file.
 */
#include "platform/os/AppProfile.h"

#include "common/TestEnv.h"
#include "platform/os/Folders.h"
#include "platform/os/Registry.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QString Str(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(AppProfile, KeepsEntriesUnderTheApplicationsRegistryKey) {
  ScopedTestHome home;
  os::AppProfile profile(Str("sonviaplayer"));
  // Entries then lie under Software, this key, the profile's name and the section, in that order:
  // the path the direct registry read below spells out.
  profile.SetRegistryKey(Str("Local AppWizard-Generated Applications"));
  const QString section = Str("splt\\init_v1001");
  EXPECT_EQ(profile.GetProfileInt(section, Str("VertSplitPos"), 360), 360u);
  ASSERT_TRUE(profile.WriteProfileInt(section, Str("VertSplitPos"), 240));
  ASSERT_TRUE(profile.WriteProfileString(section, Str("Label"), Str("左")));
  EXPECT_EQ(profile.GetProfileInt(section, Str("VertSplitPos"), 360), 240u);
  EXPECT_EQ(profile.GetProfileString(section, Str("Label")), Str("左"));
  // Kinds do not mix: a text is no number, a number no text.
  EXPECT_EQ(profile.GetProfileInt(section, Str("Label"), -1), std::uint32_t(-1));
  EXPECT_EQ(profile.GetProfileString(section, Str("VertSplitPos"), Str("d")), Str("d"));

  os::HKEY key = nullptr;
  ASSERT_EQ(os::RegOpenKeyEx(os::HKEY_CURRENT_USER,
                             Str("Software\\Local AppWizard-Generated Applications\\sonviaplayer\\splt\\init_v1001"), 0,
                             os::KEY_READ, &key),
            os::ERROR_SUCCESS);
  os::RegValue value;
  ASSERT_EQ(os::RegQueryValueEx(key, Str("VertSplitPos"), &value), os::ERROR_SUCCESS);
  EXPECT_EQ(value.type, os::REG_DWORD);
  EXPECT_EQ(value.number, 240u);
  os::RegCloseKey(key);

  // A null text removes the one entry; a null entry name, further down, takes the section's other
  // entry with it. Each time the reader falls back to the default it is given.
  ASSERT_TRUE(profile.WriteProfileString(section, Str("Label"), nullptr));
  EXPECT_EQ(profile.GetProfileString(section, Str("Label"), Str("gone")), Str("gone"));
  ASSERT_TRUE(profile.WriteProfileString(section, nullptr, nullptr));
  EXPECT_EQ(profile.GetProfileInt(section, Str("VertSplitPos"), 360), 360u);
}

TEST(AppProfile, WithoutARegistryKeyUsesTheIniFile) {
  ScopedTestHome home;
  os::AppProfile profile(Str("sonviaplayer"));
  ASSERT_TRUE(profile.WriteProfileInt(Str("splt\\init_h1002"), Str("HorizSplitPos"), -3));
  // The number comes back unsigned, so -3 reads as 4294967293 until the cast makes it -3 again.
  EXPECT_EQ(int(profile.GetProfileInt(Str("splt\\init_h1002"), Str("HorizSplitPos"), 0)), -3);
  EXPECT_EQ(ReadFileBytes(os::UserDataFolder() + Str("sonviaplayer.ini")), QByteArray("[splt\\init_h1002]\r\nHorizSplitPos=-3\r\n"));
}

}  // namespace
