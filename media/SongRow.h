#pragma once
// One song as a row of AllMusic or TempMusic: the statements that write and read the 49
// columns, and the mapping between the columns and the song's record and state bits.
// Text goes through the apostrophe escape where the tables keep it.

#include <QString>

class CVTStatement;
class IMedia;
struct MusicRecord;

namespace songrow {

// "insert into <table> (...) values (...)": ?1 the Gid, AddTime from the database's local
// clock, then ?2.. the values of columns 2 to 48.
QString InsertStatement(const QString& table);
// "update <table> set <columns 2 to 48> = ?1.. where Gid = ?48".
QString UpdateStatement(const QString& table);
// Every column by position, then the rowid (column 49), in table order or, with `newestFirst`,
// in reverse order of insertion.
QString SelectStatement(const QString& table, bool newestFirst);
// The rowids of a table newest AddTime first, rows of one AddTime in reverse order of insertion.
QString NewestFirstStatement(const QString& table);

// Binds a song for InsertStatement. The song must have a record.
void BindInsert(CVTStatement& statement, IMedia* song);
// Binds a song for UpdateStatement.
void BindUpdate(CVTStatement& statement, IMedia* song);

// Fills `record` from the current row of a SelectStatement; `state` receives column State.
void ReadRow(const CVTStatement& statement, MusicRecord& record, int& state);

// The add date (a day number) of a stored AddTime such as "2011-03-15 10:20:30"; 0 when the
// text does not begin with a valid date.
int AddDateFromStoredTime(const QString& stored);

}  // namespace songrow
