// Start-up's choices outside the controller: the ".mp3" association and the layout file.

#include "common/TestEnv.h"
#include "controller/LayoutChoice.h"
#include "controller/Mp3Association.h"
#include "platform/os/FileAssociation.h"
#include "platform/os/Folders.h"
#include "platform/os/Registry.h"

#include <gtest/gtest.h>

namespace {

QString Mp3Default() {
  os::HKEY key = nullptr;
  if (os::RegOpenKeyEx(os::HKEY_CLASSES_ROOT, QStringLiteral(".mp3"), 0, os::KEY_READ, &key) != os::ERROR_SUCCESS)
    return QStringLiteral("<no key>");
  os::RegValue value;
  os::RegQueryValueEx(key, QString(), &value);
  os::RegCloseKey(key);
  return value.text;
}

TEST(Mp3AssociationTest, IsWrittenUnlessMp3NamesThePlayerExactly) {
  ScopedTestHome home;
  const QString program = QStringLiteral("/opt/sonvia/sonviaplayer");
  ASSERT_TRUE(RegisterMp3Association(program, QStringLiteral("Sonviamp3文件 (.mp3)")));
  EXPECT_EQ(Mp3Default(), QStringLiteral("sonvia.Mp3"));
  const QByteArray entry = ReadFileBytes(os::XdgDataHome() + QStringLiteral("/applications/sonvia.Mp3.desktop"));
  EXPECT_TRUE(entry.contains("/opt/sonvia/sonviaplayer")) << entry.constData();
  EXPECT_FALSE(RegisterMp3Association(program, QStringLiteral("other")));

  // Another letter case is another type.
  ASSERT_TRUE(os::WriteDesktopEntry({QStringLiteral("Sonvia.mp3"), QStringLiteral("x"), QString(),
                                     QStringLiteral("/bin/true \"%1\""), {QStringLiteral("audio/mpeg")}}));
  ASSERT_TRUE(os::SetDefaultApplication(QStringLiteral("audio/mpeg"), QStringLiteral("Sonvia.mp3")));
  ASSERT_EQ(Mp3Default(), QStringLiteral("Sonvia.mp3"));
  EXPECT_TRUE(RegisterMp3Association(program, QStringLiteral("Sonviamp3文件 (.mp3)")));
  EXPECT_EQ(Mp3Default(), QStringLiteral("sonvia.Mp3"));
}

TEST(LayoutChoiceTest, SmallScreensUpTo733Pixels) {
  EXPECT_EQ(ChooseLayoutFile(733, false), QStringLiteral("pos_small.xml"));
  EXPECT_EQ(ChooseLayoutFile(734, false), QStringLiteral("pos.xml"));
  EXPECT_EQ(ChooseLayoutFile(733, true), QStringLiteral("pos_win7_small.xml"));
  EXPECT_EQ(ChooseLayoutFile(734, true), QStringLiteral("pos_win7.xml"));
}

}  // namespace
