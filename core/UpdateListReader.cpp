#include "core/UpdateListReader.h"

#include "platform/text/AnsiText.h"

#include <QFile>
#include <climits>

bool CUpdateListReader::Open(const QString& path) {
  Load(QByteArray());
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  Load(bytes);
  return true;
}

void CUpdateListReader::Load(const QByteArray& bytes) {
  m_lines.clear();
  m_next = 0;
  for (QByteArray line : bytes.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (!line.isEmpty()) m_lines.append(line);
  }
}

QByteArray CUpdateListReader::NextLine() { return AtEnd() ? QByteArray() : m_lines[m_next++]; }

QString CUpdateListReader::NextValue() {
  const QByteArray line = NextLine();
  qsizetype keyStart = 0;
  while (keyStart < line.size() && line[keyStart] == '=') ++keyStart;
  const qsizetype equals = line.indexOf('=', keyStart);
  return equals < 0 ? QString() : text::FromAnsi(line.mid(equals + 1));
}

void CUpdateListReader::SkipLines(int count) {
  for (int i = 0; i < count && !AtEnd(); ++i) ++m_next;
}

QString CUpdateListReader::ReadVersion() {
  SkipLines(1);
  return NextValue();
}

UpdateListSummary SummarizeUpdateList(const QByteArray& bytes) {
  CUpdateListReader reader;
  reader.Load(bytes);
  UpdateListSummary summary;
  summary.version = reader.ReadVersion();
  const int entries = AtoiValue(reader.NextValue());
  constexpr int kLinesPerEntry = 6;
  for (int i = 0; i < entries && !reader.AtEnd(); ++i) reader.SkipLines(kLinesPerEntry);
  while (!reader.AtEnd()) {
    QByteArray line = reader.NextLine();
    qsizetype keyStart = 0;
    while (keyStart < line.size() && line[keyStart] == '=') ++keyStart;
    const qsizetype equals = line.indexOf('=', keyStart);
    if (equals < 0 || line.mid(keyStart, equals - keyStart).trimmed().toLower() != "required") continue;
    summary.required = line.mid(equals + 1) == "1";
  }
  return summary;
}

QByteArray MarkUpdateListRequired(const QByteArray& bytes) {
  if (SummarizeUpdateList(bytes).required) return bytes;
  QByteArray marked = bytes;
  if (!marked.isEmpty() && !marked.endsWith('\n')) marked += "\r\n";
  return marked + "required=1\r\n";
}

int AtoiValue(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i].unicode() - u'0');
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}
