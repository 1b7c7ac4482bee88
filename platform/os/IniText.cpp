/*
 * Splits a text into lines, each stored with its own line end and classified once by Parse, and
 * joins them again in Text. Lookups scan that list: FindSection finds a header, SectionEnd bounds
 * its lines and FindKey searches between them. Edits change, insert or erase single lines or a run
 * of them, so the rest is written back as it was read. Positions are plain indexes into m_lines
 * and hold only until the next insertion or removal.
 */
#include "platform/os/IniText.h"

namespace os {

IniText::IniText(const QString& text, Syntax syntax) : m_syntax(std::move(syntax)) {
  m_newLine = m_syntax.newLine;
  qsizetype start = 0;
  bool newLineSeen = false;
  while (start < text.size()) {
    const qsizetype lf = text.indexOf(u'\n', start);
    if (lf < 0) {
      m_lines.push_back(Parse(text.mid(start), QString()));
      break;
    }
    // The '\r' counts as part of the line end and not of the text: "a\r\nb" has its '\n' at 2, so
    // the first line is "a" with length 2 - 0 - 1 = 1.
    const bool crlf = lf > start && text[lf - 1] == u'\r';
    const QString end = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    if (!newLineSeen) {
      m_newLine = end;  // new lines follow the text's own style
      newLineSeen = true;
    }
    m_lines.push_back(Parse(text.mid(start, lf - start - (crlf ? 1 : 0)), end));
    start = lf + 1;
  }
}

IniText::Line IniText::Parse(QString text, QString end) const {
  Line line{std::move(text), std::move(end), Kind::Other, QString()};
  const QString trimmed = line.text.trimmed();
  if (trimmed.isEmpty() || m_syntax.commentStarts.contains(trimmed.front())) return line;
  if (trimmed.front() == u'[') {
    // The last ']' closes the name, so "[a]b]" names the section "a]b". A line with '[' but no ']'
    // falls through and becomes an entry.
    const qsizetype close = trimmed.lastIndexOf(u']');
    if (close > 0) {
      line.kind = Kind::Section;
      line.name = trimmed.mid(1, close - 1).trimmed();
      return line;
    }
  }
  line.kind = Kind::Entry;
  const qsizetype eq = trimmed.indexOf(u'=');
  line.name = (eq < 0 ? trimmed : trimmed.left(eq)).trimmed();
  return line;
}

QStringList IniText::SectionNames() const {
  QStringList names;
  for (const Line& line : m_lines) {
    if (line.kind == Kind::Section && !names.contains(line.name, m_syntax.names)) names.append(line.name);
  }
  return names;
}

bool IniText::HasSection(const QString& section) const { return FindSection(section) >= 0; }

QStringList IniText::KeyNames(const QString& section) const {
  QStringList names;
  const int header = FindSection(section);
  if (header < 0) return names;
  for (int i = header + 1, end = SectionEnd(header); i < end; ++i) {
    if (m_lines[i].kind == Kind::Entry) names.append(m_lines[i].name);
  }
  return names;
}

std::optional<QString> IniText::Value(const QString& section, const QString& key) const {
  const int header = FindSection(section);
  if (header < 0) return std::nullopt;
  const int at = FindKey(header, key);
  if (at < 0) return std::nullopt;
  const QString& text = m_lines[at].text;
  const qsizetype eq = text.indexOf(u'=');
  // A key without '=' gives an empty string, which callers can tell from the nullopt of a missing
  // key. Only the first '=' separates, so "a=b=c" has the value "b=c".
  return eq < 0 ? QString() : text.mid(eq + 1).trimmed();
}

void IniText::SetValue(const QString& section, const QString& key, const QString& value) {
  int header = FindSection(section);
  if (header < 0) {
    InsertLine(int(m_lines.size()), u'[' + section + u']');
    header = int(m_lines.size()) - 1;
  }
  const int at = FindKey(header, key);
  if (at >= 0) {
    // The key keeps the spelling it has in the text, but indentation and spaces around '=' go: "
    // Key = 1" set to 2 becomes "Key=2".
    m_lines[at].text = m_lines[at].name + u'=' + value;
    return;
  }
  // With no entries yet, the new key goes right below the header. Otherwise it follows the last
  // entry, so blank lines and comments that close the section stay below it.
  int after = header;
  for (int i = header + 1, end = SectionEnd(header); i < end; ++i) {
    if (m_lines[i].kind == Kind::Entry) after = i;
  }
  InsertLine(after + 1, key + u'=' + value);
}

bool IniText::RemoveKey(const QString& section, const QString& key) {
  const int header = FindSection(section);
  const int at = header < 0 ? -1 : FindKey(header, key);
  if (at < 0) return false;
  // Just the first match goes; a later duplicate of the key in this section then becomes the one
  // Value finds.
  m_lines.erase(m_lines.begin() + at);
  return true;
}

bool IniText::RemoveSection(const QString& section) {
  const int header = FindSection(section);
  if (header < 0) return false;
  // Comments and blank lines up to the next header go with the section. A second section of the
  // same name stays and is found from then on.
  m_lines.erase(m_lines.begin() + header, m_lines.begin() + SectionEnd(header));
  return true;
}

QString IniText::Text() const {
  QString text;
  for (const Line& line : m_lines) text += line.text + line.end;
  return text;
}

int IniText::FindSection(const QString& section) const {
  const QString name = section.trimmed();
  for (int i = 0; i < int(m_lines.size()); ++i) {
    if (m_lines[i].kind == Kind::Section && m_lines[i].name.compare(name, m_syntax.names) == 0) return i;
  }
  return -1;
}

int IniText::SectionEnd(int header) const {
  int i = header + 1;
  while (i < int(m_lines.size()) && m_lines[i].kind != Kind::Section) ++i;
  return i;
}

int IniText::FindKey(int header, const QString& key) const {
  const QString name = key.trimmed();
  for (int i = header + 1, end = SectionEnd(header); i < end; ++i) {
    if (m_lines[i].kind == Kind::Entry && m_lines[i].name.compare(name, m_syntax.names) == 0) return i;
  }
  return -1;
}

void IniText::InsertLine(int at, const QString& text) {
  // A line inserted after a last line without a line end gives that line one and takes
  // over its place as the unterminated last line, so the text's ending stays as it was.
  QString end = m_newLine;
  if (at > 0 && at == int(m_lines.size()) && m_lines[at - 1].end.isEmpty()) {
    m_lines[at - 1].end = m_newLine;
    end = QString();
  }
  // Parsing the new line sets its kind and name, without which later lookups would not find it.
  m_lines.insert(m_lines.begin() + at, Parse(text, end));
}

}  // namespace os
