/*
 * Takes five kinds of writer through the same steps on a disk that can be filled and freed. Each
 * writes an old generation, fails to replace it while the disk is full, and succeeds once room is
 * back. The failure must be reported, the old bytes must survive and the folder must hold the same
 * files as before. The writers are closures behind one signature, so a new kind of file needs only
 * a new row in the table.
 */
#include "common/FullDisk.h"
#include "common/TestPrivileges.h"
#include "common/TestEnv.h"
#include "platform/os/FileAssociation.h"
#include "platform/os/ProfileFile.h"
#include "platform/os/RegistryHive.h"
#include "platform/os/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString Str(const char* utf8) { return QString::fromUtf8(utf8); }

// What a writer leaves in its folder: the file itself and nothing else.
QStringList Entries(const QString& folder) {
  // Hidden files are listed too, so a leftover temporary file with a dot name would show. Sorting
  // by name makes two listings comparable.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

struct Writer {
  const char* name;
  QString file;  // relative to the full disk
  // Writes one generation of the file (0 the old one, 1 the new one). Both are small: they go
  // to the disk only when the write buffer is flushed.
  std::function<bool(const QString& path, int generation)> write;
};

TEST(FullDisk, EveryReplacedFileKeepsItsOldContentAndReportsTheFailure) {
  RUN_TEST_AS(TestPrivilege::Root);
  FullDisk disk;
  SKIP_WITHOUT_FULL_DISK(disk);
  ScopedTestHome home;
  // Must be set before the last two writers run: they ignore the path they are given and find
  // their folder through these variables. The names are appended directly, so disk.Path() has to
  // end in a slash.
  qputenv("XDG_DATA_HOME", QFile::encodeName(disk.Path() + Str("share")));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.Path() + Str("config")));

  const Writer writers[] = {
      {"a whole file", Str("plain.bin"),
       [&](const QString& path, int generation) {
         return os::WriteFileAtomically(path, generation == 0 ? QByteArray("old content") : QByteArray("new content"));
       }},
      {"Info.ini", Str("Info.ini"),
       [&](const QString& path, int generation) {
         return os::WritePrivateProfileString(Str("info"), Str("version"), generation == 0 ? Str("1.0") : Str("2.0"), path);
       }},
      {"a registry hive", Str("registry/HKEY_CURRENT_USER.json"),
       [&](const QString& path, int generation) {
         // The first generation creates the folder while there is still room, so on the full disk
         // only the file itself is left to write.
         QDir().mkpath(QFileInfo(path).absolutePath());
         return os::RegistryHive(path).Modify([&](os::RegistryNode& tree) {
           os::RegistryValue value;
           value.type = 1;
           value.text = generation == 0 ? Str("old") : Str("new");
           tree.Make({Str("Software"), Str("App")}).values[Str("v")] = value;
           return true;
         });
       }},
      {"a desktop entry", Str("share/applications/sonvia.Mp3.desktop"),
       [&](const QString&, int generation) {
         os::FileTypeEntry entry;
         entry.id = Str("sonvia.Mp3");
         entry.name = generation == 0 ? Str("old") : Str("new");
         entry.command = Str("/opt/sonvia/sonviaplayer \"%1\"");
         entry.mimeTypes = {Str("audio/mpeg")};
         return os::WriteDesktopEntry(entry);
       }},
      {"the desktop's default applications", Str("config/mimeapps.list"),
       [&](const QString&, int generation) {
         return os::SetDefaultApplication(Str("audio/mpeg"), generation == 0 ? Str("sonvia.Mp3") : Str("sonvia.Other"));
       }},
  };
  for (const Writer& writer : writers) {
    const QString path = disk.Path() + writer.file;
    ASSERT_TRUE(writer.write(path, 0)) << writer.name;
    const QByteArray old = ReadFileBytes(path);
    // With empty old content the comparison after the failed write would prove nothing.
    ASSERT_FALSE(old.isEmpty()) << writer.name;
    const QStringList before = Entries(QFileInfo(path).absolutePath());

    ASSERT_TRUE(disk.Fill()) << writer.name;
    EXPECT_FALSE(writer.write(path, 1)) << writer.name;
    EXPECT_EQ(ReadFileBytes(path), old) << writer.name;
    EXPECT_EQ(Entries(QFileInfo(path).absolutePath()), before) << writer.name << ": no temporary file stays";

    // With room again the same write goes through.
    disk.Free();
    // This write also shows that the disk has room again, which the next writer needs for its
    // generation 0.
    EXPECT_TRUE(writer.write(path, 1)) << writer.name;
    EXPECT_NE(ReadFileBytes(path), old) << writer.name;
  }
}

}  // namespace
