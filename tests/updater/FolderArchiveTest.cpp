/*
 * Builds folder archives, both with the real packer and byte by byte, and checks what unpacking
 * leaves on disk. Records chains calls that append tagged records, and the fixture's Unpack writes
 * the bytes to a.pack and unpacks that into top/target under a scoped home folder. A result of 1
 * stands for success, 0 for a target that cannot be made, and kRefused for a malformed archive.
 * The folder "top" has to exist before a successful unpack, so tests make it first or leave it out
 * on purpose. The refusal tests also look at the folders afterwards, because a refused archive
 * must leave no trace.
 */
#include "common/TestEnv.h"
#include "platform/text/AnsiText.h"
#include "updater/FolderArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Archive records by hand, to build what the packer never writes.
struct Records {
  // The archive so far. The methods append here and return the same object, so a chain on a
  // temporary is copied out, as a Records or through this field, before the temporary dies.
  QByteArray bytes;
  Records& Int(qint32 value) {
    // The lowest byte goes first, whatever the host's byte order: 260 becomes 04 01 00 00, and -1
    // becomes four FF bytes. Lengths are signed, which is why the negative cases below can be
    // written at all.
    for (int shift = 0; shift < 32; shift += 8) bytes.append(static_cast<char>((value >> shift) & 0xFF));
    return *this;
  }
  Records& Enter(const QByteArray& name) {
    // Tag 0 opens a folder, followed by the name's length and the name. The tag is appended as a
    // char because a QByteArray made from the literal "\0" would be empty.
    bytes.append('\0');
    return Int(static_cast<qint32>(name.size())).Raw(name);
  }
  Records& File(const QByteArray& name, const QByteArray& data) {
    // Tag 1 is a file: name length, name, data size, data. File("x", "1") gives 1 + 4 + 1 + 4 + 1
    // = 11 bytes.
    bytes.append('\1');
    return Int(static_cast<qint32>(name.size())).Raw(name).Int(static_cast<qint32>(data.size())).Raw(data);
  }
  // Tag 2 closes the folder opened last and has no name. With no folder open it closes the target
  // itself.
  Records& Leave() { return Raw(QByteArray(1, '\2')); }
  // Appends bytes without a length in front, which lets a case claim one size and deliver another.
  Records& Raw(const QByteArray& raw) {
    bytes.append(raw);
    return *this;
  }
};

class FolderArchiveTest : public ::testing::Test {
 protected:
  QString Path(const QString& relative) const { return m_home.Path() + relative; }
  // Does not make "top", so the caller decides whether the target's parent exists.
  int Unpack(const QByteArray& archive) {
    WriteFileBytes(Path(QStringLiteral("a.pack")), archive);
    return CFolderArchive::Unpack(Path(QStringLiteral("a.pack")), Path(QStringLiteral("top/target")));
  }

  ScopedTestHome m_home;
};

}  // namespace

TEST_F(FolderArchiveTest, PackedFolderUnpacksAsItWas) {
  const QByteArray big(120001, 'z');  // more than two copy blocks
  WriteFileBytes(Path(QStringLiteral(u"src/歌词/a.lrc")), "[00:01]x");
  WriteFileBytes(Path(QStringLiteral("src/skin/deep/big.bin")), big);
  WriteFileBytes(Path(QStringLiteral("src/empty.txt")), QByteArray());
  WriteFileBytes(Path(QStringLiteral("src/run")), "#!/bin/sh\necho hi\n");
  // An empty folder has no file to imply it, so it survives only if the packer writes a record for
  // the folder itself.
  QDir().mkpath(Path(QStringLiteral("src/nothing")));
  QByteArray archive;
  ASSERT_TRUE(CFolderArchive::Pack(Path(QStringLiteral("src")), archive));
  ASSERT_TRUE(archive.endsWith('\2'));  // the record that closes the top folder comes last
  QDir().mkpath(Path(QStringLiteral("top")));

  ASSERT_EQ(Unpack(archive), 1);
  EXPECT_EQ(ReadFileBytes(Path(QStringLiteral(u"top/target/歌词/a.lrc"))), QByteArray("[00:01]x"));
  EXPECT_EQ(ReadFileBytes(Path(QStringLiteral("top/target/skin/deep/big.bin"))), big);
  EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("top/target/empty.txt"))));
  EXPECT_TRUE(QFileInfo(Path(QStringLiteral("top/target/nothing"))).isDir());
  // The record layout has no field for a file mode, so the executable bit must come from Unpack's
  // own decision. This file starts with "#!", while the empty one below must stay without the bit.
  EXPECT_TRUE(QFileInfo(Path(QStringLiteral("top/target/run"))).isExecutable());
  EXPECT_FALSE(QFileInfo(Path(QStringLiteral("top/target/empty.txt"))).isExecutable());
  // Names are ANSI bytes in the archive.
  EXPECT_TRUE(archive.contains(text::ToAnsi(u"歌词")));
}

TEST_F(FolderArchiveTest, EmptyArchiveMakesOnlyTheTarget) {
  QDir().mkpath(Path(QStringLiteral("top")));
  // Zero bytes hold no closing record either, so an archive may end without one.
  ASSERT_EQ(Unpack(QByteArray()), 1);
  EXPECT_TRUE(QDir(Path(QStringLiteral("top/target"))).isEmpty());
}

TEST_F(FolderArchiveTest, TargetIsMadeOneLevelOnly) {
  EXPECT_EQ(Unpack(QByteArray()), 0);  // "top" is missing
}

// Each archive has one defect, and each must give kRefused rather than a partial result. In "two
// closing records" the first Leave matches Enter("a"), the second closes the target, and the third
// has nothing left to close.
TEST_F(FolderArchiveTest, RecordsThatLeaveTheTargetOrBreakOffAreRefused) {
  const struct {
    const char* name;
    QByteArray archive;
  } cases[] = {
      {"file after the target's closing record", Records().Leave().File("x", "1").bytes},
      {"folder after the target's closing record", Records().Leave().Enter("up").bytes},
      {"two closing records", Records().Enter("a").Leave().Leave().Leave().bytes},
      {"'..' file name", Records().File("..\\x", "1").bytes},
      {"'..' folder name", Records().Enter("a/../..").bytes},
      {"absolute name", Records().File("/tmp/x", "1").bytes},
      {"drive letter", Records().File("c:x", "1").bytes},
      {"unknown tag", Records().Raw("\3").bytes},
      {"name longer than 259 bytes", Records().File(QByteArray(260, 'n'), "1").bytes},
      {"negative name length", Records().Raw("\1").Int(-1).bytes},
      {"name cut short", Records().Raw("\1").Int(5).Raw("ab").bytes},
      {"data larger than the archive", Records().Raw("\1").Int(1).Raw("d").Int(1000).Raw("short").bytes},
      {"negative data size", Records().Raw("\1").Int(1).Raw("d").Int(-4).bytes},
  };
  for (const auto& c : cases) {
    // Starts each case from an empty "top", so that a file left by one case cannot show up in the
    // checks of the next.
    QDir(Path(QStringLiteral("top"))).removeRecursively();
    QDir().mkpath(Path(QStringLiteral("top")));
    EXPECT_EQ(Unpack(c.archive), CFolderArchive::kRefused) << c.name;
    // Where "x" would land if a record were applied in the target's parent, or if the backslash in
    // "..\x" were taken as a separator.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("top/x")))) << c.name;
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("top/up")))) << c.name;
    // The last two cases name their file "d". It must not appear, not even with the 5 bytes
    // present of the 1000 that were announced.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("top/target/d")))) << c.name;
  }
}

TEST_F(FolderArchiveTest, AnArchiveWhoseLastRecordIsBadWritesNothing) {
  // Valid by itself: it would replace f, then make a/g and return to the target. The refusals
  // below therefore come from the record appended to a copy of it.
  const Records good = Records().File("f", "new").Enter("a").File("g", "1").Leave();
  const struct {
    const char* name;
    QByteArray archive;
  } cases[] = {
      {"unknown tag", Records(good).Raw("\3").bytes},
      {"file cut short", Records(good).Raw("\1").Int(1).Raw("h").Int(10).Raw("abc").bytes},
      {"'..' name", Records(good).File("..\\x", "1").bytes},
      {"record after the target's closing one", Records(good).Leave().File("x", "1").bytes},
  };
  for (const auto& c : cases) {
    QDir(Path(QStringLiteral("top"))).removeRecursively();
    // A target that holds an old file, and one that does not exist yet.
    ASSERT_TRUE(WriteFileBytes(Path(QStringLiteral("top/target/f")), "old"));
    // The bad record comes after f and a/g, so a reader that wrote while it read would already
    // have changed the folder by the time it met the defect.
    EXPECT_EQ(Unpack(c.archive), CFolderArchive::kRefused) << c.name;
    // Hidden entries are listed too, so a leftover temporary file would fail this as well as a new
    // folder "a".
    EXPECT_EQ(QDir(Path(QStringLiteral("top/target"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList {QStringLiteral("f")})
        << c.name;
    EXPECT_EQ(ReadFileBytes(Path(QStringLiteral("top/target/f"))), QByteArray("old")) << c.name;

    // Only the target goes and "top" stays, so the target could be made now. The refusal has to
    // come before that happens.
    QDir(Path(QStringLiteral("top/target"))).removeRecursively();
    EXPECT_EQ(Unpack(c.archive), CFolderArchive::kRefused) << c.name;
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("top/target")))) << c.name;
  }
}

TEST_F(FolderArchiveTest, TheClosingRecordOfTheTargetMayEndTheArchive) {
  QDir().mkpath(Path(QStringLiteral("top")));
  // The first Leave returns from "a" to the target, which puts g beside "a" and not inside it. The
  // second closes the target, and that is accepted because no record follows.
  ASSERT_EQ(Unpack(Records().Enter("a").File("f", "1").Leave().File("g", "2").Leave().bytes), 1);
  EXPECT_EQ(ReadFileBytes(Path(QStringLiteral("top/target/a/f"))), QByteArray("1"));
  EXPECT_EQ(ReadFileBytes(Path(QStringLiteral("top/target/g"))), QByteArray("2"));
}
