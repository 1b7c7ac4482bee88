/*
 * Drives the registry calls for file types and checks that they end up as freedesktop files: a
 * desktop entry per type name and the user's mimeapps.list. The fixture gives each of its tests a
 * private home and clears what the environment says of the desktop, so only files written by the
 * test can answer. WriteMp3Association sets the keys and then announces the change; DefaultText
 * reads a key's default value back through the same registry calls. Further tests call the layer
 * below directly: choosing a default, writing an entry and translating a command line.
 */
#include "common/TestEnv.h"
#include "platform/os/FileAssociation.h"
#include "platform/os/Registry.h"
#include "platform/os/ShellChange.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace os;

QString Str(const char* utf8) { return QString::fromUtf8(utf8); }

// A private home in which the desktop knows no current desktop and no system lists.
class Association : public ::testing::Test {
 protected:
  // The old values are read before the body changes them. The configuration path points into the
  // private home, at a folder this fixture never fills, so no system-wide list can supply a
  // default application.
  Association() : m_desktop(qgetenv("XDG_CURRENT_DESKTOP")), m_configDirs(qgetenv("XDG_CONFIG_DIRS")) {
    qunsetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_home.Path() + Str("etc")));
  }
  ~Association() override {
    qputenv("XDG_CURRENT_DESKTOP", m_desktop);
    qputenv("XDG_CONFIG_DIRS", m_configDirs);
  }
  QString Applications() const { return m_home.Path() + Str("home/.local/share/applications/"); }
  QString MimeApps() const { return m_home.Path() + Str("home/.config/mimeapps.list"); }

  ScopedTestHome m_home;
  QByteArray m_desktop, m_configDirs;
};

HKEY Create(HKEY parent, const char* subKey) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyEx(parent, Str(subKey), KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  return key;
}

// An empty value name asks for the key's default value. The code stored in result is that of the
// step that failed, the open or the query, so a missing key and a key without a default can both
// give ERROR_FILE_NOT_FOUND; the returned text is then that of a fresh RegValue.
QString DefaultText(HKEY root, const char* subKey, long* result = nullptr) {
  HKEY key = nullptr;
  RegValue value;
  long r = RegOpenKeyEx(root, Str(subKey), 0, KEY_READ, &key);
  if (r == ERROR_SUCCESS) {
    r = RegQueryValueEx(key, QString(), &value);
    RegCloseKey(key);
  }
  if (result) *result = r;
  return value.text;
}

// The player's start-up writes the association this way.
void WriteMp3Association(const QString& program) {
  HKEY mp3 = nullptr;
  // The extension's key is opened, not created: it has to exist before anything has been
  // associated. The type's keys, in contrast, are created one below the other.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, Str(".mp3"), 0, KEY_ALL_ACCESS, &mp3), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(mp3, QString(), RegValue::Text(Str("sonvia.Mp3"))), ERROR_SUCCESS);
  HKEY type = Create(HKEY_CLASSES_ROOT, "sonvia.Mp3");
  ASSERT_EQ(RegSetValueEx(type, QString(), RegValue::Text(Str("Sonviamp3文件 (.mp3)"))), ERROR_SUCCESS);
  HKEY icon = Create(type, "DefaultIcon");
  ASSERT_EQ(RegSetValueEx(icon, QString(), RegValue::Text(program + Str(",1"))), ERROR_SUCCESS);
  HKEY command = Create(type, "shell\\open\\command");
  // The quotes around the program keep a path with a space together as one argument, and those
  // around %1 do the same for the song's path.
  ASSERT_EQ(RegSetValueEx(command, QString(), RegValue::Text(u'"' + program + Str("\" \"%1\""))), ERROR_SUCCESS);
  for (HKEY key : {command, icon, type, mp3}) RegCloseKey(key);
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

TEST_F(Association, Mp3AssociationIsWrittenToTheDesktopAndReadBack) {
  long result = 0;
  DefaultText(HKEY_CLASSES_ROOT, ".mp3", &result);
  EXPECT_EQ(result, ERROR_FILE_NOT_FOUND);  // the key is there, no default application yet

  // The space in the folder's name is what makes the Exec line below need its quotes.
  const QString program = Str("/opt/my player/sonviaplayer");
  WriteMp3Association(program);

  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, ".mp3"), Str("sonvia.Mp3"));
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, "sonvia.Mp3"), Str("Sonviamp3文件 (.mp3)"));
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, "sonvia.Mp3\\DefaultIcon"), program + Str(",1"));
  // Spelt in another case than it was written, since registry keys are found regardless of case.
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, "Sonvia.mp3\\Shell\\Open\\Command"), u'"' + program + Str("\" \"%1\""));

  // The entry's file is named after the type. Its Name is the type's default text, and its Exec is
  // the open command with "%1" turned into %f.
  const QString entry = QString::fromUtf8(ReadFileBytes(Applications() + Str("sonvia.Mp3.desktop")));
  EXPECT_TRUE(entry.startsWith(Str("[Desktop Entry]\nType=Application\n"))) << entry.toStdString();
  EXPECT_TRUE(entry.contains(Str("\nName=Sonviamp3文件 (.mp3)\n"))) << entry.toStdString();
  EXPECT_TRUE(entry.contains(Str("\nExec=\"/opt/my player/sonviaplayer\" %f\n"))) << entry.toStdString();
  EXPECT_TRUE(entry.contains(Str("\nMimeType=audio/mpeg;\n"))) << entry.toStdString();
  // Compared byte for byte: in a fresh home the list is created with the type both as the default
  // and as an added association.
  EXPECT_EQ(ReadFileBytes(MimeApps()), QByteArray("[Default Applications]\naudio/mpeg=sonvia.Mp3.desktop;\n"
                                                  "[Added Associations]\naudio/mpeg=sonvia.Mp3.desktop;\n"));
}

TEST_F(Association, TheDesktopsCurrentChoiceIsWhatTheExtensionReads) {
  WriteMp3Association(Str("/usr/bin/sonviaplayer"));
  // The user picks another installed player in the desktop: the player sees it.
  ASSERT_TRUE(WriteFileBytes(Applications() + Str("other.desktop"), "[Desktop Entry]\nType=Application\nExec=other %f\n"));
  // The list is in order of preference and both entries are installed at this point, so the first
  // one wins. The extension then reads as that entry's file name without its ending, here "other".
  ASSERT_TRUE(WriteFileBytes(MimeApps(), "[Default Applications]\naudio/mpeg=other.desktop;sonvia.Mp3.desktop;\n"));
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, ".mp3"), Str("other"));
  // A choice that is no longer installed is passed over.
  ASSERT_TRUE(QFile::remove(Applications() + Str("other.desktop")));
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, ".mp3"), Str("sonvia.Mp3"));
  // With no listed application left, the extension's key is still known, but its default value is
  // not found.
  ASSERT_TRUE(QFile::remove(Applications() + Str("sonvia.Mp3.desktop")));
  long result = 0;
  DefaultText(HKEY_CLASSES_ROOT, ".mp3", &result);
  EXPECT_EQ(result, ERROR_FILE_NOT_FOUND);
}

TEST_F(Association, ChoosingKeepsTheRestOfTheUsersList) {
  // The list starts with a comment, another type's default, an earlier choice for the same type
  // and a section unrelated to the call: each has to survive the change.
  ASSERT_TRUE(WriteFileBytes(MimeApps(), "# mine\n[Default Applications]\ntext/plain=gedit.desktop\n"
                                         "audio/mpeg=vlc.desktop;\n\n[Removed Associations]\nx/y=z.desktop;\n"));
  ASSERT_TRUE(SetDefaultApplication(Str("audio/mpeg"), Str("sonvia.Mp3")));
  // The new choice goes in front of vlc.desktop instead of replacing it, and the section that was
  // not there yet is added at the end.
  EXPECT_EQ(ReadFileBytes(MimeApps()), QByteArray("# mine\n[Default Applications]\ntext/plain=gedit.desktop\n"
                                                  "audio/mpeg=sonvia.Mp3.desktop;vlc.desktop;\n\n"
                                                  "[Removed Associations]\nx/y=z.desktop;\n"
                                                  "[Added Associations]\naudio/mpeg=sonvia.Mp3.desktop;\n"));
}

TEST_F(Association, TypeNamesThatAreNoDesktopIdsWriteNoFile) {
  EXPECT_FALSE(SetDefaultApplication(Str("audio/mpeg"), Str("../evil")));
  HKEY type = Create(HKEY_CLASSES_ROOT, "../evil");
  HKEY command = Create(type, "shell\\open\\command");
  // Setting the command reports success although no desktop entry comes of it, so a caller cannot
  // tell from the result that the name was passed over.
  EXPECT_EQ(RegSetValueEx(command, QString(), RegValue::Text(Str("/bin/evil \"%1\""))), ERROR_SUCCESS);
  RegCloseKey(command);
  RegCloseKey(type);
  // Joined to the applications folder, "../evil.desktop" would land one folder up, which is the
  // path looked at here; the next check covers the folder itself.
  EXPECT_FALSE(QFile::exists(m_home.Path() + Str("home/.local/share/evil.desktop")));
  EXPECT_TRUE(QDir(Applications()).isEmpty());
  HKEY unknown = nullptr;
  // A made-up extension has no key at all, unlike .mp3, whose key opens even before it has a
  // default.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, Str(".nosuchext4711"), 0, KEY_READ, &unknown), ERROR_FILE_NOT_FOUND);
}

// The start-up writes its desktop entry every time: the same entry leaves the file as it is
// (the same file, never replaced), another one replaces it.
TEST_F(Association, AnUnchangedDesktopEntryIsNotWrittenAgain) {
  FileTypeEntry entry;
  entry.id = Str("sonvia.Mp3");
  entry.name = Str("Sonvia");
  entry.command = Str("/opt/sonvia/sonviaplayer \"%1\"");
  ASSERT_TRUE(WriteDesktopEntry(entry));
  const QString path = Applications() + Str("sonvia.Mp3.desktop");
  // The inode tells a file put in place of the old one from the old one itself, which comparing
  // contents could not. Zero stands for a file that cannot be found, hence the check on the first
  // reading.
  const auto inode = [&path] {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
  };
  const ino_t first = inode();
  ASSERT_NE(first, ino_t(0));
  EXPECT_TRUE(WriteDesktopEntry(entry));
  EXPECT_EQ(inode(), first);
  entry.name = Str("Sonvia 2");
  EXPECT_TRUE(WriteDesktopEntry(entry));
  EXPECT_NE(inode(), first);
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.readAll().contains("Name=Sonvia 2\n"));
}

// The command is first split into arguments by the Windows rules, then each argument is quoted
// only if it needs it. %1 and %L become %f, %* becomes %F, and a literal percent sign is doubled.
// Escapes add up because the quoted argument is escaped once for Exec and once more as a desktop
// file string: one backslash becomes two and then four, while a dollar sign gets one backslash,
// which becomes two.
TEST(DesktopExec, FollowsTheWindowsSplitAndTheDesktopsQuoting) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"/usr/bin/p\" \"%1\"", "/usr/bin/p %f"},
      {"\"/opt/my player/p\" \"%1\"", "\"/opt/my player/p\" %f"},
      {"/p --title \"50% off\" %*", "/p --title \"50%% off\" %F"},
      {"/p %L", "/p %f"},
      {"\"/p\\q\" %1", "\"/p\\\\\\\\q\" %f"},      // a backslash, quoted and escaped twice
      {"/p a\\\"b", "/p \"a\\\\\"b\""},            // \" is a literal quote
      {"/p $HOME `x`", "/p \"\\\\$HOME\" \"\\\\`x\\\\`\""},
  };
  for (const auto& [command, exec] : cases) EXPECT_EQ(DesktopExecFromCommand(Str(command)), Str(exec)) << command;
}

TEST_F(Association, AssociationChangeRunsTheDesktopToolOnThePrivateFolderOnly) {
  const QString bin = m_home.Path() + Str("bin/");
  const QString log = m_home.Path() + Str("tool.log");
  ASSERT_TRUE(WriteFileBytes(bin + Str("update-desktop-database"),
                             "#!/bin/sh\necho \"$@\" >> '" + QFile::encodeName(log) + "'\n"));
  QFile::setPermissions(bin + Str("update-desktop-database"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  // Put in front, the folder is searched before the system's own, and the rest of PATH stays so
  // that the script's shell and tools are still found.
  qputenv("PATH", QFile::encodeName(bin) + ':' + path);
  WriteMp3Association(Str("/usr/bin/sonviaplayer"));
  SHChangeNotify(SHCNE_CREATE, SHCNF_IDLIST, nullptr, nullptr);  // not an association change
  qputenv("PATH", path);
  // Exactly one line: the association change ran the tool once and SHCNE_CREATE did not. The
  // argument is the user's applications folder without its closing slash, which chopped(1) takes
  // off.
  EXPECT_EQ(ReadFileBytes(log), QFile::encodeName(Applications().chopped(1)) + '\n');
}

}  // namespace
