/*
 * Checks the lyrics model from text to lines and back. Loading turns an LRC text into entries
 * sorted by time in milliseconds, takes the text's offset off each time and adds closing entries;
 * lookups and half-second shifts then work on that list. Writing adds the offset and the shifts
 * back to the times and puts their sum into an offset line, so that loading the result gives the
 * shifted lines again. The tests compare whole lists of time and text, so a wrong order or a
 * missing closing entry fails as well.
 */
#include "media/Lyrics.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <climits>
#include <utility>

#include "core/UIText.h"
#include "media/IMedia.h"
#include "platform/text/AnsiText.h"

namespace {

using Lines = QList<std::pair<int, QString>>;

Lines LinesOf(const CLyrics& lyrics) {
  Lines out;
  for (const CLyrics_Struct& line : lyrics.m_arrLines) out.append({line.nTime, line.strText});
  return out;
}

// The closing entries that follow the timed lines of every text that has some.
Lines Closed(Lines lines, int shift = 0) {
  // The closing entry moves with the timed lines, so a text with offset -500 has it at 5990000 +
  // 500. The source note after it keeps its time.
  lines.append({CLyrics::kClosingTime - shift, QString()});
  lines.append({CLyrics::kNoteTime, g_UIText.LyricsSourceNote});
  return lines;
}

// A text without any timed line gives this single entry, with no closing entries after it.
Lines NoLyrics() { return {{CLyrics::kNoLyricsTime, g_UIText.NoLyrics}}; }

class LyricsTest : public ::testing::Test {
 protected:
  // Closed and NoLyrics read g_UIText, so its texts must be chosen first. For the same reason the
  // case tables are built inside the test bodies.
  void SetUp() override { SelectUIText(936); }
  CLyrics lyrics;
};

struct TextCase {
  const char* name;
  QString text;
  Lines lines;
  // The sign is that of the offset line: 500 makes lines earlier, -500 later.
  int offset;
};

// Minutes may exceed 59: [75:30.25] is 4530 s and 250 ms, 4530250. The fraction counts only in a
// tag of ten characters with a '.' before it, so [01:02.50] gives 62500 while [01:02.345] and
// [01:02:30] both give 62000. A first line after 2000 gets an empty entry at 0 in front; one at
// exactly 2000 does not. Times are sorted as unsigned numbers, which puts -60000 behind the other
// timed lines.
TEST_F(LyricsTest, LoadsLrcTexts) {
  // In the offset cases the value is taken off each time and the result is held at 0: with 500,
  // the line at 1000 moves to 500 and the one at 200 to 0. Since clamping and sorting both show in
  // the lists, the expected order is that of the final times.
  const QList<TextCase> cases = {
      {"CR LF and LF line ends, sorted", u"[00:05.50]a\r\n[00:01]b\n"_qs, Closed({{1000, u"b"_qs}, {5500, u"a"_qs}}), 0},
      {"several tags on one line", u"[00:01.00][00:00.50]Hi"_qs, Closed({{500, u"Hi"_qs}, {1000, u"Hi"_qs}}), 0},
      {"empty entry in front of a late first line", u"[00:03.00]x"_qs, Closed({{0, {}}, {3000, u"x"_qs}}), 0},
      {"no entry in front at 2 s", u"[00:02.00]x"_qs, Closed({{2000, u"x"_qs}}), 0},
      {"tags out of order",
       u"[00:01.30]c\n[00:01.10]a\n[00:01.20]b\n"_qs,
       Closed({{1100, u"a"_qs}, {1200, u"b"_qs}, {1300, u"c"_qs}}),
       0},
      {"tag lines, plain text and empty lines only", u"[ti:Song]\n[ar:Singer]\nplain words\n\n"_qs, NoLyrics(), 0},
      {"lines without tags between timed ones", u"words\n[00:01.00]a\nmore words\n"_qs, Closed({{1000, u"a"_qs}}), 0},
      {"minutes over 59", u"[00:01.00]a\n[75:30.25]b"_qs, Closed({{1000, u"a"_qs}, {4530250, u"b"_qs}}), 0},
      {"fractions count only at width 10",
       u"[00:01]a\n[01:02.345]b\n[01:02:30]c\n[01:02.50]d"_qs,
       Closed({{1000, u"a"_qs}, {62000, u"b"_qs}, {62000, u"c"_qs}, {62500, u"d"_qs}}),
       0},
      {"':' at position 2 and short lines ignored", u"[0:05]x\n[0:1]\n"_qs, NoLyrics(), 0},
      {"negative time sorts last and counts as late",
       u"[-1:00]x"_qs,
       Closed({{0, {}}, {-60000, u"x"_qs}}),
       0},
      {"text after the last ']' only", u"[00:01.00]a]b"_qs, Closed({{1000, u"b"_qs}}), 0},
      {"no ']' makes the whole line one entry", u"[00:01 open"_qs, Closed({{1000, u"[00:01 open"_qs}}), 0},
      {"CR-only line ends lose the first character", u"[00:01.00]a\r[00:02.00]b\r"_qs, Closed({{1000, u"a"_qs}}), 0},
      {"a NUL ends a line and passes over the next character",
       QStringView(u"[00:01.00]a\0[00:02.00]b", 23).toString(),
       Closed({{1000, u"a"_qs}}),
       0},
      // The offset moves the lines (not the last entry) once, when the text is loaded.
      {"negative offset", u"[DeltalTime:-500]\n[00:01.00]a"_qs, Closed({{1500, u"a"_qs}}, -500), -500},
      {"positive offset", u"[DeltalTime:500]\n[00:01.00]a\n[00:00.20]b"_qs, Closed({{0, u"b"_qs}, {500, u"a"_qs}}, 500), 500},
      {"offset with blank and sign", u"[DeltalTime: +250]\n[00:01.00]a"_qs, Closed({{750, u"a"_qs}}, 250), 250},
      {"offset digits up to the first other character", u"[DeltalTime:12ab]\n[00:01.00]a"_qs, Closed({{988, u"a"_qs}}, 12), 12},
      {"malformed offset reads 0", u"[DeltalTime:abc]\n[00:01.00]a"_qs, Closed({{1000, u"a"_qs}}), 0},
      {"offset without ']' reads 0", u"[DeltalTime:300\n[00:01.00]a"_qs, Closed({{1000, u"a"_qs}}), 0},
      {"offset beyond the int range saturates", u"[DeltalTime:-99999999999]"_qs, NoLyrics(), INT_MIN},
      {"offset line alone", u"[DeltalTime:300]"_qs, NoLyrics(), 300},
  };
  // The cases share one model, so a line or an offset left over from the case before would fail
  // the next one.
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    lyrics.LoadText(c.text);
    EXPECT_EQ(LinesOf(lyrics), c.lines);
    EXPECT_EQ(lyrics.m_nOffset, c.offset);
    // The last index points at the source note, or at the single entry of a text without timed
    // lines.
    EXPECT_EQ(lyrics.m_nLastIndex, c.lines.size() - 1);
    EXPECT_EQ(lyrics.m_nCurLine, 0);
    EXPECT_EQ(lyrics.m_bReady, 1);
  }
}

TEST_F(LyricsTest, AnsiAndUtf8TextsGiveTheSameLines) {
  const QString wide = u"[ti:歌]\n[00:12.00]你好，世界\n[00:15.50]再见"_qs;
  const Lines expected = Closed({{0, {}}, {12000, u"你好，世界"_qs}, {15500, u"再见"_qs}});
  // Files and the lyrics table hold ANSI bytes; service replies are UTF-8, with or without a BOM.
  const QByteArray ansi = text::ToAnsi(wide);
  // If both encodings gave the same bytes, the comparison below would prove nothing.
  ASSERT_NE(ansi, wide.toUtf8());
  for (const QString& decoded :
       {text::FromAnsi(ansi), text::FromUtf8(wide.toUtf8()), text::FromUtf8("\xEF\xBB\xBF" + wide.toUtf8())}) {
    lyrics.LoadText(decoded);
    EXPECT_EQ(LinesOf(lyrics), expected);
  }
}

TEST_F(LyricsTest, EmptyTextLeavesTheModelAndALaterLoadResetsTheOffset) {
  lyrics.LoadText(u"[DeltalTime:-500]\n[00:01.00]a"_qs);
  // A value other than 0 is set so that a reset by the empty loads below would be seen.
  lyrics.m_nCurLine = 2;
  const Lines loaded = LinesOf(lyrics);
  // A null string and an empty one both count as no text and must change nothing.
  lyrics.LoadText(QString());
  lyrics.LoadText(u""_qs);
  EXPECT_EQ(LinesOf(lyrics), loaded);
  EXPECT_EQ(lyrics.m_nCurLine, 2);
  EXPECT_EQ(lyrics.m_nOffset, -500);

  // This text has no offset line, so the -500 of the first one must not carry over to it.
  lyrics.LoadText(u"[00:01.00]b"_qs);
  EXPECT_EQ(lyrics.m_nOffset, 0);
  EXPECT_EQ(LinesOf(lyrics), Closed({{1000, u"b"_qs}}));

  lyrics.Clear();
  EXPECT_TRUE(lyrics.m_arrLines.isEmpty());
  // The last index is 0 for an empty list too, so it cannot tell an empty model from one with a
  // single entry. FindLine gives -1 for the empty one.
  EXPECT_EQ(lyrics.m_nLastIndex, 0);
  EXPECT_EQ(lyrics.m_bReady, 0);
  EXPECT_EQ(lyrics.FindLine(1000), -1);
}

// References a song holds besides the caller's: AddRef reports the new count.
long OtherReferences(IMedia* song) {
  // With the caller's reference alone AddRef reports 2; taking off the one just added and then the
  // caller's leaves 0. A model that holds the song makes it 1.
  const long count = song->AddRef() - 1;
  song->Release();
  return count - 1;
}

TEST_F(LyricsTest, KeepsTheSongItsLinesWereLoadedFor) {
  IMedia* first = CreateMedia(0);
  IMedia* second = CreateMedia(0);
  {
    CLyrics model;
    model.LoadText(u"[00:01.00]a"_qs, first);
    EXPECT_EQ(model.GetMedia(), first);
    EXPECT_EQ(OtherReferences(first), 1);

    model.LoadText(u"[00:02.00]b"_qs, first);  // the same song again
    // Loading the same song again must leave one reference, neither piling up a second nor losing
    // the first.
    EXPECT_EQ(OtherReferences(first), 1);

    model.LoadText(QString(), second);  // no text: lines and song stay
    EXPECT_EQ(model.GetMedia(), first);
    EXPECT_EQ(OtherReferences(second), 0);

    model.LoadText(u"[00:03.00]c"_qs, second);
    EXPECT_EQ(OtherReferences(first), 0);
    EXPECT_EQ(OtherReferences(second), 1);

    model.Clear();
    EXPECT_EQ(model.GetMedia(), nullptr);
    EXPECT_EQ(OtherReferences(second), 0);

    // The song is loaded once more so that the destructor has a reference to give back at the end
    // of the block.
    model.LoadText(u"[00:04.00]d"_qs, second);
  }
  EXPECT_EQ(OtherReferences(second), 0);  // the model's end lets go of it
  first->Release();
  second->Release();
}

// The result is the number of characters used up, so start plus result is the next start: 0, 3, 7,
// 11. The last read takes the 'h', the end as a NUL and one more place after it, which leads to 14
// in a text of 12 characters. A loop must therefore stop at or beyond the length and not wait for
// an exact match.
TEST_F(LyricsTest, ReadLineCountsTheLineEnd) {
  const QString text = u"ab\ncd\r\nef\rgh"_qs;
  QString line;
  EXPECT_EQ(CLyrics::ReadLine(text, 0, line), 3);
  EXPECT_EQ(line, u"ab"_qs);
  line.clear();
  EXPECT_EQ(CLyrics::ReadLine(text, 3, line), 4);
  EXPECT_EQ(line, u"cd"_qs);
  line.clear();
  EXPECT_EQ(CLyrics::ReadLine(text, 7, line), 4);  // passes over the 'g' after the CR
  EXPECT_EQ(line, u"ef"_qs);
  // ReadLine appends to the string it is given, as the 'x' kept in front shows. That is why the
  // line is cleared between the reads above.
  line = u"x"_qs;
  EXPECT_EQ(CLyrics::ReadLine(text, 11, line), 3);  // the end counts as a terminating NUL
  EXPECT_EQ(line, u"xh"_qs);
}

TEST_F(LyricsTest, FindLineForPositions) {
  lyrics.LoadText(u"[00:01.00]a\n[00:02.00]b\n[00:03.00]c"_qs);
  const QList<std::pair<unsigned int, int>> cases = {
      {0, 0},       {500, 0},     {1000, 0},       {1001, 0},       {2000, 0}, {2001, 1},
      {3000, 1},    {3001, 2},    {5990000, 2},    {5990001, 3},    {5999999, 3},
      {6000000, 4}, {UINT_MAX, 4},
  };
  for (const auto& [time, index] : cases) EXPECT_EQ(lyrics.FindLine(time), index) << time;

  lyrics.LoadText(u"no tags"_qs);
  // With the single "no lyrics" entry, positions before and after its time both give 0.
  EXPECT_EQ(lyrics.FindLine(0), 0);
  EXPECT_EQ(lyrics.FindLine(200000), 0);
}

TEST_F(LyricsTest, ShiftTimesByHalfSeconds) {
  // The first tag has no text and makes an empty entry at 0, which stays there through the shifts
  // below, while the 'x' at the same time moves.
  lyrics.LoadText(u"[00:00]\n[00:00]x\n[00:00.30]a\n[00:02.50]b"_qs);
  ASSERT_EQ(LinesOf(lyrics), Closed({{0, {}}, {0, u"x"_qs}, {300, u"a"_qs}, {2500, u"b"_qs}}));

  lyrics.ShiftTimes(500);
  EXPECT_EQ(LinesOf(lyrics), Closed({{0, {}}, {0, u"x"_qs}, {0, u"a"_qs}, {2000, u"b"_qs}}, 500));
  lyrics.ShiftTimes(-500);
  lyrics.ShiftTimes(-500);
  // The clamping is not undone by stepping back: 'a' went from 300 to 0 and two steps later is at
  // 1000, where 300 + 500 would have been 800. 'b' was never held and ends at 3000.
  EXPECT_EQ(LinesOf(lyrics), Closed({{0, {}}, {1000, u"x"_qs}, {1000, u"a"_qs}, {3000, u"b"_qs}}, -500));

  lyrics.LoadText(u"no tags"_qs);
  lyrics.ShiftTimes(500);
  // The "no lyrics" entry is not moved by a step.
  EXPECT_EQ(LinesOf(lyrics), NoLyrics());
}

struct WriteCase {
  const char* name;
  QString text;
  QList<int> steps;  // half-second steps of the lyric view, +500 or -500
  QString written;
};

TEST_F(LyricsTest, WriteAdjustedFoldsTheStepsIntoTheOffsetLine) {
  // Written times are the shown ones plus offset and steps. In the second case 300 and two steps
  // of -500 make -700: the line at 1000 is loaded as 700, shifted to 1700 and written as 1700 -
  // 700 = 1000. A line from 200 held at 0 is written as 0 + 500, so its old time is lost. The
  // empty entry in front stays [00:00.00] without the sum.
  const QList<WriteCase> cases = {
      {"one step forward", u"[00:02.00]a"_qs, {500}, u"[DeltalTime:500]\n[00:02.00]a\n"_qs},
      {"steps back on an offset text",
       u"[DeltalTime:300]\n[00:01.00]a\n[01:02.34]b"_qs,
       {-500, -500},
       u"[DeltalTime:-700]\n[00:01.00]a\n[01:02.34]b\n"_qs},
      {"empty entry in front is written",
       u"[00:05.00]x"_qs,
       {500},
       u"[DeltalTime:500]\n[00:00.00]\n[00:05.00]x\n"_qs},
      // A line moved before the start is held at 0, and written where it then lies.
      {"line clamped at the start", u"[00:00.20]a\n[00:01.00]b"_qs, {500}, u"[DeltalTime:500]\n[00:00.50]a\n[00:01.00]b\n"_qs},
      {"100 minutes or more take three digits",
       u"[00:01.00]a\n[99:99.99]z"_qs,
       {500},
       u"[DeltalTime:500]\n[00:01.00]a\n[100:39.99]z\n"_qs},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    lyrics.LoadText(c.text);
    // ShiftTimes leaves m_nOffset alone, so the caller has to add up its steps and pass the sum
    // when writing.
    int adjustment = 0;
    for (int step : c.steps) {
      lyrics.ShiftTimes(step);
      adjustment += step;
    }
    EXPECT_EQ(lyrics.WriteAdjusted(adjustment), c.written);
    // The offset is now part of the written text, and keeping it in the model would count it twice
    // in a later write.
    EXPECT_EQ(lyrics.m_nOffset, 0);
  }
}

TEST_F(LyricsTest, WrittenTextLoadsAsTheAdjustedLines) {
  // The first line loads as 500 + 1000 = 1500 and the three steps bring it to exactly 0, so no
  // clamping spoils the comparison. Tags carry hundredths, and all times here are multiples of 10
  // ms, so none is rounded in the text.
  lyrics.LoadText(u"[ti:x]\n[DeltalTime:-1000]\n[00:00.50]a\n[00:03.00][00:07.25]b\n[00:09.90]c"_qs);
  lyrics.ShiftTimes(500);
  lyrics.ShiftTimes(500);
  lyrics.ShiftTimes(500);
  const Lines adjusted = LinesOf(lyrics);

  CLyrics reloaded;
  reloaded.LoadText(lyrics.WriteAdjusted(1500));
  EXPECT_EQ(LinesOf(reloaded), adjusted);
  // The text's -1000 and the steps of 1500 add up to 500.
  EXPECT_EQ(reloaded.m_nOffset, 500);
}

TEST_F(LyricsTest, WriteAdjustedWithoutTimedLinesWritesNothing) {
  // An offset line alone is not enough for a written text. The result is empty, which tells the
  // caller that there is nothing to store.
  lyrics.LoadText(u"[DeltalTime:200]\nplain words"_qs);
  EXPECT_TRUE(lyrics.WriteAdjusted(500).isEmpty());
  EXPECT_EQ(LinesOf(lyrics), NoLyrics());
  // A cleared model has no entries at all, not even the "no lyrics" one, and must give the same
  // empty answer.
  lyrics.Clear();
  EXPECT_TRUE(lyrics.WriteAdjusted(500).isEmpty());
}

}  // namespace
