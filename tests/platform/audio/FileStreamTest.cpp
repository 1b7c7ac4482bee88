// Streams over local files: lengths, positions and their conversions, seeking, play, pause
// and stop, and the files that must not open.

#include "EngineFixture.h"
#include "LoopbackServer.h"
#include "common/PulledDrive.h"
#include "common/TestPrivileges.h"
#include "platform/audio/Bass.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr QWORD kBytesPerSecond = 44100 * 4;
constexpr QWORD kMp3FrameBytes = 1152 * 4;  // what the file's own length may be off by
constexpr QWORD kFailed = static_cast<QWORD>(-1);

using FileStream = EngineTest;

HSTREAM Open(const std::string& path, DWORD flags = 0) {
  return BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, flags);
}

TEST_F(FileStream, LengthMatchesTheFileAndBecomesExactAtTheEnd) {
  const HSTREAM stream = Open(testaudio::ToneMp3());
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  const QWORD exact = static_cast<QWORD>(testaudio::kToneSeconds * kBytesPerSecond);
  const QWORD stated = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
  EXPECT_EQ(stated % 4, 0u);
  EXPECT_NEAR(double(stated), double(exact), double(kMp3FrameBytes));
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 0u);
  EXPECT_EQ(BASS_ChannelGetDecodedLength(stream), kFailed);  // nothing decoded to the end yet
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);

  ASSERT_TRUE(PlayToEnd(stream));
  EXPECT_EQ(BASS_ChannelGetLength(stream, BASS_POS_BYTE), exact);
  EXPECT_EQ(BASS_ChannelGetDecodedLength(stream), exact);
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), exact);
  EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(stream, exact), testaudio::kToneSeconds);
  EXPECT_TRUE(BASS_StreamFree(stream));
}

// Plays the long song at `path` past its first seconds, has `fault` happen to its file while it
// is paused (the decoder a second ahead, waiting), and plays on until the stream stops: a read of
// the file fails on the way, and the stream ends there. What it decoded is not the song's
// length: the length stays the file's, and no decoded length is known.
void PlayThroughAFault(const std::string& path, const std::function<bool()>& fault) {
  const HSTREAM stream = Open(path);
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  const QWORD stated = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
  ASSERT_NEAR(BASS_ChannelBytes2Seconds(stream, stated), testaudio::kLongSeconds, 0.05);
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > 2 * kBytesPerSecond; }));
  ASSERT_TRUE(BASS_ChannelPause(stream));
  ASSERT_TRUE(fault());
  ASSERT_TRUE(PlayToEnd(stream));
  const QWORD reached = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
  EXPECT_LT(reached, stated / 2);  // it did end early
  EXPECT_EQ(BASS_ChannelGetLength(stream, BASS_POS_BYTE), stated);
  EXPECT_EQ(BASS_ChannelGetDecodedLength(stream), kFailed);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
  EXPECT_TRUE(BASS_StreamFree(stream));
}

TEST_F(FileStream, AFileCutWhileItPlaysIsNotTakenForASongThatShort) {
  const std::string path = testaudio::WriteTempFile("cut.mp3", testaudio::ReadAll(testaudio::LongMp3()));
  const qint64 size = QFile(QString::fromStdString(path)).size();
  PlayThroughAFault(path, [&] { return QFile::resize(QString::fromStdString(path), size / 4); });
}

// A real read error of the system, from a disk that went away under a mounted file system.
TEST_F(FileStream, ADrivePulledWhileItPlaysIsNotTakenForTheSongsEnd) {
  RUN_TEST_AS(TestPrivilege::OwnMounts);
  QTemporaryDir contents;
  ASSERT_TRUE(QFile::copy(QString::fromStdString(testaudio::LongMp3()), contents.filePath(QStringLiteral("long.mp3"))));
  PulledDrive drive(contents.path());
  SKIP_WITHOUT_PULLED_DRIVE(drive);
  PlayThroughAFault((drive.Path() + QStringLiteral("long.mp3")).toStdString(), [&] { return drive.Pull(); });
}

TEST_F(FileStream, BytesSecondsAndMillisecondsConvertInTheOutputFormat) {
  const HSTREAM stream = Open(testaudio::ToneMp3());
  ASSERT_NE(stream, 0u);
  struct Case {
    double seconds;
    QWORD bytes;
  };
  for (const Case& c : {Case{0, 0}, Case{1.5, 264600}, Case{90.5, 15964200},
                        Case{1.234f, 217676} /* 54419.4 frames, rounded down */}) {
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, c.seconds), c.bytes) << c.seconds;
  }
  EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(stream, 15964200), 90.5);
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, -1), kFailed);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
  EXPECT_LT(BASS_ChannelBytes2Seconds(stream + 1000, 4), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(FileStream, SeeksTo90Point5Seconds) {
  const HSTREAM stream = Open(testaudio::LongMp3());
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  const double length = BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetLength(stream, BASS_POS_BYTE));
  EXPECT_NEAR(length, testaudio::kLongSeconds, 0.05);

  const QWORD target = BASS_ChannelSeconds2Bytes(stream, 90.5f);
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, target, BASS_POS_BYTE));
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), target);
  EXPECT_EQ(int(float(BASS_ChannelBytes2Seconds(stream, target)) * 1000), 90500);
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > target + kBytesPerSecond / 4; }));
  EXPECT_LT(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), target + 5 * kBytesPerSecond);

  EXPECT_FALSE(BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, 200), BASS_POS_BYTE));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
}

TEST_F(FileStream, PausesAndResumesWhereItWas) {
  const HSTREAM stream = Open(testaudio::LongMp3());
  ASSERT_NE(stream, 0u);
  EXPECT_FALSE(BASS_ChannelPause(stream));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);
  EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_STOPPED));  // opened, not started

  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_PLAYING; }));
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > kBytesPerSecond / 2; }));
  ASSERT_TRUE(BASS_ChannelPause(stream));
  EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_PAUSED));
  const QWORD paused = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), paused);
  EXPECT_FALSE(BASS_ChannelPause(stream));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);

  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_PLAYING));
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > paused; }));
  EXPECT_LT(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), paused + 5 * kBytesPerSecond);
}

TEST_F(FileStream, StopKeepsThePlaceAndAnEndedStreamStartsAgain) {
  const HSTREAM stream = Open(testaudio::ToneMp3());
  ASSERT_NE(stream, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > kBytesPerSecond / 4; }));
  ASSERT_TRUE(BASS_ChannelStop(stream));
  EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_STOPPED));
  const QWORD stopped = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
  EXPECT_GT(stopped, 0u);
  ASSERT_TRUE(PlayToEnd(stream));
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  EXPECT_LT(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), kBytesPerSecond / 2);
  EXPECT_NE(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_STOPPED));
}

TEST_F(FileStream, AnAutoFreeStreamGoesAtItsEnd) {
  const HSTREAM stream = Open(testaudio::ToneMp3(), BASS_STREAM_AUTOFREE);
  ASSERT_NE(stream, 0u);
  ASSERT_TRUE(PlayToEnd(stream));
  ASSERT_TRUE(WaitUntil([&] {
    BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
    return BASS_ErrorGetCode() == BASS_ERROR_HANDLE;
  }));
  EXPECT_FALSE(BASS_StreamFree(stream));
}

TEST_F(FileStream, WmaNeedsThePlugin) {
  EXPECT_EQ(Open(testaudio::ToneWma()), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
  ASSERT_NE(BASS_PluginLoad("./plugins/basswma.dll", 0), 0u);
  const HSTREAM stream = Open(testaudio::ToneWma());
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetLength(stream, BASS_POS_BYTE)),
              testaudio::kToneSeconds, 0.1);
  ASSERT_TRUE(PlayToEnd(stream));
  // At the end the length is what was played.
  EXPECT_EQ(BASS_ChannelGetLength(stream, BASS_POS_BYTE), BASS_ChannelGetPosition(stream, BASS_POS_BYTE));
  EXPECT_EQ(BASS_ChannelGetLength(stream, BASS_POS_BYTE),
            testaudio::DecodeFile(testaudio::ToneWma(), true).size() * 2);
}

TEST_F(FileStream, FilePositionsOfALocalFile) {
  const std::string path = testaudio::ToneMp3();
  const HSTREAM stream = Open(path);
  ASSERT_NE(stream, 0u);
  const QWORD size = static_cast<QWORD>(testaudio::ReadAll(path).size());
  EXPECT_EQ(BASS_StreamGetFilePosition(stream, BASS_FILEPOS_END), size);
  EXPECT_EQ(BASS_StreamGetFilePosition(stream, BASS_FILEPOS_BUFFER), size);
  EXPECT_EQ(BASS_StreamGetFilePosition(stream, BASS_FILEPOS_DOWNLOAD), size);
  EXPECT_LE(BASS_StreamGetFilePosition(stream, BASS_FILEPOS_CURRENT), size);
  EXPECT_EQ(BASS_StreamGetFilePosition(stream, BASS_FILEPOS_CONNECTED), kFailed);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
  EXPECT_EQ(BASS_StreamGetFilePosition(stream, 77), kFailed);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
}

TEST_F(FileStream, WhatIsNotAnAudioFileDoesNotOpen) {
  LoopbackServer server(testaudio::ReadAll(testaudio::ToneMp3()).toStdString());
  const std::string address = server.Url("/gated");
  const std::string playlist = testaudio::WriteTempFile(
      "list.mp3", QByteArray::fromStdString("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n" + address + "\n#EXT-X-ENDLIST\n"));
  const std::string text = testaudio::WriteTempFile("notes.mp3", QByteArray(4000, 'x'));
  struct Case {
    std::string path;
    int error;
  };
  for (const Case& c : {Case{"/no/such/file.mp3", BASS_ERROR_FILEOPEN},
                        Case{"/tmp", BASS_ERROR_FILEOPEN},
                        Case{address, BASS_ERROR_FILEOPEN},  // an address is no file
                        Case{"https://127.0.0.1/song.mp3", BASS_ERROR_FILEOPEN},
                        Case{playlist, BASS_ERROR_FILEFORM},  // never followed
                        Case{text, BASS_ERROR_FILEFORM}}) {
    EXPECT_EQ(Open(c.path), 0u) << c.path;
    EXPECT_EQ(BASS_ErrorGetCode(), c.error) << c.path;
  }
  EXPECT_EQ(server.GatedRequests(), 0);

  EXPECT_EQ(BASS_StreamCreateFile(TRUE, "x", 0, 1, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
  EXPECT_EQ(Open(testaudio::ToneMp3(), 0x1), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
}

// The first bytes of an MP3 file after its leading ID3v2 tag (the tag's length is in its
// header, seven bits to a byte).
QByteArray WithoutLeadingTag(const QByteArray& mp3) {
  if (!mp3.startsWith("ID3") || mp3.size() < 10) return mp3;
  qsizetype size = 10;
  for (int i = 6; i < 10; ++i) size += static_cast<qsizetype>(static_cast<unsigned char>(mp3[i]) & 0x7F) << (7 * (9 - i));
  return mp3.mid(size);
}

// An ID3v2.3 tag with a title and `padding` bytes of padding.
QByteArray Id3v2Tag(const QByteArray& title, int padding) {
  const QByteArray frame = QByteArray("TIT2") + QByteArray(3, '\0') + char(title.size() + 1) + QByteArray(2, '\0') + '\0' + title;
  const int size = static_cast<int>(frame.size()) + padding;
  QByteArray header("ID3\x03\0\0", 6);
  for (int shift = 21; shift >= 0; shift -= 7) header += static_cast<char>((size >> shift) & 0x7F);
  return header + frame + QByteArray(padding, '\0');
}

// Files that FFmpeg's own reader and other players play, though they do not begin like an MP3
// file should: each opens, and plays to its end.
TEST_F(FileStream, Mp3sWithOddStartsOpenAndPlay) {
  const QByteArray tone = testaudio::ReadAll(testaudio::ToneMp3());
  const QByteArray frames = WithoutLeadingTag(tone);
  ASSERT_LT(frames.size(), tone.size());
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      // A second tag larger than the audio (a cover picture in it), and more bytes in front of
      // the first frame than the audio has: the format probe alone is not sure of them.
      {"two-tags.mp3", Id3v2Tag("first", 100) + Id3v2Tag("second", 300000) + tone},
      {"junk-first.mp3", QByteArray("Not audio: a header some program left in front. ").repeated(1100) + frames},
      {"zeros-first.mp3", QByteArray(52000, '\0') + frames},
  };
  for (const auto& c : cases) {
    const HSTREAM stream = Open(testaudio::WriteTempFile(c.name, c.bytes));
    ASSERT_NE(stream, 0u) << c.name << ": " << BASS_ErrorGetCode();
    const double seconds = BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetLength(stream, BASS_POS_BYTE));
    EXPECT_NEAR(seconds, testaudio::kToneSeconds, 0.1) << c.name;
    ASSERT_TRUE(PlayToEnd(stream)) << c.name;
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE)), testaudio::kToneSeconds, 0.1)
        << c.name;
    EXPECT_TRUE(BASS_StreamFree(stream));
  }
}

TEST_F(FileStream, VolumeIsAnAttribute) {
  const HSTREAM stream = Open(testaudio::ToneMp3());
  ASSERT_NE(stream, 0u);
  EXPECT_TRUE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, 0.5f));
  EXPECT_FALSE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, -0.5f));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
  EXPECT_FALSE(BASS_ChannelSetAttribute(stream, 99, 1));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
}

}  // namespace
