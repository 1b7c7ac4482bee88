#pragma once
// A prepared statement of one CVTSqlite connection, finalized when it goes out of scope, so a
// reader that stops early or throws never leaks it.
//
// Values are bound, never spliced into the text: text as ANSI-code-page bytes, numbers as
// 32-bit integers. Column text is read back from the ANSI code page up to its first zero byte;
// a NULL column reads as empty text or 0. When the statement could not be prepared every call is a no-op and Step
// returns the preparation's failure code. Used by one thread at a time.

#include <QString>

struct sqlite3_stmt;
class CVTSqlite;

class CVTStatement {
 public:
  // `db` may be null: the statement then fails with SQLITE_MISUSE.
  CVTStatement(CVTSqlite* db, const QString& statement);
  ~CVTStatement();
  CVTStatement(const CVTStatement&) = delete;
  CVTStatement& operator=(const CVTStatement&) = delete;

  // SQLITE_OK when the statement was prepared.
  int Prepared() const { return m_prepareResult; }
  bool IsValid() const { return m_statement != nullptr; }

  // Parameters are numbered from 1 (the "?" order, or "?N").
  CVTStatement& Bind(int index, const QString& text);
  CVTStatement& Bind(int index, int value);

  // One step: SQLITE_ROW while rows come, SQLITE_DONE at the end, else the error.
  int Step();
  // Steps to the end of a statement that returns no rows: SQLITE_OK or the error.
  int Run();
  // Makes the statement ready to run again with new bindings.
  void Reset();

  QString Text(int column) const;
  int Int(int column) const;
  qint64 Int64(int column) const;
  bool IsNull(int column) const;

 private:
  CVTSqlite* m_db;
  sqlite3_stmt* m_statement = nullptr;
  int m_prepareResult;
};
