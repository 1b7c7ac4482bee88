#pragma once
// A transaction on one connection that is either committed whole or rolled back: the
// destructor rolls back what was not committed. Inside a transaction that is already open
// (a bulk save that calls a list save) it joins that one and leaves commit and rollback to
// its owner. The caller holds the library lock for the transaction's whole life.

class CVTSqlite;

class CVTTransaction {
 public:
  // Begins a transaction on `db` unless one is open; Began() gives SQLite's answer.
  explicit CVTTransaction(CVTSqlite* db);
  ~CVTTransaction();
  CVTTransaction(const CVTTransaction&) = delete;
  CVTTransaction& operator=(const CVTTransaction&) = delete;

  // SQLITE_OK when the transaction is open (its own or the one it joined).
  int Began() const { return m_beginResult; }
  // Commits an own transaction; a failed commit is rolled back. SQLite's answer (SQLITE_OK
  // for a joined transaction, whose owner commits).
  int Commit();

 private:
  CVTSqlite* m_db;
  bool m_owner = false;
  bool m_done = false;
  int m_beginResult;
};
