#pragma once
// A line-preserving model of an INI-style text: "[section]" lines, "key=value" lines,
// comments and blank lines. Edits touch only the lines they change, so the order, spacing,
// comments and line ends of everything else survive a rewrite. Shared by the profile files
// and the desktop's key files (desktop entries, mimeapps.list).
//
// Not thread-safe: one owner at a time.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace os {

struct IniSyntax {
  Qt::CaseSensitivity names = Qt::CaseInsensitive;  // section and key names
  QString commentStarts = QStringLiteral(";");      // a line starting with one is a comment
  QString newLine = QStringLiteral("\r\n");         // for new lines when the text has none
};

class IniText {
 public:
  using Syntax = IniSyntax;
  explicit IniText(const QString& text = QString(), Syntax syntax = Syntax());

  // Every section name once, in order of first appearance, as first spelt.
  QStringList SectionNames() const;
  bool HasSection(const QString& section) const;
  // The keys of the first section of that name, in order (a line without '=' is a key too).
  QStringList KeyNames(const QString& section) const;
  // The text after the first '=' of the key's line in the first such section, trimmed;
  // empty for a line without '='; nullopt when the section or key is missing.
  std::optional<QString> Value(const QString& section, const QString& key) const;

  // Replaces the key's value in place, or adds the key after the section's last key, or
  // adds the section at the end of the text.
  void SetValue(const QString& section, const QString& key, const QString& value);
  // Return whether anything was removed.
  bool RemoveKey(const QString& section, const QString& key);
  bool RemoveSection(const QString& section);

  QString Text() const;

 private:
  enum class Kind { Other, Section, Entry };
  struct Line {
    QString text;  // without its line end
    QString end;   // "\r\n", "\n" or empty for a last line without one
    Kind kind = Kind::Other;
    QString name;  // section or key name, trimmed
  };

  Line Parse(QString text, QString end) const;
  // Index of the first section header of that name, or -1.
  int FindSection(const QString& section) const;
  // One past the last line of the section whose header is at `header`.
  int SectionEnd(int header) const;
  int FindKey(int header, const QString& key) const;
  void InsertLine(int at, const QString& text);

  Syntax m_syntax;
  QString m_newLine;
  std::vector<Line> m_lines;
};

}  // namespace os
