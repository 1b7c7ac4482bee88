#include "platform/text/AnsiText.h"

#include <gtest/gtest.h>

namespace {

TEST(AnsiText, ChineseRoundTripsThroughCodePage936Bytes) {
  const QString wide = QStringLiteral("周远 - 晴天.mp3");
  const QByteArray ansi = text::ToAnsi(wide);
  // "周" is D6 DC in code page 936.
  EXPECT_EQ(ansi.left(2), QByteArray("\xD6\xDC"));
  EXPECT_EQ(text::FromAnsi(ansi), wide);
}

TEST(AnsiText, CharacterOutsideCodePage936IsKeptWhole) {
  // U+20000 and an emoji have no 936 byte sequence; GB18030 keeps them as four bytes.
  const QString wide = QString::fromUtf8("中文\xF0\xA0\x80\x80\xF0\x9F\x98\x80");
  const QByteArray ansi = text::ToAnsi(wide);
  EXPECT_EQ(ansi.toHex(), QByteArray("d6d0cec4953282369439fc36"));
  EXPECT_FALSE(ansi.contains('?'));
  EXPECT_EQ(text::FromAnsi(ansi), wide);
}

TEST(AnsiText, InvalidBytesDecodeWithoutCrash) {
  const char* cases[] = {"\x81", "\xFF\xFF\xFF", "\x81\x30", "ab\x80\x00" "cd", "\xD6"};
  for (const char* bytes : cases) {
    const QString out = text::FromAnsi(QByteArray(bytes));
    EXPECT_FALSE(out.isNull() && QByteArray(bytes).size() > 0) << bytes;
  }
  EXPECT_EQ(text::FromAnsi(QByteArray("ok\xFF")).left(2), QStringLiteral("ok"));
  EXPECT_TRUE(text::FromAnsi(nullptr, 5).isEmpty());
  EXPECT_TRUE(text::FromAnsiZ(nullptr).isEmpty());
}

TEST(AnsiText, Utf16LeBytesAreLowByteFirst) {
  EXPECT_EQ(text::ToUtf16LE(u"abc"), QByteArray("a\0b\0c\0", 6));
  const QString wide = QString::fromUtf8("音\xF0\x9F\x98\x80");
  EXPECT_EQ(text::ToUtf16LE(wide).toHex(), QByteArray("f3973dd800de"));
  EXPECT_EQ(text::FromUtf16LE(text::ToUtf16LE(wide)), wide);
  // A dangling odd byte is ignored.
  EXPECT_EQ(text::FromUtf16LE(QByteArray("a\0b", 3)), QStringLiteral("a"));
}

TEST(AnsiText, Utf8RoundTrip) {
  const QString wide = QStringLiteral("歌词 lrc");
  EXPECT_EQ(text::FromUtf8(text::ToUtf8(wide)), wide);
}

TEST(AnsiText, FormatTakesWideFormatAndUtf8Arguments) {
  EXPECT_EQ(text::Format(u"播放列表%d", 3), QStringLiteral("播放列表3"));
  EXPECT_EQ(text::Format(u"正在添加音乐：%s", qUtf8Printable(QStringLiteral("晴天"))), QStringLiteral("正在添加音乐：晴天"));
}

}  // namespace
