#pragma once
// A prepared statement of one CVTSqlite connection, finalized when it goes out of scope, so a
// reader that stops early or throws never leaks it.
//
// Values are bound, never spliced into the text: text as ANSI-code-page bytes, numbers as
// 32-bit integers. Column text is read back from the ANSI code page up to its first zero byte;
// a NULL column reads as empty text or 0. When the statement could not be prepared every call is a no-op and Step
// returns the preparation's failure code. Used by one thread at a time.

#include <QByteArray>
#include <QString>

struct sqlite3_stmt;
class CVTSqlite;

class CVTStatement {
 public:
  // Kept: compiled once per connection and reused (CVTSqlite::Borrow), for statements that run
  // many times; the statement comes reset and without bindings either way.
  enum class Reuse { No, Kept };
  // `db` may be null: the statement then fails with SQLITE_MISUSE.
  CVTStatement(CVTSqlite* db, const QString& statement, Reuse reuse = Reuse::No);
  ~CVTStatement();
  CVTStatement(const CVTStatement&) = delete;
  CVTStatement& operator=(const CVTStatement&) = delete;

  // SQLITE_OK when the statement was prepared.
  int Prepared() const { return m_prepareResult; }
  bool IsValid() const { return m_statement != nullptr; }

  // Parameters are numbered from 1 (the "?" order, or "?N").
  CVTStatement& Bind(int index, const QString& text);
  CVTStatement& Bind(int index, int value);
  CVTStatement& BindInt64(int index, qint64 value);
  // The value of a column of the row `row` stands on, as it is stored (a row copied whole).
  CVTStatement& BindColumn(int index, const CVTStatement& row, int column);

  // One step: SQLITE_ROW while rows come, SQLITE_DONE at the end, else the error.
  int Step();
  // Steps to the end of a statement that returns no rows: SQLITE_OK or the error.
  int Run();
  // Makes the statement ready to run again with new bindings.
  void Reset();

  QString Text(int column) const;
  // The last text read through it, kept for the next row (see Text below).
  struct SharedText {
    QByteArray bytes;
    QString text;
  };
  // The column's text, shared with `last` when the column holds the same bytes as the last
  // text read through it: a column whose values repeat from row to row (an album's artist, a
  // genre) is decoded once and held once.
  QString Text(int column, SharedText& last) const;
  int Int(int column) const;
  qint64 Int64(int column) const;
  bool IsNull(int column) const;

 private:
  CVTSqlite* m_db;
  QString m_keptText;  // the text a kept statement goes back under; empty otherwise
  sqlite3_stmt* m_statement = nullptr;
  int m_prepareResult;
};
