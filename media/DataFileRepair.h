#pragma once
// A new database file for the data folder that takes the place of a missing or damaged one
// whole or not at all: it is made beside it ("<name>.new", in SQLite's rollback journal, each
// commit through to the disk) and takes the file's name only once it holds what it must. A start
// that ends meanwhile, or a disk too full for it, leaves the file as it was: missing, or damaged
// with its kept copy (DataFiles.h), for the next start to make or repair again.
//
// One thread at a time: the start-up's, before the file is opened for the run.

#include "media/VTSqlite.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class CReplacementFile {
 public:
  // Makes the new file for `path` with the tables of `creation` (what an earlier start left
  // of one goes first); Result() gives SQLite's answer.
  CReplacementFile(const QString& path, const QStringList& creation);
  // A new file that did not take its place goes, with its journal.
  ~CReplacementFile();
  CReplacementFile(const CReplacementFile&) = delete;
  CReplacementFile& operator=(const CReplacementFile&) = delete;

  int Result() const { return m_result; }
  // The new file's connection, to fill it (SQLite's rollback journal, full sync).
  CVTSqlite& Db() { return m_db; }
  // Closes it and gives it the file's name, over a damaged file (whose journal and shared memory
  // go first, kept with its copy) or where none is: SQLITE_OK, else SQLITE_FULL for a disk
  // without room or SQLITE_IOERR.
  int TakePlace();

  // Removes what a start that ended while making one for `path` left.
  static void RemoveUnfinished(const QString& path);

 private:
  QString m_path;
  QString m_made;
  CVTSqlite m_db;
  int m_result = 0;
};

// The kept copy of a damaged file, opened to read what of it still reads: through a copy of it
// (and of its journal) in a temporary folder, so that the reading leaves nothing beside the kept
// file, with the pages the file has taken as they are whatever count its header gives.
class CKeptFileReader {
 public:
  explicit CKeptFileReader(const QString& kept);
  CKeptFileReader(const CKeptFileReader&) = delete;
  CKeptFileReader& operator=(const CKeptFileReader&) = delete;

  // SQLITE_OK once it is open; else why it could not be read now (no room for the copy, say),
  // which leaves it to be read at another start.
  int Result() const { return m_result; }
  // Null unless open.
  CVTSqlite* Db() { return m_result == 0 ? m_db.get() : nullptr; }

 private:
  QTemporaryDir m_folder;
  std::unique_ptr<CVTSqlite> m_db;
  int m_result;
};

// Copies every row that still reads of the tables that `creation` makes from the kept file at
// `kept` into `into`, with their rowids, in one transaction (rows that exist there stay):
// SQLite's answer, also a failure to read the kept file now (CKeptFileReader). `carried`
// receives the number of rows copied.
int CarryOverRows(const QString& kept, CVTSqlite& into, const QStringList& creation, qint64* carried = nullptr);
