#include "media/AudioTag.h"

#include "media/AsfHeader.h"
#include "media/FileTagInfo.h"
#include "media/TagFunctions.h"

#include "AudioFixtures.h"
#include "common/TestEnv.h"
#include "core/Trace.h"
#include "platform/text/AnsiText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <taglib/apetag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

class AudioTagTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(MakeAudioFile(MonoMp3(), 1));
    ASSERT_TRUE(MakeAudioFile(s_dir->filePath(QStringLiteral("wma-source.wma")), 2,
                              {QStringLiteral("-metadata"), QStringLiteral("title=夜曲 "),
                               QStringLiteral("-metadata"), QStringLiteral("artist=周某")}));
  }
  static void TearDownTestSuite() { s_dir.reset(); }

  static QString MonoMp3() { return s_dir->filePath(QStringLiteral("mono.mp3")); }
  static QString WmaFile() { return s_dir->filePath(QStringLiteral("wma-source.wma")); }

  // A copy of the untagged MP3 to put tags on.
  QString FreshMp3(const QString& name) {
    const QString path = s_dir->filePath(name);
    EXPECT_TRUE(CopyFile(MonoMp3(), path));
    return path;
  }

  static std::unique_ptr<QTemporaryDir> s_dir;
};
std::unique_ptr<QTemporaryDir> AudioTagTest::s_dir;

// Writes an ID3v2.3 title frame in the given TagLib encoding (UTF-8 only exists in ID3v2.4).
void WriteId3v2Title(const QString& path, const TagLib::String& title, TagLib::String::Type encoding) {
  TagLib::MPEG::File file(QFile::encodeName(path).constData());
  auto* frame = new TagLib::ID3v2::TextIdentificationFrame("TIT2", encoding);
  frame->setText(title);
  file.ID3v2Tag(true)->addFrame(frame);
  const auto version = encoding == TagLib::String::UTF8 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3;
  ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::MPEG::File::StripOthers, version));
}
void WriteId3v2Title(const QString& path, const QString& title, TagLib::String::Type encoding) {
  WriteId3v2Title(path, TagLib::String(title.toUtf8().constData(), TagLib::String::UTF8), encoding);
}

void WriteApeTitle(const QString& path, const QString& title) {
  TagLib::MPEG::File file(QFile::encodeName(path).constData());
  file.APETag(true)->setTitle(TagLib::String(title.toUtf8().constData(), TagLib::String::UTF8));
  ASSERT_TRUE(file.save(TagLib::MPEG::File::APE, TagLib::MPEG::File::StripOthers));
}

TEST_F(AudioTagTest, Id3v1TitleInAnsiBytesReadsAsChinese) {
  const QString path = FreshMp3(QStringLiteral("id3v1.mp3"));
  const QString title = QStringLiteral("月亮代表我的心");
  QByteArray bytes = ReadFileBytes(path);
  bytes += Id3v1Block(text::ToAnsi(title), text::ToAnsi(QStringLiteral("歌手")), "Album One", "1999");
  ASSERT_TRUE(WriteFileBytes(path, bytes));

  CAudioTag tag;
  tag.Open(path);
  EXPECT_EQ(tag.GetTitle(), title);
  EXPECT_EQ(tag.GetArtist(), QStringLiteral("歌手"));
  EXPECT_EQ(tag.GetAlbum(), QStringLiteral("Album One"));
  EXPECT_EQ(tag.GetReleasetime(), 1999);
}

TEST_F(AudioTagTest, Id3v2Utf16TitleReadsUnchanged) {
  const QString path = FreshMp3(QStringLiteral("id3v2.mp3"));
  const QString title = QStringLiteral("千里之外 Ω");
  WriteId3v2Title(path, title, TagLib::String::UTF16);
  CAudioTag tag;
  tag.Open(path);
  EXPECT_EQ(tag.GetTitle(), title);
}

// Only text the file keeps as Latin-1 is taken as ANSI bytes; Latin-1-range text the file keeps
// as Unicode is taken as it is ("Déjà vu" in UTF-8 came out garbled).
TEST_F(AudioTagTest, OnlyLatin1StoredTextIsTakenAsAnsiBytes) {
  const QString latin = QStringLiteral("Déjà vu (Ünïcödé)");
  const QByteArray gbk = text::ToAnsi(QStringLiteral("月亮代表我的心"));
  const TagLib::String gbkAsLatin1(std::string(gbk.constData(), static_cast<size_t>(gbk.size())), TagLib::String::Latin1);
  const struct {
    const char* what;
    std::function<void(const QString&)> write;
    QString title;
  } cases[] = {
      {"ID3v2.4 UTF-8", [&](const QString& p) { WriteId3v2Title(p, latin, TagLib::String::UTF8); }, latin},
      {"ID3v2.3 UTF-16", [&](const QString& p) { WriteId3v2Title(p, latin, TagLib::String::UTF16); }, latin},
      {"APE", [&](const QString& p) { WriteApeTitle(p, latin); }, latin},
      {"ID3v2.3 Latin-1 with GBK bytes", [&](const QString& p) { WriteId3v2Title(p, gbkAsLatin1, TagLib::String::Latin1); },
       QStringLiteral("月亮代表我的心")},
      {"ID3v1 with GBK bytes", [&](const QString& p) {
         ASSERT_TRUE(WriteFileBytes(p, ReadFileBytes(p) + Id3v1Block(gbk, "", "", "")));
       }, QStringLiteral("月亮代表我的心")},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QString path = FreshMp3(QStringLiteral("storage%1.mp3").arg(n++));
    c.write(path);
    CAudioTag tag;
    tag.Open(path);
    EXPECT_EQ(tag.GetTitle(), c.title) << c.what;
  }
}

TEST_F(AudioTagTest, AsciiTitleLosesTrailingBlanks) {
  const QString path = FreshMp3(QStringLiteral("blanks.mp3"));
  WriteId3v2Title(path, QStringLiteral("  Blue Moon   "), TagLib::String::Latin1);
  CAudioTag tag;
  tag.Open(path);
  EXPECT_EQ(tag.GetTitle(), QStringLiteral("Blue Moon"));
}

TEST_F(AudioTagTest, UntaggedFileHasEmptyTagsAndRealProperties) {
  CAudioTag tag;
  tag.Open(MonoMp3());
  EXPECT_TRUE(tag.GetTitle().isEmpty());
  EXPECT_TRUE(tag.GetArtist().isEmpty());
  EXPECT_TRUE(tag.GetAlbum().isEmpty());
  EXPECT_TRUE(tag.GetContentType().isEmpty());
  EXPECT_EQ(tag.GetReleasetime(), 0);
  EXPECT_EQ(tag.GetTrack(), 0);
  EXPECT_EQ(tag.GetFrequency(), 44100);
  EXPECT_EQ(tag.GetChannels(), 1);
  EXPECT_EQ(tag.GetTotalTime(), 2);
  EXPECT_NEAR(tag.GetBitrate(), 128, 8);
}

TEST_F(AudioTagTest, WmaTagsAndProperties) {
  CAudioTag tag;
  tag.Open(WmaFile());
  EXPECT_EQ(tag.GetTitle(), QStringLiteral("夜曲"));
  EXPECT_EQ(tag.GetArtist(), QStringLiteral("周某"));
  EXPECT_EQ(tag.GetFrequency(), 44100);
  EXPECT_EQ(tag.GetChannels(), 2);
  EXPECT_EQ(tag.GetTotalTime(), 2);
  EXPECT_GT(tag.GetBitrate(), 0);
}

// The WMA of the suite with its file properties' play duration and preroll (in 100 ns and in
// ms) replaced.
QByteArray WmaWithDuration(const QString& wma, quint64 duration, quint64 preroll);

// A song shorter than a second lasts 1 s, not an unknown 0. A length TagLib makes negative (an ASF
// play duration shorter than its preroll, or one beyond an int of milliseconds, which showed as
// -2147483 s) is unknown: 0, never below.
TEST_F(AudioTagTest, ASubSecondSongLastsOneSecondAndNoLengthIsNegative) {
  const QString shortMp3 = s_dir->filePath(QStringLiteral("short.mp3"));
  const QString shortWma = s_dir->filePath(QStringLiteral("short.wma"));
  ASSERT_TRUE(MakeAudioFile(shortMp3, 1, {QStringLiteral("-t"), QStringLiteral("0.5")}));
  ASSERT_TRUE(MakeAudioFile(shortWma, 1, {QStringLiteral("-t"), QStringLiteral("0.5")}));
  const QString endless = s_dir->filePath(QStringLiteral("endless.wma"));
  const QString prerolled = s_dir->filePath(QStringLiteral("prerolled.wma"));
  ASSERT_TRUE(WriteFileBytes(endless, WmaWithDuration(WmaFile(), 0x7FFFFFFFFFFFFFFFull, 0)));
  ASSERT_TRUE(WriteFileBytes(prerolled, WmaWithDuration(WmaFile(), 10000000, 3000)));
  const struct {
    QString path;
    int seconds;
  } cases[] = {{shortMp3, 1}, {shortWma, 1}, {endless, 0}, {prerolled, 0}, {WmaFile(), 2}};
  for (const auto& c : cases) {
    CAudioTag tag;
    ASSERT_TRUE(tag.Open(c.path)) << qPrintable(c.path);
    EXPECT_GT(tag.GetFrequency(), 0) << qPrintable(c.path);  // read, not refused
    EXPECT_EQ(tag.GetTotalTime(), c.seconds) << qPrintable(c.path);
    FileTagInfo tags;
    ASSERT_EQ(TagReadFile(c.path, tags), 1);
    EXPECT_EQ(tags.Length, c.seconds) << qPrintable(c.path);
  }
}

TEST_F(AudioTagTest, UnopenedOrClosedAnswersNothingWithoutTrace) {
  ScopedTestHome home;
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(s_dir->path()));
  ASSERT_TRUE(CopyFile(MonoMp3(), QStringLiteral("a.mp")));
  ASSERT_TRUE(WriteFileBytes(s_dir->filePath(QStringLiteral("text.mp3")), "not audio at all"));

  const QString cases[] = {QStringLiteral("a.mp"), s_dir->filePath(QStringLiteral("missing.mp3")),
                           s_dir->filePath(QStringLiteral("text.mp3")), QString()};
  for (const QString& path : cases) {
    CAudioTag tag;
    tag.Open(path);
    EXPECT_EQ(tag.GetFrequency(), 0) << qPrintable(path);
    EXPECT_EQ(tag.GetChannels(), 0) << qPrintable(path);
    EXPECT_TRUE(tag.GetTitle().isEmpty()) << qPrintable(path);
    EXPECT_EQ(tag.GetReleasetime(), 0) << qPrintable(path);
  }
  CAudioTag closed;
  closed.Open(MonoMp3());
  ASSERT_EQ(closed.GetFrequency(), 44100);
  closed.Close();
  EXPECT_EQ(closed.GetFrequency(), 0);
  EXPECT_EQ(closed.GetTotalTime(), 0);
  EXPECT_TRUE(closed.GetContentType().isEmpty());

  QDir::setCurrent(previous);
  EXPECT_FALSE(QFile::exists(TraceFilePathW()));
}

QByteArray Little(quint64 value, int width) {
  QByteArray bytes;
  for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

QByteArray WmaWithDuration(const QString& wma, quint64 duration, quint64 preroll) {
  QByteArray bytes = ReadFileBytes(wma);
  const qsizetype at = bytes.indexOf(QByteArray::fromHex("A1DCAB8C47A9CF118EE400C00C205365"));
  if (at < 0) return QByteArray();
  bytes.replace(at + 24 + 40, 8, Little(duration, 8));
  bytes.replace(at + 24 + 56, 8, Little(preroll, 8));
  return bytes;
}

QByteArray AsfObject(const char* guidHex, const QByteArray& body) {
  return QByteArray::fromHex(guidHex) + Little(24 + body.size(), 8) + body;
}

// An ASF header object holding `objects`, which it says are `count`.
QByteArray AsfHeader(const QList<QByteArray>& objects, qint64 count = -1) {
  const QByteArray body = objects.join();
  return QByteArray::fromHex("3026B2758E66CF11A6D900AA0062CE6C") + Little(30 + body.size(), 8) +
         Little(count < 0 ? objects.size() : count, 4) + Little(0x0201, 2) + body;
}

constexpr const char* kExtendedContentDescription = "40A4D0D207E3D21197F000A0C95EA850";
constexpr const char* kContentDescription = "3326B2758E66CF11A6D900AA0062CE6C";

QByteArray HeaderExtension(const QByteArray& objects) {
  return AsfObject("B503BF5F2EA9CF118EE300C00C205365", QByteArray(18, '\0') + Little(objects.size(), 4) + objects);
}

// A header passes when every count, length and size fits into what holds it; TagLib loops by
// them (65535 descriptors in a 56-byte file kept it busy for a third of a second, much more
// under the sanitizers, and a scan of such files stalled).
TEST(AsfHeader, EveryCountAndSizeMustFitWhatHoldsIt) {
  QByteArray descriptor = Little(18, 2);
  for (const QChar c : QStringLiteral("WM/Genre")) descriptor += Little(c.unicode(), 2);
  descriptor += Little(0, 2);  // the terminating NUL of the name
  descriptor += Little(0, 2) + Little(8, 2) + QByteArray::fromHex("50006f0070000000");
  const QByteArray records65535 = Little(65535, 2);
  // Consistent headers, but far beyond what real files carry (tens of thousands of such
  // attributes cost TagLib seconds and tens of megabytes).
  auto descriptors = [&](int count) { return AsfObject(kExtendedContentDescription, Little(count, 2) + descriptor.repeated(count)); };
  auto records = [](int count) {
    const QByteArray record = Little(0, 2) + Little(0, 2) + Little(2, 2) + Little(0, 2) + Little(2, 4) + QByteArray("A\0", 2) + QByteArray(2, 'x');
    return AsfObject("EACBF8C5AF5B77488467AA8C44FA4CCA", Little(count, 2) + record.repeated(count));
  };
  auto padding = [](int count) {
    QList<QByteArray> objects;
    for (int i = 0; i < count; ++i) objects << AsfObject("74D40618DFCA0945A4BA9AABCB96AAE8", QByteArray());
    return objects;
  };
  const struct {
    const char* what;
    QByteArray file;
    bool holds;
  } cases[] = {
      {"not an ASF file", QByteArray("ID3\x04\0\0\0\0\0\0", 10), true},
      {"one descriptor", AsfHeader({AsfObject(kExtendedContentDescription, Little(1, 2) + descriptor)}), true},
      {"a title and an author", AsfHeader({AsfObject(kContentDescription, Little(4, 2) + Little(2, 2) + QByteArray(6, '\0') + QByteArray("T\0i\0A\0", 6))}), true},
      {"65535 descriptors in none", AsfHeader({AsfObject(kExtendedContentDescription, records65535)}), false},
      {"65535 metadata records in none",
       AsfHeader({HeaderExtension(AsfObject("941C23449894D149A1411D134E457054", records65535))}), false},
      {"65535 metadata records in the header extension",
       AsfHeader({HeaderExtension(AsfObject("EACBF8C5AF5B77488467AA8C44FA4CCA", records65535))}), false},
      {"a header extension longer than itself", AsfHeader({AsfObject("B503BF5F2EA9CF118EE300C00C205365", QByteArray(18, '\0') + Little(1000, 4))}), false},
      {"2^31 - 1 objects", AsfHeader({}, 0x7FFFFFFF), false},
      {"a title longer than its object", AsfHeader({AsfObject(kContentDescription, Little(60000, 2) + QByteArray(8, '\0'))}), false},
      {"an object of size 0", AsfHeader({QByteArray(16, '\x11') + Little(0, 8)}), false},
      {"a header larger than the file", AsfHeader({}).left(30).replace(16, 8, Little(4096, 8)), false},
      {"1024 descriptors", AsfHeader({descriptors(1024)}), true},
      {"1025 descriptors", AsfHeader({descriptors(1025)}), false},
      {"600 descriptors and 600 metadata records", AsfHeader({descriptors(600), HeaderExtension(records(600))}), false},
      {"600 descriptors and 400 metadata records", AsfHeader({descriptors(600), HeaderExtension(records(400))}), true},
      {"two objects of 700 descriptors", AsfHeader({descriptors(700), descriptors(700)}), false},
      {"256 objects", AsfHeader(padding(256)), true},
      {"257 objects", AsfHeader(padding(257)), false},
      {"257 objects in the header extension", AsfHeader({HeaderExtension(padding(257).join())}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(AsfHeaderHoldsWhatItClaims(c.file, c.file.size()), c.holds) << c.what;
}

// The start of an extended content description of 65535 descriptors, as TagLib would read it
// wherever it stands: past the file's end it makes each of them out of nothing.
QByteArray HiddenDescriptors() { return QByteArray::fromHex(kExtendedContentDescription) + Little(26, 8) + Little(65535, 2); }

// A descriptor of `type` whose value is `value`.
QByteArray Descriptor(int type, const QByteArray& value) {
  return Little(4, 2) + QByteArray("A\0\0\0", 4) + Little(type, 2) + Little(value.size(), 2) + value;
}
// A metadata record of `type` whose data is `data`.
QByteArray Record(int type, const QByteArray& data) {
  return Little(0, 2) + Little(0, 2) + Little(2, 2) + Little(type, 2) + Little(data.size(), 4) + QByteArray("A\0", 2) + data;
}

// TagLib reads the objects that carry tags field by field and goes on with the next object where
// their fields end, whatever their sizes say: an object holding more than its fields has TagLib
// read what lies beyond as objects never checked (a few bytes made it read 65535 attributes out
// of nothing past the end, half a second and 60 MB). Each such object must end where its fields
// do, and each value must be as long as TagLib reads a value of its type.
TEST(AsfHeader, ObjectsThatCarryTagsEndWhereTheirFieldsDo) {
  const char* kMetadata = "EACBF8C5AF5B77488467AA8C44FA4CCA";
  auto descriptors = [](const QList<QByteArray>& list) {
    return AsfObject(kExtendedContentDescription, Little(list.size(), 2) + list.join());
  };
  auto records = [&](const QList<QByteArray>& list) { return AsfObject(kMetadata, Little(list.size(), 2) + list.join()); };
  const QByteArray noTexts = QByteArray(10, '\0');
  const struct {
    const char* what;
    QByteArray file;
    bool holds;
  } cases[] = {
      {"numbers and booleans of their own widths",
       AsfHeader({descriptors({Descriptor(2, Little(1, 4)), Descriptor(3, Little(7, 4)), Descriptor(4, Little(7, 8)),
                               Descriptor(5, Little(7, 2)), Descriptor(1, "bytes"), Descriptor(6, QByteArray(16, 'g'))}),
                  HeaderExtension(records({Record(2, Little(1, 2)), Record(3, Little(7, 4)), Record(0, QByteArray("T\0", 2))}))}),
       true},
      {"a content description holding more than its texts", AsfHeader({AsfObject(kContentDescription, noTexts + HiddenDescriptors())}), false},
      {"a content description holding less than its texts", AsfHeader({AsfObject(kContentDescription, Little(4, 2) + Little(0, 8) + "T")}), false},
      {"descriptors followed by more", AsfHeader({AsfObject(kExtendedContentDescription, Little(0, 2) + HiddenDescriptors())}), false},
      {"a double word eight bytes long", AsfHeader({descriptors({Descriptor(3, Little(7, 4) + HiddenDescriptors().left(4))})}), false},
      {"a boolean of two bytes among descriptors", AsfHeader({descriptors({Descriptor(2, Little(1, 2))})}), false},
      {"a boolean of four bytes among metadata records", AsfHeader({HeaderExtension(records({Record(2, Little(1, 4))}))}), false},
      {"a value of an unknown type", AsfHeader({descriptors({Descriptor(9, "xy")})}), false},
      {"metadata records followed by more", AsfHeader({HeaderExtension(AsfObject(kMetadata, Little(0, 2) + HiddenDescriptors()))}), false},
      {"a header extension holding more than its objects",
       AsfHeader({AsfObject("B503BF5F2EA9CF118EE300C00C205365", QByteArray(18, '\0') + Little(0, 4) + HiddenDescriptors())}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(AsfHeaderHoldsWhatItClaims(c.file, c.file.size()), c.holds) << c.what;
}

// Also under another name, which TagLib reads by its content when its own reader finds nothing.
TEST_F(AudioTagTest, AsfFileThatClaimsMoreThanItHoldsIsNotRead) {
  ScopedTestHome home;
  EXPECT_TRUE(AsfFileHoldsWhatItClaims(WmaFile()));
  const struct {
    const char* name;
    CAudioTag::Access access;
  } cases[] = {{"claims.wma", CAudioTag::Access::Write}, {"claims2.wma", CAudioTag::Access::Read},
               {"claims.mp3", CAudioTag::Access::Read}};
  // A count beyond what the header holds, an object holding more than its fields, and a header
  // whose size is less than its own first fields (what was read of it was too short to be ASF).
  const QByteArray files[] = {AsfHeader({AsfObject(kExtendedContentDescription, Little(65535, 2))}),
                              AsfHeader({AsfObject(kContentDescription, QByteArray(10, '\0') + HiddenDescriptors())}),
                              AsfHeader({AsfObject(kExtendedContentDescription, Little(65535, 2))}).replace(16, 8, Little(2, 8))};
  for (int f = 0; f < 3; ++f) {
    for (const auto& c : cases) {
      const QString name = QStringLiteral("%1-%2").arg(f).arg(QString::fromLatin1(c.name));
      const QString path = s_dir->filePath(name);
      ASSERT_TRUE(WriteFileBytes(path, files[f]));
      CAudioTag tag;
      EXPECT_TRUE(tag.Open(path, c.access));
      EXPECT_TRUE(tag.GetTitle().isEmpty()) << qPrintable(name);
      EXPECT_EQ(tag.GetFrequency(), 0) << qPrintable(name);
      const QString trace = QString::fromUtf8(ReadFileBytes(TraceFilePathW()));
      EXPECT_TRUE(trace.contains(name + QStringLiteral(" not read: its ASF header claims more"))) << qPrintable(name);
    }
  }
}

// A scan reads every file of the user's folders: reading tags must not look like writing them
// to whoever watches the folder (the player's own watcher takes each such close as a change).
TEST_F(AudioTagTest, ReadingTagsLeavesNoTraceOfAWrite) {
  const QString path = FreshMp3(QStringLiteral("watched.mp3"));
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(s_dir->path()).constData(), IN_CLOSE_WRITE | IN_MODIFY), 0);
  FileTagInfo tags;
  EXPECT_EQ(TagReadFile(path, tags), 1);
  EXPECT_GT(tags.SampleRate, 0);
  char events[4096];
  EXPECT_LT(::read(watch, events, sizeof events), 0);  // nothing to read
  ::close(watch);
}

TEST(TagTextToWide, ChoosesTheReadingByCharacterRange) {
  const QByteArray gbk = text::ToAnsi(QStringLiteral("中文"));
  const struct {
    TagLib::String in;
    QString out;
  } cases[] = {
      {TagLib::String("Plain  "), QStringLiteral("Plain")},
      {TagLib::String(std::string(gbk.constData(), static_cast<size_t>(gbk.size())), TagLib::String::Latin1),
       QStringLiteral("中文")},
      {TagLib::String("\t歌 é ", TagLib::String::UTF8), QStringLiteral("歌 é")},
      {TagLib::String(std::string("ab\0cd", 5), TagLib::String::Latin1), QStringLiteral("ab")},
  };
  for (const auto& c : cases) EXPECT_EQ(TagTextToWide(c.in), c.out) << qPrintable(c.out);
  EXPECT_EQ(TagTextToWide(TagLib::String("caf\xE9", TagLib::String::Latin1), TagTextStorage::Unicode),
            QStringLiteral("café"));
  EXPECT_TRUE(HasWideChar(TagLib::String("歌", TagLib::String::UTF8)));
  EXPECT_FALSE(HasWideChar(TagLib::String("\xE9", TagLib::String::Latin1)));
}

}  // namespace
