// Fuzz entry point of the LRC reader. The first byte picks how the rest becomes wide text, as
// the three sources of lyrics hand it over: 'A' ANSI bytes (files, the lyrics table), '8' UTF-8
// (service replies), anything else UTF-16LE as it stands (every unit, NUL and CR included).
// Each input must load into a model that keeps the model's promises, and the adjusted text
// written from it must load again; a broken promise aborts with its name.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/UIText.h"
#include "platform/text/AnsiText.h"
#include "media/Lyrics.h"

namespace {

// Lyrics texts are short (the lyrics table's column holds 8192 characters) and the reader's
// sort is quadratic, so longer inputs say nothing new and only slow the search down.
constexpr size_t kMaxInput = 16384;

void Require(bool ok, const char* promise) {
  if (ok) return;
  std::fprintf(stderr, "lyrics model broke its promise: %s\n", promise);
  std::abort();
}

QString Decode(const uint8_t* data, size_t size) {
  const auto* bytes = reinterpret_cast<const char*>(data + 1);
  const auto length = static_cast<qsizetype>(size - 1);
  switch (data[0]) {
    case 'A': return text::FromAnsi(bytes, length);
    case '8': return text::FromUtf8(bytes, length);
    default: return text::FromUtf16LE(QByteArray(bytes, length));
  }
}

bool IsSorted(const CLyrics& lyrics, qsizetype count) {
  for (qsizetype i = 1; i < count; ++i) {
    if (quint32(lyrics.m_arrLines[i - 1].nTime) > quint32(lyrics.m_arrLines[i].nTime)) return false;
  }
  return true;
}

void CheckFindLine(const CLyrics& lyrics) {
  const int last = lyrics.m_nLastIndex;
  const bool sorted = IsSorted(lyrics, lyrics.m_arrLines.size());
  auto time = [&](int i) { return quint32(lyrics.m_arrLines[i].nTime); };
  auto check = [&](quint32 t) {
    const int found = lyrics.FindLine(t);
    Require(found >= -1 && found <= last, "FindLine stays in range");
    if (!sorted) return;
    if (t <= time(0)) Require(found == 0, "FindLine gives 0 up to the first line");
    else if (t > time(last)) Require(found == last, "FindLine gives the last index after the last line");
    else Require(found >= 0 && time(found) < t && t <= time(found + 1), "FindLine gives the line of the time");
  };
  check(0);
  check(UINT_MAX);
  for (int i = 0; i <= last && i < 64; ++i) {
    check(time(i) - 1);
    check(time(i));
    check(time(i) + 1);
  }
}

void CheckLoaded(const CLyrics& lyrics) {
  const qsizetype count = lyrics.m_arrLines.size();
  Require(lyrics.m_bReady == 1 && lyrics.m_nCurLine == 0, "a load leaves the model ready at line 0");
  Require(count > 0 && lyrics.m_nLastIndex == count - 1, "the last index is the last entry's");
  if (!lyrics.HasTimedLines()) {
    Require(count == 1 && lyrics.m_arrLines[0].nTime == CLyrics::kNoLyricsTime &&
                lyrics.m_arrLines[0].strText == g_UIText.NoLyrics.Str(),
            "a text without timed lines gives the no-lyrics entry");
  } else {
    const CLyrics_Struct& note = lyrics.m_arrLines[count - 1];
    Require(note.nTime == CLyrics::kNoteTime && note.strText == g_UIText.LyricsSourceNote.Str(),
            "the source note closes the lines");
    Require(lyrics.m_arrLines[count - 2].strText.isEmpty(), "an empty entry comes before the note");
    if (lyrics.m_nOffset == 0) {
      Require(quint32(lyrics.m_arrLines[0].nTime) <= 2000, "the first line is at most 2 s in");
      Require(IsSorted(lyrics, count - 2), "the timed lines are sorted");
      Require(lyrics.m_arrLines[count - 2].nTime == CLyrics::kClosingTime, "the closing entry is at 99:50");
    }
  }
  CheckFindLine(lyrics);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool textsFilled = (SelectUIText(936), true);
  (void)textsFilled;
  if (size < 2 || size > kMaxInput) return 0;

  CLyrics lyrics;
  const QString text = Decode(data, size);
  lyrics.LoadText(text);
  if (text.isEmpty()) {
    Require(lyrics.m_arrLines.isEmpty() && lyrics.m_bReady == 0, "an empty text leaves the model as it was");
    return 0;
  }
  CheckLoaded(lyrics);

  // Some half-second steps of the lyric view, then the text it would store.
  const int steps = int(data[size - 1] % 9) - 4;
  for (int i = 0; i < std::abs(steps); ++i) lyrics.ShiftTimes(steps > 0 ? 500 : -500);
  const qint64 total = qint64(steps) * 500 + lyrics.m_nOffset;
  const bool timed = lyrics.HasTimedLines();
  const QString written = lyrics.WriteAdjusted(steps * 500);
  Require(written.isEmpty() == !timed, "an adjusted text is written exactly when there are timed lines");
  if (!timed) return 0;
  Require(lyrics.m_nOffset == 0, "writing clears the offset");

  CLyrics reloaded;
  reloaded.LoadText(written);
  CheckLoaded(reloaded);
  Require(reloaded.m_nOffset == int(std::clamp<qint64>(total, INT_MIN, INT_MAX)),
          "the written offset line carries the steps and the text's offset");
  return 0;
}
