#pragma once
// One song as a row of AllMusic or TempMusic: the statements that write and read the 49
// columns, and the mapping between the columns and the song's record and state bits.
// Text goes through the apostrophe escape where the tables keep it.

#include "media/LibrarySchema.h"
#include "media/VTStatement.h"

#include <QString>
#include <array>

class IMedia;
struct MusicRecord;

namespace songrow {

// "insert into <table> (...) values (...)": ?1 the Gid, AddTime from the database's local
// clock, then ?2.. the values of columns 2 to 48.
QString InsertStatement(const QString& table);
// "update <table> set <columns 2 to 48> = ?1.. where Gid = ?48".
QString UpdateStatement(const QString& table);
// Every column by position, then the rowid (column 49), in table order.
QString SelectStatement(const QString& table);
// Every column and the rowid of the rows whose rowid lies between ?1 and ?2, newest row first.
QString SelectRangeStatement(const QString& table);
// The rowids of a table newest AddTime first, rows of one AddTime in reverse order of insertion.
QString NewestFirstStatement(const QString& table);

// Binds a song for InsertStatement. The song must have a record.
void BindInsert(CVTStatement& statement, IMedia* song);
// Binds a song for UpdateStatement.
void BindUpdate(CVTStatement& statement, IMedia* song);

// What a load carries from one row to the next: the texts of the columns whose values repeat
// (artist, album, genre, ...), so that each distinct value is decoded once and shared.
struct SharedRowTexts {
  std::array<CVTStatement::SharedText, schema::kSongColumnCount> column;
};

// Fills `record` from the current row of a SelectStatement; `state` receives column State.
// With `shared`, texts equal to the previous row's are shared with it. Returns the sort key of
// the stored AddTime (AddTimeKey).
qint64 ReadRow(const CVTStatement& statement, MusicRecord& record, int& state, SharedRowTexts* shared = nullptr);

// The add date (a day number) of a stored AddTime such as "2011-03-15 10:20:30"; 0 when the
// text does not begin with a valid date.
int AddDateFromStoredTime(const QString& stored);
// A stored AddTime of the form the inserts write ("2011-03-15 10:20:30") as the number
// 20110315102030, which orders as the text does; -1 for text of any other form.
qint64 AddTimeKey(QStringView stored);

}  // namespace songrow
