#pragma once
// The start-up's look at a database file of the data folder before it is opened for writing.
//
// Only a file that SQLite finds is not a database or is malformed (also where its pages are
// checked one by one, CheckPages), or that holds not the tables the player makes (an empty file, another program's
// database), is damaged: it is kept under a name of its own, never over an earlier copy, and a
// new one takes its place (DataFileRepair.h). A file whose only fault is a page count in its
// header beyond its end is corrected. A file SQLite cannot read for a moment (another program
// holds it locked, the disk is full, the rights are missing, a read error) is kept as it is and
// left closed for the run, to be read again at the next start.

#include <QString>
#include <QStringList>

class CVTSqlite;

enum class DataFileState {
  Missing,     // no such file: the first start of what it holds
  Usable,      // it holds its tables
  Damaged,     // put aside (or to be put aside)
  InUse,       // another program held it locked while the start waited
  Unreadable,  // it could not be read now: a full disk, missing rights, a read error
};

struct DataFileCheck {
  DataFileState state = DataFileState::Missing;
  int code = 0;  // SQLite's answer that decided it (SQLITE_OK for a usable or missing file)
  bool headerCorrected = false;  // usable once the page count in its header was corrected
};

// What a check asks of a file beyond its tables: SQLITE_ROW when it holds what it must (the
// tree its top-level nodes), SQLITE_DONE when it does not, else SQLite's failure.
using DataFileContent = int (*)(CVTSqlite& db);

// Looks at the file at `path`: `tables` are the tables it must hold with the columns that
// `creation` (the statements that make them, LibrarySchema.h) gives them; more tables may stand
// beside them. Waits a few seconds for a lock another program holds.
DataFileCheck CheckDataFile(const QString& path, const QStringList& tables, const QStringList& creation,
                            DataFileContent content = nullptr);

// Checks every page of a file that CheckDataFile found usable (SQLite's quick_check, which reads
// the whole file: the start runs it beside its read of the files, CPageCheck): SQLITE_OK, a
// damage (IsDamage), or SQLite's failure, which decides nothing.
int CheckPages(const QString& path);

// Whether SQLite's answer says the file itself is damaged (not a database, malformed).
bool IsDamage(int code);
// How a failure SQLite reported for a file (a read or a write) is told: a full disk, a file
// another program holds, missing rights, a damaged file, or else a read or write error.
enum class FileFailure { DiskFull, InUse, NoRights, Damaged, ReadWriteError };
FileFailure FailureOf(int code, const QString& path);

// Keeps a damaged file, with its write-ahead journal, under the first free name of
// "<name>.damaged", "<name>.damaged.2", ...: a second name of the same file (a copy where the
// file system has none), so that the file stays where it is until a good one takes its place.
// The name given (the file name alone), or empty when it could not be kept.
QString KeepAside(const QString& path);
// The name an earlier start kept the file at `path` under while it did not finish putting a new
// one in its place (the file is still that kept file); empty otherwise.
QString UnfinishedRepairOf(const QString& path);
