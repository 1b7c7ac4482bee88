/*
 * Checks reading and writing of ini files through functions that follow the Windows profile calls,
 * in their wide and ANSI forms. The reading tests fix the matching of names, the defaults, and how
 * a result is cut to the buffer size. The writing tests compare the bytes of the whole file, so
 * that comments, spelling, line ends and encoding around the edit are covered too. Writes that
 * must be refused are checked to leave the file as it was.
 */
#include "platform/os/ProfileFile.h"

#include "common/TestEnv.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString Str(const char* utf8) { return QString::fromUtf8(utf8); }

// Gives each test its own temporary folder, which is deleted with the fixture.
class ProfileFile : public ::testing::Test {
 protected:
  // Each call overwrites the same Info.ini, so a path returned earlier then shows the new content.
  // A failed write is reported with EXPECT, as ASSERT cannot be used in a function that returns a
  // value.
  QString Ini(const QByteArray& bytes) {
    const QString path = m_dir.filePath(QStringLiteral("Info.ini"));
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  }
  QString Missing() const { return m_dir.filePath(QStringLiteral("missing.ini")); }
  QTemporaryDir m_dir;
};

// One read and its result. The size counts the terminator, as in Windows: size 4 cuts "abcdef" to
// "abc", and size 20 leaves 19 characters of a longer version text.
struct ReadCase {
  const char* file;
  const char* section;
  const char* key;
  const char* defaultValue;
  std::uint32_t size;
  const char* expected;
};

TEST_F(ProfileFile, ReadsByTheWindowsRules) {
  const ReadCase cases[] = {
      {"[info]\r\nversion=2.5\r\n", "info", "version", "1.0", 20, "2.5"},
      {"[INFO]\nVersion=2.5", "info", "VERSION", "1.0", 20, "2.5"},                // names ignore case
      {"  [ info ]  \n  version  =  2.5  \n", "info", "version", "", 20, "2.5"},     // and blanks
      {"[s]\nk=\"a b\"\n", "s", "k", "", 20, "a b"},                                // one pair of quotes goes
      {"[s]\nk='x'\n", "s", "k", "", 20, "x"},
      {"[s]\nk=\"a'\n", "s", "k", "", 20, "\"a'"},                                  // unmatched stays
      {"[s]\nk=\"\n", "s", "k", "", 20, "\""},
      {"[s]\nk=a=b\n", "s", "k", "", 20, "a=b"},                                    // first '=' splits
      {"[info]\nversion=1234567890123456789012345\n", "info", "version", "", 20, "1234567890123456789"},
      {"[info]\nversion=1.0\n", "info", "skin", "d  ", 20, "d"},                    // default loses trailing blanks
      {"[info]\nversion=1.0\n", "info", "skin", "abcdef", 4, "abc"},                // and is cut too
      {"[info]\nversion=1.0\n", "nosuch", "version", "def", 20, "def"},
      {"[s]\nk=1\nk=2\n[s]\nk=3\n", "s", "k", "", 20, "1"},                         // first one wins
      {"[s]\nflag\n", "s", "flag", "def", 20, ""},                                  // a key without '='
      {"[s]\nk=\n", "s", "k", "def", 20, ""},                                       // an empty value is a value
      {"[s]\n;k=1\n", "s", "k", "def", 20, "def"},                                  // a comment is not
      {"k=1\n[s]\n", "s", "k", "def", 20, "def"},                                   // nor a key before any section
      {"[s]\nk=1\n", "s", "k", "def", 0, ""},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.file);
    // Starting from other text proves that the cases expecting an empty result do write it.
    QString out = QStringLiteral("garbage");
    const std::uint32_t n = os::GetPrivateProfileString(Str(c.section), Str(c.key), Str(c.defaultValue), out,
                                                        c.size, Ini(c.file));
    EXPECT_EQ(out, Str(c.expected));
    // The return value is the length after the cut, without the terminator.
    EXPECT_EQ(n, std::uint32_t(out.size()));
  }
}

TEST_F(ProfileFile, MissingFileGivesTheDefault) {
  QString out;
  // The return value 3 is the length of the default "1.0", and reading must not create the file.
  EXPECT_EQ(os::GetPrivateProfileString(Str("info"), Str("version"), Str("1.0"), out, 20, Missing()), 3u);
  EXPECT_EQ(out, Str("1.0"));
  EXPECT_EQ(os::GetPrivateProfileInt(Str("info"), Str("skin"), 7, Missing()), 7u);
  EXPECT_FALSE(QFile::exists(Missing()));
}

TEST_F(ProfileFile, ListsNamesAsAWindowsBufferDoes) {
  const QString path = Ini("[a]\nx=1\ny=2\n[b]\n[A]\nz=3\n");
  QString out;
  // A null section asks for the section names, each ended by a zero character: "a", 0, "b", 0
  // makes 4. [A] differs from [a] only in case and is not listed again.
  EXPECT_EQ(os::GetPrivateProfileString(nullptr, nullptr, QString(), out, 100, path), 4u);
  EXPECT_EQ(out, QStringView(u"a\0b\0", 4).toString());
  // Only the first section that matches is read, so z from the later [A] is missing. The expected
  // texts are built with an explicit length because they contain zero characters.
  EXPECT_EQ(os::GetPrivateProfileString(Str("A"), nullptr, QString(), out, 100, path), 4u);
  EXPECT_EQ(out, QStringView(u"x\0y\0", 4).toString());
  // Four characters and the final terminator do not fit in four: cut to size - 2.
  EXPECT_EQ(os::GetPrivateProfileString(Str("a"), nullptr, QString(), out, 4, path), 2u);
  EXPECT_EQ(out, QStringView(u"x\0", 2).toString());
  // Size 5 is just enough for the four characters and the final terminator.
  EXPECT_EQ(os::GetPrivateProfileString(Str("a"), nullptr, QString(), out, 5, path), 4u);
}

TEST_F(ProfileFile, ReadsIntegersAsWindowsDoes) {
  // Digits are read up to the first other character, so " 12abc" gives 12 and "abc" gives 0. The
  // default 99 is used only for an empty value or a missing key. -5 comes back as its unsigned
  // 32-bit pattern, and one pair of quotes is taken off first.
  const QString path = Ini("[s]\na=12\nb= 12abc\nc=abc\nd=\ne=-5\nf=0x1F\ng=+7\nh=\"42\"\n");
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"a", 12}, {"b", 12}, {"c", 0}, {"d", 99}, {"e", std::uint32_t(-5)},
      {"f", 31}, {"g", 7},  {"h", 42}, {"missing", 99},
  };
  for (const auto& [key, expected] : cases) EXPECT_EQ(os::GetPrivateProfileInt(Str("s"), Str(key), 99, path), expected) << key;
}

TEST_F(ProfileFile, WritesInPlaceAndKeepsTheRest) {
  const QString path = Ini("; top\r\n[Info]\r\nversion=1.0\r\nSkin=0\r\n\r\n[other]\r\nx=1\r\n");
  // Finds [Info] and Skin without regard to case and keeps the file's spelling of both.
  ASSERT_TRUE(os::WritePrivateProfileString(Str("info"), Str("skin"), Str("2"), path));
  // A new key goes in after the section's last key, before the blank line, and a new section goes
  // to the end of the file.
  ASSERT_TRUE(os::WritePrivateProfileString(Str("info"), Str("UdpUrl"), Str("http://h/metadata/enter.do"), path));
  ASSERT_TRUE(os::WritePrivateProfileString(Str("new"), Str("k"), Str("v"), path));
  EXPECT_EQ(ReadFileBytes(path), QByteArray("; top\r\n[Info]\r\nversion=1.0\r\nSkin=2\r\nUdpUrl=http://h/metadata/enter.do\r\n"
                                            "\r\n[other]\r\nx=1\r\n[new]\r\nk=v\r\n"));
  // A null value deletes the key; a null key, as in the next call, deletes the whole section.
  ASSERT_TRUE(os::WritePrivateProfileString(Str("info"), Str("version"), nullptr, path));
  ASSERT_TRUE(os::WritePrivateProfileString(Str("other"), nullptr, nullptr, path));
  EXPECT_EQ(ReadFileBytes(path), QByteArray("; top\r\n[Info]\r\nSkin=2\r\nUdpUrl=http://h/metadata/enter.do\r\n"
                                            "\r\n[new]\r\nk=v\r\n"));
}

TEST_F(ProfileFile, CreatesTheFileAndSection) {
  ASSERT_TRUE(os::WritePrivateProfileString(Str("info"), Str("skin"), Str("1"), Missing()));
  // A new file gets Windows line ends.
  EXPECT_EQ(ReadFileBytes(Missing()), QByteArray("[info]\r\nskin=1\r\n"));
  EXPECT_EQ(os::GetPrivateProfileInt(Str("info"), Str("skin"), 0, Missing()), 1u);
}

TEST_F(ProfileFile, DeletingFromAMissingFileCreatesNothing) {
  // Deleting what is not there counts as success.
  EXPECT_TRUE(os::WritePrivateProfileString(Str("info"), Str("skin"), nullptr, Missing()));
  EXPECT_TRUE(os::WritePrivateProfileString(Str("info"), nullptr, nullptr, Missing()));
  EXPECT_FALSE(QFile::exists(Missing()));
}

TEST_F(ProfileFile, RefusesWhatWouldBreakTheFilesLines) {
  const QByteArray before("[info]\r\nskin=0\r\n");
  const QString path = Ini(before);
  // Written as it stands, this value would add a section of its own. The calls below try a key
  // with '=', a key that looks like a section header, a ']' in the section name and an empty key
  // with a value.
  EXPECT_FALSE(os::WritePrivateProfileString(Str("info"), Str("skin"), Str("1\r\n[evil]\r\nx=1"), path));
  EXPECT_FALSE(os::WritePrivateProfileString(Str("info"), Str("a=b"), Str("1"), path));
  EXPECT_FALSE(os::WritePrivateProfileString(Str("info"), Str("[x]"), Str("1"), path));
  EXPECT_FALSE(os::WritePrivateProfileString(Str("in]fo"), Str("k"), Str("1"), path));
  EXPECT_FALSE(os::WritePrivateProfileString(Str("info"), QString(), Str("1"), path));
  EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(ProfileFile, FailsWhenTheFolderIsMissing) {
  // Only the file is created on demand, not the folders above it.
  EXPECT_FALSE(os::WritePrivateProfileString(Str("info"), Str("skin"), Str("1"),
                                             m_dir.filePath(QStringLiteral("no/such/Info.ini"))));
}

TEST_F(ProfileFile, KeepsTheFilesEncoding) {
  // ANSI: code page 936 bytes in and out.
  const QString ansi = Ini(text::ToAnsi(Str("[信息]\r\n名称=旧\r\n")));
  ASSERT_TRUE(os::WritePrivateProfileString(Str("信息"), Str("名称"), Str("新的值"), ansi));
  EXPECT_EQ(ReadFileBytes(ansi), text::ToAnsi(Str("[信息]\r\n名称=新的值\r\n")));
  // UTF-16LE with its mark stays UTF-16LE.
  const QString wide = m_dir.filePath(QStringLiteral("wide.ini"));
  // The two bytes FF FE are the byte order mark. It has to be there again after the write, or the
  // file would no longer be recognised as UTF-16LE.
  ASSERT_TRUE(WriteFileBytes(wide, "\xFF\xFE" + text::ToUtf16LE(Str("[s]\r\nk=值\r\n"))));
  ASSERT_TRUE(os::WritePrivateProfileString(Str("s"), Str("k"), Str("😀"), wide));
  EXPECT_EQ(ReadFileBytes(wide), "\xFF\xFE" + text::ToUtf16LE(Str("[s]\r\nk=😀\r\n")));
  QString out;
  // The emoji takes two UTF-16 units and fits in size 20. Size 2 leaves one unit beside the
  // terminator, so the read below returns nothing instead of half a character.
  os::GetPrivateProfileString(Str("s"), Str("k"), QString(), out, 20, wide);
  EXPECT_EQ(out, Str("😀"));
  // A cut never leaves half a surrogate pair behind.
  EXPECT_EQ(os::GetPrivateProfileString(Str("s"), Str("k"), QString(), out, 2, wide), 0u);
}

TEST_F(ProfileFile, DoesNotRewriteAFileItCannotReadBack) {
  // 81 starts a character that the line end cannot complete, and FF starts none. Even an edit of k
  // alone would have to write the name line back, and its bytes would not survive the decoding.
  const QByteArray broken("[s]\r\nk=\x81\r\nname=\xFF\xFF\r\n");  // not GB18030
  const QString path = Ini(broken);
  EXPECT_FALSE(os::WritePrivateProfileString(Str("s"), Str("k"), Str("1"), path));
  EXPECT_EQ(ReadFileBytes(path), broken);
}

TEST_F(ProfileFile, AnsiFormsReadWriteAndCutBetweenCharacters) {
  const QString path = m_dir.filePath(QStringLiteral("a.ini"));
  const QByteArray file = QFile::encodeName(path);
  const QByteArray value = text::ToAnsi(Str("中文字"));  // two bytes each
  ASSERT_TRUE(os::WritePrivateProfileStringA("info", "version", value.constData(), file.constData()));
  char buffer[20];
  // Sizes and results count bytes in the ANSI forms: three characters make 6.
  EXPECT_EQ(os::GetPrivateProfileStringA("info", "version", "1.0.0", buffer, sizeof buffer, file.constData()), 6u);
  EXPECT_EQ(QByteArray(buffer), value);
  // Size 4 leaves three bytes for text, which is one character and a half. The cut falls back to
  // the end of the first character, at 2.
  EXPECT_EQ(os::GetPrivateProfileStringA("info", "version", "1.0.0", buffer, 4, file.constData()), 2u);
  EXPECT_EQ(QByteArray(buffer), text::ToAnsi(Str("中")));
  EXPECT_EQ(os::GetPrivateProfileStringA("info", "nosuch", nullptr, buffer, sizeof buffer, file.constData()), 0u);
  // A null key lists the key names: "version" and its zero byte make 8. The comparison below
  // covers 9 bytes to include the final terminator.
  EXPECT_EQ(os::GetPrivateProfileStringA("info", nullptr, nullptr, buffer, sizeof buffer, file.constData()), 8u);
  EXPECT_EQ(QByteArray(buffer, 9), QByteArray("version\0", 9));
  EXPECT_EQ(os::GetPrivateProfileIntA("info", "nosuch", -1, file.constData()), std::uint32_t(-1));
  // With a null key the whole section goes, so the read after it returns the default "1.0.0", 5
  // bytes long.
  ASSERT_TRUE(os::WritePrivateProfileStringA("info", nullptr, nullptr, file.constData()));
  EXPECT_EQ(os::GetPrivateProfileStringA("info", "version", "1.0.0", buffer, sizeof buffer, file.constData()), 5u);
}

}  // namespace
