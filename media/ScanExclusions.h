#pragma once
// The folder-name patterns that the music scans do not enter, read from "filtermap.xml" in the
// data folder: a document element holding "type" elements, each naming one pattern in its
// attribute "name" (ANSI code page). The program only reads the file.
//
// Threading: any thread. The start-up scan loads the list before its own search begins; every
// search works on a copy taken when it starts.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <mutex>

class CScanExclusions {
 public:
  // When the document loads, the list becomes the "name" of every "type" child of the
  // document element, in document order (a "type" without "name" gives an empty pattern).
  // A missing or unparsable file leaves the list as it was. True when the file was read.
  bool Load(const QString& path);
  QStringList Patterns() const;
  void SetPatterns(const QStringList& patterns);

 private:
  mutable std::mutex m_lock;
  QStringList m_patterns;
};

// The program's one list, empty at start.
extern CScanExclusions g_scanExclusions;

// True when a folder named `name` is excluded by one of the patterns: the name contains the
// pattern (case-sensitive). An empty pattern excludes nothing.
bool IsExcludedFolderName(QStringView name, const QStringList& patterns);
