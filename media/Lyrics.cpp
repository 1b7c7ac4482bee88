#include "media/Lyrics.h"

#include <QStringView>
#include <algorithm>
#include <climits>
#include <new>
#include <utility>

#include "core/UIText.h"
#include "media/IMedia.h"

namespace {

constexpr QStringView kOffsetMark = u"DeltalTime:";

bool IsBlank(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// A decimal number read the way the C library's atoi reads one: leading blanks, an optional
// sign, then digits up to the first other character; 0 without digits. Saturates at the int
// range, as that library does. The offset line's text goes through the ANSI code page first;
// that changes no blank, sign or digit, so the wide text is read directly.
int ReadLeadingInt(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  qint64 value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i].unicode() - u'0');
    if (value > qint64(INT_MAX) + 1) break;
  }
  if (negative) return value > qint64(INT_MAX) ? INT_MIN : int(-value);
  return value > INT_MAX ? INT_MAX : int(value);
}

// The two-character number at `pos` of a time tag (fewer when the line ends there).
int TagNumber(const QString& line, qsizetype pos) { return ReadLeadingInt(QStringView(line).mid(pos, 2)); }

// The shifting rule for one entry; `amount` may be any int or its negation.
int ShiftedTime(const CLyrics_Struct& line, qint64 amount) {
  if (line.nTime == 0 && line.strText.isEmpty()) return 0;
  const quint32 time = quint32(line.nTime);
  if (amount > 0 && time < amount) return 0;
  // Times wrap like the 32-bit values they are; "negative" times compare as late ones.
  return int(time - quint32(amount));
}

}  // namespace

CLyrics::CLyrics(CVTMediaData* pMediaData) : m_pMediaData(pMediaData) {}

CLyrics::~CLyrics() { ReleaseMedia(); }

void CLyrics::ReleaseMedia() {
  if (m_pMedia) m_pMedia->Release();
  m_pMedia = nullptr;
}

void CLyrics::Clear() {
  ReleaseMedia();
  m_arrLines.clear();
  m_nOffset = 0;
  m_nLastIndex = 0;
  m_nCurLine = 0;
  m_bReady = 0;
}

void CLyrics::LoadText(const QString& text, IMedia* pMedia) {
  if (text.isEmpty()) return;
  if (pMedia) pMedia->AddRef();
  Clear();
  m_pMedia = pMedia;
  QString line;
  for (qsizetype pos = 0; pos < text.size();) {
    line.clear();
    pos += ReadLine(text, pos, line);
    ParseLine(line);
  }
  Finish();
  // Applied once per load, so pauses, resumes and stalls (which restart the views) never
  // shift again, and WriteAdjusted can give the lines back their own times.
  ShiftTimes(m_nOffset);
  m_bReady = 1;
}

qsizetype CLyrics::ReadLine(const QString& text, qsizetype start, QString& line) {
  qsizetype end = start;
  while (end < text.size() && text[end] != u'\0' && text[end] != u'\r' && text[end] != u'\n') ++end;
  line.append(QStringView(text).mid(start, end - start));
  const bool atLineFeed = end < text.size() && text[end] == u'\n';
  return end - start + (atLineFeed ? 1 : 2);
}

void CLyrics::ParseLine(const QString& line) {
  const qsizetype length = line.size();
  if (length < 6) return;

  if (QStringView(line).mid(1, kOffsetMark.size()) == kOffsetMark) {
    const QString value = line.mid(line.lastIndexOf(u':') + 1);
    const qsizetype close = value.lastIndexOf(u']');
    m_nOffset = close < 0 ? 0 : ReadLeadingInt(QStringView(value).left(close));
    return;
  }

  if (line[3] != u':' || line[2] < u'0' || line[2] > u'9') return;

  // Every tag of the line is read at the width of the first one.
  const qsizetype width = line.indexOf(u']') + 1;
  const QString text = line.mid(line.lastIndexOf(u']') + 1);
  for (qsizetype p = 0; p + 6 < length; p += width) {
    if (line[p] != u'[' || line[p + 3] != u':') break;
    int time = TagNumber(line, p + 1) * 60000 + TagNumber(line, p + 4) * 1000;
    if (width == 10 && line[p + 6] == u'.') time += TagNumber(line, p + 7) * 10;
    AppendLine(time, text);
    // Without any ']' the whole line is one entry's text.
    if (width == 0) break;
  }
}

void CLyrics::AppendLine(int time, const QString& text) {
  try {
    m_arrLines.append(CLyrics_Struct{time, text});
    ++m_nLastIndex;
  } catch (const std::bad_alloc&) {
    // An entry that cannot be stored is skipped; the line's further tags are still read.
  }
}

void CLyrics::Finish() {
  if (m_nLastIndex == 0) {
    m_arrLines.append(CLyrics_Struct{kNoLyricsTime, g_UIText.NoLyrics});
    return;
  }
  m_nLastIndex = int(m_arrLines.size()) - 1;

  // Selection sort on the times as unsigned values: among equal times the first one found
  // stays the minimum, which fixes the order of lines that share a time.
  const qsizetype last = m_arrLines.size() - 1;
  for (qsizetype i = 0; i < last; ++i) {
    qsizetype m = i;
    for (qsizetype j = i + 1; j <= last; ++j) {
      if (quint32(m_arrLines[j].nTime) < quint32(m_arrLines[m].nTime)) m = j;
    }
    if (m != i) m_arrLines.swapItemsAt(i, m);
  }

  if (quint32(m_arrLines.first().nTime) > 2000) {
    m_arrLines.prepend(CLyrics_Struct{0, QString()});
    ++m_nLastIndex;
  }
  m_arrLines.append(CLyrics_Struct{kClosingTime, QString()});
  m_arrLines.append(CLyrics_Struct{kNoteTime, g_UIText.LyricsSourceNote});
  m_nLastIndex += 2;
}

void CLyrics::ShiftTimes(int amount) {
  const qsizetype end = qMin<qsizetype>(m_nLastIndex, m_arrLines.size() - 1);
  for (qsizetype i = 0; i < end; ++i) m_arrLines[i].nTime = ShiftedTime(m_arrLines[i], amount);
}

int CLyrics::FindLine(unsigned int time) const {
  if (m_arrLines.isEmpty()) return -1;
  const int last = qMin(m_nLastIndex, int(m_arrLines.size()) - 1);
  if (time <= quint32(m_arrLines[0].nTime)) return 0;
  if (time > quint32(m_arrLines[last].nTime)) return last;
  for (int i = 0; i < last; ++i) {
    if (quint32(m_arrLines[i].nTime) < time && time <= quint32(m_arrLines[i + 1].nTime)) return i;
  }
  return -1;
}

bool CLyrics::HasTimedLines() const { return m_nLastIndex >= 2 && m_arrLines.size() > m_nLastIndex; }

QString CLyrics::WriteAdjusted(int adjustment) {
  if (!HasTimedLines()) return QString();
  const qint64 total = qint64(adjustment) + m_nOffset;
  // The offset line holds an int; a sum beyond that range is kept at its edge.
  const int written = int(std::clamp<qint64>(total, INT_MIN, INT_MAX));
  QString out = QString::asprintf("[DeltalTime:%d]\n", written);
  // The last two entries are the closing ones, which every load adds again.
  const qsizetype closing = m_nLastIndex - 1;
  for (qsizetype i = 0; i < m_nLastIndex; ++i) {
    CLyrics_Struct& line = m_arrLines[i];
    line.nTime = ShiftedTime(line, -qint64(written));
    if (i == closing) continue;
    const quint32 t = quint32(line.nTime);
    out += QString::asprintf("[%02u:%02u.%02u]", t / 60000, (t % 60000) / 1000, (t % 1000) / 10);
    out += line.strText;
    out += u'\n';
  }
  m_nOffset = 0;
  return out;
}
