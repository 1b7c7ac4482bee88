#include "platform/os/Registry.h"

#include "HelperProcess.h"
#include "common/TestEnv.h"
#include "platform/os/Folders.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace os;

QString Str(const char* utf8) { return QString::fromUtf8(utf8); }

QString HiveFile() { return UserDataFolder() + Str("registry/HKEY_CURRENT_USER.json"); }

TEST(Registry, ValuesSurviveARestart) {
  ScopedTestHome home;
  HKEY key = nullptr;
  std::uint32_t disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, Str("Software\\Test\\App"), KEY_ALL_ACCESS, &key, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  ASSERT_EQ(RegSetValueEx(key, QString(), RegValue::Text(Str("默认"))), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, Str("Count"), RegValue::Number(42)), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // Another process, started afresh, reads what this one wrote.
  EXPECT_EQ(RunHelper({Str("registry-read"), Str("Software\\Test\\App"), Str("count")}).output, QByteArray("4:42\n"));
  EXPECT_EQ(RunHelper({Str("registry-read"), Str("software\\test\\app"), QString()}).output, Str("1:默认\n").toUtf8());

  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, Str("SOFTWARE\\test"), KEY_ALL_ACCESS, &key, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);
}

TEST(Registry, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  ScopedTestHome home;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, Str("Software\\MyApp"), KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, Str("Name"), RegValue::Text(Str("a"))), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, Str("NAME"), RegValue::Number(7)), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, Str("software\\MYAPP"), 0, KEY_READ, &key), ERROR_SUCCESS);
  RegValue value;
  ASSERT_EQ(RegQueryValueEx(key, Str("name"), &value), ERROR_SUCCESS);
  EXPECT_EQ(value.type, REG_DWORD);
  EXPECT_EQ(value.number, 7u);
  RegCloseKey(key);
  const QByteArray stored = ReadFileBytes(HiveFile());
  EXPECT_TRUE(stored.contains("\"MyApp\"") && stored.contains("\"Name\"")) << stored.constData();
}

TEST(Registry, RightsAndHandlesAreChecked) {
  ScopedTestHome home;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, Str("Software\\R"), KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegCloseKey(key);

  HKEY readOnly = nullptr, sub = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, Str("Software\\R"), 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(readOnly, Str("v"), RegValue::Number(1)), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyEx(readOnly, Str("sub"), KEY_ALL_ACCESS, &sub), ERROR_ACCESS_DENIED);
  RegValue value;
  EXPECT_EQ(RegQueryValueEx(readOnly, Str("v"), &value), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegCloseKey(readOnly), ERROR_SUCCESS);
  // A closed handle is refused, however it is used.
  EXPECT_EQ(RegQueryValueEx(readOnly, Str("v"), &value), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(readOnly), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, Str("Software\\Missing"), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);

  HKEY writeOnly = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, Str("Software\\R"), 0, KEY_SET_VALUE, &writeOnly), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(writeOnly, Str("v"), RegValue{99, QString(), 0}), ERROR_UNSUPPORTED_TYPE);
  EXPECT_EQ(RegQueryValueEx(writeOnly, Str("v"), &value), ERROR_ACCESS_DENIED);
  RegCloseKey(writeOnly);
}

TEST(Registry, DeletesLeavesOnly) {
  ScopedTestHome home;
  HKEY leaf = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, Str("Software\\D\\leaf"), KEY_ALL_ACCESS, &leaf), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(leaf, Str("v"), RegValue::Number(1)), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(leaf, Str("V")), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(leaf, Str("v")), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, Str("Software\\D")), ERROR_ACCESS_DENIED);  // it has a subkey
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, Str("Software\\D\\Leaf")), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(leaf, Str("v"), RegValue::Number(2)), ERROR_KEY_DELETED);
  RegCloseKey(leaf);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, Str("Software\\D\\leaf")), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, Str("Software\\D")), ERROR_SUCCESS);
}

TEST(Registry, AnUnreadableStoreIsKeptAsideNotOverwritten) {
  ScopedTestHome home;
  ASSERT_TRUE(WriteFileBytes(HiveFile(), "{ not json"));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, Str("Software\\X"), KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(ReadFileBytes(HiveFile() + Str(".broken")), QByteArray("{ not json"));
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, Str("Software\\X"), 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace
