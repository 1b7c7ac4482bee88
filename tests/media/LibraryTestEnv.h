#pragma once
// A data folder of its own for every library test, and the start-up and restart of the
// library as the controller runs them. The databases are files in that folder; tests write
// rows of their own with raw SQL to show how the library reads what it finds.

#include "media/IMedia.h"
#include "media/VTMediaData.h"

#include "common/TestEnv.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

class LibraryTest : public ::testing::Test {
 protected:
  LibraryTest();
  ~LibraryTest() override;

  // The data folder ("data/" under a private program folder), with a trailing '/'.
  QString DataPath() const { return m_dataPath; }
  // A folder for song files that exist.
  QString MusicPath() const { return m_home.Path() + QStringLiteral("music/"); }

  // The controller's start-up: song tables, statistics, then the tree from "Tree2.db" or,
  // at the first start of the tree, from "tree.xml" in the data folder, written into a new
  // "Tree2.db" (CVTMediaData::LoadTreeAtStart).
  void StartUp();
  // Closes the databases and throws the in-memory library away, as an exit does; the next
  // StartUp loads what the files hold.
  void Shutdown();
  // Shutdown, then StartUp.
  void Restart();
  // After Shutdown: a library access object with nothing loaded, for a start-up of the test's own.
  CVTMediaData& NewData();
  // Copies the default tree of the assets into the data folder.
  void InstallDefaultTree();

  // A song item with a record (one reference, the caller's). With `existingFile` its local
  // file is created, so that the library keeps it at the next start.
  IMedia* NewSong(const QString& name, bool existingFile = true);
  // Files a song as the controller does when it adds a file: into the library and its table.
  IMedia* AddSong(const QString& name);

  // Statements run on a database file of the data folder with a connection of the test's own.
  void RawExec(const QString& file, const QString& sql);
  // The first column of every row, as raw text (bytes shown as Latin-1 unless decoded).
  QStringList RawColumn(const QString& file, const QString& sql);
  // One value, decoded from the ANSI code page.
  QString RawText(const QString& file, const QString& sql);

  CVTMediaData& Data() { return *m_data; }
  IVTNode* Root(const QString& name);
  // The child of that name below the top-level node of that name.
  IVTNode* Child(const QString& rootName, const QString& name);

 private:
  ScopedTestHome m_home;
  QString m_dataPath;
  std::unique_ptr<CVTMediaData> m_data;
};

// Readable test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << qPrintable(text) << '"'; }

// The names of a node's children, in order.
QStringList ChildNames(IVTNode* node);
// The titles of a list's songs, in order.
QStringList SongTitles(IVTNode* node);
