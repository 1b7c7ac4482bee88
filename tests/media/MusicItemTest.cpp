/*
 * Exercises a single song item from creation to last release, and the path between its record and
 * an audio file. Tags are read from generated MP3 files into a FileTagInfo and from there, cleaned
 * of quote characters, into the record; in the other direction title, lyrics and cover are written
 * and then checked with TagLib directly. Lyrics loading is covered with its special values and
 * with a file longer than one read. The suite shares one temporary folder, so tests that change an
 * audio file work on a copy.
 */
#include "media/VTMusic.h"

#include "AudioFixtures.h"
#include "common/TestEnv.h"
#include "core/UIText.h"
#include "media/AudioTag.h"
#include "media/FileTagInfo.h"
#include "media/TagFunctions.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>

namespace {

// A song item with a record, released at the end of the test.
struct Song {
  // The item takes over the record, so the destructor releases the item alone and the record
  // pointer is not valid beyond that.
  Song() : media(CreateMedia(0)), record(new MusicRecord) { media->Attach(record, nullptr); }
  ~Song() { media->Release(); }
  IMedia* media;
  MusicRecord* record;
};

class MusicItemTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SelectUIText(936);
    s_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(MakeAudioFile(Path(QStringLiteral("mono.mp3")), 1));
    ASSERT_TRUE(MakeAudioFile(Path(QStringLiteral("stereo.mp3")), 2));
  }
  // Deletes the folder with its files at the end of the suite instead of leaving it to the
  // destruction of statics at program exit.
  static void TearDownTestSuite() { s_dir.reset(); }
  static QString Path(const QString& name) { return s_dir->filePath(name); }
  static std::unique_ptr<QTemporaryDir> s_dir;
};
std::unique_ptr<QTemporaryDir> MusicItemTest::s_dir;

// Each call opens the file anew and adds one frame to the tag, creating the tag if there is none.
// Saving strips other tag kinds, so a reader can find the values in ID3v2 alone. The tag owns the
// frame after addFrame.
void AddId3v2Frame(const QString& path, const char* id, const QString& text) {
  TagLib::MPEG::File file(QFile::encodeName(path).constData());
  auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::Latin1);
  frame->setText(TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8));
  file.ID3v2Tag(true)->addFrame(frame);
  ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::MPEG::File::StripOthers, TagLib::ID3v2::v3));
}

TEST(MusicItem, CreateMediaMakesOnlyKindZero) {
  IMedia* song = CreateMedia(0);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->GetFlags(), MEDIA_LIBRARY);
  EXPECT_EQ(song->GetRecord(0), nullptr);
  EXPECT_TRUE(song->GetAlternateUrls()->isEmpty());
  EXPECT_EQ(song->Release(), 0);
  EXPECT_EQ(CreateMedia(1), nullptr);
}

TEST(MusicItem, LastReleaseDeletesTheItemAndWhatItOwns) {
  IMedia* song = CreateMedia(0);
  auto* owned = new QObject;
  QPointer<QObject> watch(owned);
  song->AttachOwned(owned, new MusicRecord);
  EXPECT_EQ(song->GetOwnedObject(), owned);
  // A new item starts with one reference, and both calls return the new count: 2, 3, then 2, 1, 0.
  EXPECT_EQ(song->AddRef(), 2);
  EXPECT_EQ(song->AddRef(), 3);
  EXPECT_EQ(song->Release(), 2);
  EXPECT_EQ(song->Release(), 1);
  EXPECT_FALSE(watch.isNull());
  EXPECT_EQ(song->Release(), 0);
  EXPECT_TRUE(watch.isNull());
}

TEST(MusicItem, FlagsAreSetAndClearedByBits) {
  Song song;
  song.media->SetFlags(MEDIA_TEMPORARY | MEDIA_MISSING);
  // SetFlags adds to what is there: the value includes MEDIA_LIBRARY, which the item has had since
  // its creation. ClearFlags returns the bits that remain.
  EXPECT_EQ(song.media->GetFlags(), 0x203);
  EXPECT_EQ(song.media->ClearFlags(MEDIA_LIBRARY | MEDIA_MISSING), MEDIA_TEMPORARY);
  EXPECT_EQ(song.media->GetFlags(), MEDIA_TEMPORARY);
}

TEST(MusicItem, StripQuoteCharsChangesTheGivenText) {
  QString title = QStringLiteral("It's \"Me\" & You ");
  // Quotes and the ampersand go but the spaces stay, so two spaces are left around the removed
  // ampersand and the one at the end is kept.
  EXPECT_EQ(StripQuoteChars(title), QStringLiteral("Its Me  You "));
  EXPECT_EQ(title, QStringLiteral("Its Me  You "));
}

TEST_F(MusicItemTest, ReadFileTagsFillsTheRecord) {
  const QString path = Path(QStringLiteral("tagged.mp3"));
  ASSERT_TRUE(CopyFile(Path(QStringLiteral("stereo.mp3")), path));
  AddId3v2Frame(path, "TIT2", QStringLiteral("It's \"Me\" & You"));
  AddId3v2Frame(path, "TPE1", QStringLiteral("Bob's Band"));
  AddId3v2Frame(path, "TRCK", QStringLiteral("7"));

  Song song;
  song.record->LSrc = path;
  // The file has no year, so this old text has to be cleared by the read rather than survive it.
  song.record->EditExtra().ReleaseTimeText = QStringLiteral("2001");
  FileTagInfo tags;
  // The file has no album frame either, so this preset reaches the record, cleaned like a value
  // from the file.
  tags.Album = QStringLiteral("Preset & Album");
  EXPECT_EQ(song.media->ReadFileTags(tags), 1);
  const MusicRecord& r = *song.record;
  EXPECT_EQ(r.Song, QStringLiteral("Its Me  You"));
  EXPECT_EQ(r.Artist, QStringLiteral("Bobs Band"));
  EXPECT_EQ(r.Album, QStringLiteral("Preset  Album"));
  EXPECT_EQ(r.Genre, QStringLiteral("UnKnown"));
  EXPECT_EQ(tags.Year, QStringLiteral("0"));
  EXPECT_TRUE(r.Extra().ReleaseTimeText.isEmpty());
  EXPECT_EQ(r.TrackNum, 7);
  EXPECT_EQ(r.Frequency, 44100);
  EXPECT_EQ(r.TotleTime, 2);
  EXPECT_NEAR(r.BitRate, 128, 8);
  EXPECT_EQ(r.Stereo, QStringLiteral("立体声"));
}

TEST_F(MusicItemTest, ChannelTextFollowsTheChannelCount) {
  FileTagInfo mono;
  ASSERT_EQ(TagReadFile(Path(QStringLiteral("mono.mp3")), mono), 1);
  EXPECT_EQ(mono.Channels, QStringLiteral("单声道"));
  FileTagInfo none;
  // Succeeds even for a missing file; the unknown channel text and the sample rate of 0 are what
  // show that nothing was read.
  EXPECT_EQ(TagReadAudio(Path(QStringLiteral("missing.mp3")), none), 1);
  EXPECT_EQ(none.Channels, QStringLiteral("未知模式"));
  EXPECT_EQ(none.SampleRate, 0);
}

TEST_F(MusicItemTest, ReadFileTagsOfAMissingFileStillCopiesThePreset) {
  Song song;
  song.record->LSrc = Path(QStringLiteral("gone.mp3"));
  song.record->Song = QStringLiteral("old");
  FileTagInfo tags;
  tags.Title = QStringLiteral("Preset");
  EXPECT_EQ(song.media->ReadFileTags(tags), 0);
  // The result is 0, yet the preset title has replaced the old one. The genre stays empty: the
  // UnKnown text appears after a successful read, not here.
  EXPECT_EQ(song.record->Song, QStringLiteral("Preset"));
  EXPECT_TRUE(song.record->Genre.isEmpty());
  EXPECT_EQ(song.media->ReadTagInfo(tags), 0);
}

TEST_F(MusicItemTest, LoadLyricsRules) {
  const QString lrc = Path(QStringLiteral("song.lrc"));
  ASSERT_TRUE(WriteFileBytes(lrc, text::ToAnsi(QStringLiteral("[00:01.00]第一行"))));
  const struct {
    QString lrcFile;
    int result;
    QString text;
  } cases[] = {
      {QString(), 0, QString()},
      {QStringLiteral("deletelrc"), 1, QString()},
      {Path(QStringLiteral("nofile.lrc")), 0, QString()},
      {lrc, 1, QStringLiteral("[00:01.00]第一行")},
  };
  // The deletelrc entry returns 1 without any text, so the loaded flag follows the text and not
  // the result of LoadLyrics.
  for (const auto& c : cases) {
    Song song;
    song.record->EditExtra().LrcFile = c.lrcFile;
    EXPECT_EQ(song.media->LoadLyrics(), c.result) << qPrintable(c.lrcFile);
    QString text;
    song.media->GetLyricsText(text);
    EXPECT_EQ(text, c.text) << qPrintable(c.lrcFile);
    EXPECT_EQ(song.media->IsLyricsLoaded(), c.text.isEmpty() ? 0 : 1) << qPrintable(c.lrcFile);
  }
  Song preset;
  preset.media->SetLyrics(QStringLiteral("[00:00]x"));
  preset.record->EditExtra().LrcFile = Path(QStringLiteral("nofile.lrc"));
  // Lyrics already set count as loaded, so the missing file does not matter.
  EXPECT_EQ(preset.media->LoadLyrics(), 1);
}

TEST_F(MusicItemTest, LongLyricsFileIsReadInPiecesAndConvertedWhole) {
  // 2-byte characters from offset 0 put one across the first piece boundary (8191).
  const QString lyrics = QString(9000, QChar(u'中')) + QStringLiteral("尾");
  const QString path = Path(QStringLiteral("long.lrc"));
  // The file has 18002 bytes. Character 4095, counted from 0, lies at offsets 8190 and 8191, so a
  // first piece of 8191 bytes ends in its middle; converting piece by piece would break it.
  ASSERT_TRUE(WriteFileBytes(path, text::ToAnsi(lyrics)));
  Song song;
  song.record->EditExtra().LrcFile = path;
  ASSERT_EQ(song.media->LoadLyrics(), 1);
  QString text;
  EXPECT_EQ(song.media->GetLyrics(text), lyrics);

  const QString withNul = Path(QStringLiteral("nul.lrc"));
  // The explicit length of 13 is 8 bytes of text, the zero byte and 4 of junk; without it the
  // array would end at the zero. The lyrics are expected to stop there.
  ASSERT_TRUE(WriteFileBytes(withNul, QByteArray("[00:01]a\0junk", 13)));
  Song cut;
  cut.record->EditExtra().LrcFile = withNul;
  ASSERT_EQ(cut.media->LoadLyrics(), 1);
  EXPECT_EQ(cut.media->GetLyrics(text), QStringLiteral("[00:01]a"));
}

TEST(TagFunctions, StripBracketTagsRemovesClosedGroupsOnly) {
  const struct {
    QString in, out;
  } cases[] = {
      {QStringLiteral("[ti:x][00:01.00]one\n[00:02]two"), QStringLiteral("one\ntwo")},
      {QStringLiteral("a[b"), QStringLiteral("a[b")},
      {QStringLiteral("x]y[z]w[open"), QStringLiteral("x]yw[open")},
  };
  // In the last case the stray closing bracket and the unclosed group stay, and just the complete
  // group z is removed.
  for (const auto& c : cases) EXPECT_EQ(StripBracketTags(c.in), c.out) << qPrintable(c.in);
}

TEST_F(MusicItemTest, WritingTagsLyricsAndCoverReachesTheFile) {
  const QString path = Path(QStringLiteral("write.mp3"));
  ASSERT_TRUE(CopyFile(Path(QStringLiteral("mono.mp3")), path));
  Song song;
  song.record->LSrc = path;
  song.record->Song = QStringLiteral("新歌");
  song.record->Artist = QStringLiteral("Singer");
  song.record->Album = QStringLiteral("专辑");
  // The 0 does not mean that nothing was written: the tags are read back from the file below.
  EXPECT_EQ(song.media->WriteTagsTo(path), 0);
  {
    CAudioTag tag;
    tag.Open(path);
    EXPECT_EQ(tag.GetTitle(), QStringLiteral("新歌"));
    EXPECT_EQ(tag.GetArtist(), QStringLiteral("Singer"));
    EXPECT_EQ(tag.GetAlbum(), QStringLiteral("专辑"));
    EXPECT_EQ(tag.GetFrequency(), 44100);
  }

  EXPECT_EQ(song.media->WriteLyricsTextTo(path, QString()), 0);
  // Bracket tags are stripped on writing, the artist tag as well as the times, so plain lines are
  // expected in the frame. Empty text above is refused with 0.
  EXPECT_EQ(song.media->WriteLyricsTextTo(path, QStringLiteral("[ar:x][00:01]第一行\n[00:02]two")), 1);
  // The 21 bytes take in the literal's closing zero, so the comparison of the picture also covers
  // a zero byte.
  const QByteArray jpeg("\xFF\xD8\xFF\xE0 fake jpeg bytes", 21);
  const QString picture = Path(QStringLiteral("cover.jpg"));
  ASSERT_TRUE(WriteFileBytes(picture, jpeg));
  EXPECT_EQ(song.media->WriteCover(QString()), 0);
  EXPECT_EQ(song.media->WriteCover(picture), 1);

  // The frames found below belong to this object, so it has to stay open while they are examined.
  TagLib::MPEG::File file(QFile::encodeName(path).constData());
  ASSERT_NE(file.ID3v2Tag(), nullptr);
  const TagLib::ID3v2::FrameList lyrics = file.ID3v2Tag()->frameList("USLT");
  // One frame each for lyrics and picture, and the title checked last, show that the later writes
  // kept what the earlier ones stored.
  ASSERT_EQ(lyrics.size(), 1u);
  auto* uslt = dynamic_cast<TagLib::ID3v2::UnsynchronizedLyricsFrame*>(lyrics.front());
  ASSERT_NE(uslt, nullptr);
  EXPECT_EQ(QString::fromStdWString(uslt->text().toWString()), QStringLiteral("第一行\ntwo"));
  EXPECT_EQ(uslt->language(), TagLib::ByteVector("chi"));
  const TagLib::ID3v2::FrameList pictures = file.ID3v2Tag()->frameList("APIC");
  ASSERT_EQ(pictures.size(), 1u);
  auto* apic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(pictures.front());
  ASSERT_NE(apic, nullptr);
  EXPECT_EQ(apic->mimeType(), TagLib::String("image/jpeg"));
  EXPECT_EQ(QByteArray(apic->picture().data(), apic->picture().size()), jpeg);
  EXPECT_EQ(QString::fromStdWString(file.ID3v2Tag()->title().toWString()), QStringLiteral("新歌"));
}

}  // namespace
