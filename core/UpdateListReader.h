#pragma once
// Reads the update list "update/Update.txt": ANSI text, lines ended by LF or CR LF, empty lines
// skipped; each meaningful line is key=value and only the order of the lines counts. The file
// is read whole at Open (the list download is bounded). The list begins with a header line and
// the new version, then the number of entries and the entries. One thread.

#include <QByteArray>
#include <QList>
#include <QString>

class CUpdateListReader {
 public:
  // False when the file cannot be opened or read.
  bool Open(const QString& path);
  // Reads the list from its bytes.
  void Load(const QByteArray& bytes);
  // The next non-empty line without its line end; empty at the end of the file.
  QByteArray NextLine();
  // The value of the next line: everything after the '=' that ends the key (leading '=' are
  // skipped; further '=' belong to the value; nothing trimmed), empty when no '=' follows the
  // key. Decoded from the ANSI code page.
  QString NextValue();
  // Passes `count` non-empty lines, or up to the end of the file.
  void SkipLines(int count);
  // Passes the header line and returns the version after it.
  QString ReadVersion();
  bool AtEnd() const { return m_next >= m_lines.size(); }

 private:
  QList<QByteArray> m_lines;
  qsizetype m_next = 0;
};

// What a list says of itself before it is installed: its version, and whether its publisher
// made it a required update. The mark is a line "required=1" after the entries (the last line
// there with the key "required" counts); it lies inside what the publisher signs, and older
// updaters pass over it.
struct UpdateListSummary {
  QString version;
  bool required = false;
};
UpdateListSummary SummarizeUpdateList(const QByteArray& bytes);
// The list's bytes marked required (unchanged when they are already).
QByteArray MarkUpdateListRequired(const QByteArray& bytes);

// A number as atoi reads it: leading white space, an optional sign, digits; 0 for anything
// else, the int limits for what lies beyond them.
int AtoiValue(const QString& text);
