#pragma once
// The rows of a table of a damaged database, as far as SQLite can read them: in rowid order,
// and past a page that cannot be read on to the first row that can, so that one bad page costs
// only the rows it holds.

#include <QString>
#include <functional>

class CVTSqlite;
class CVTStatement;

// Calls `row` for every row of `table` that reads, in rowid order, with a statement whose
// column 0 is the rowid and whose further columns are `columns` (a select list). The number
// of rows read.
qint64 ReadReadableRows(CVTSqlite& db, const QString& table, const QString& columns,
                        const std::function<void(const CVTStatement& row)>& row);
