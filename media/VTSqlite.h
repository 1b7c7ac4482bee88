#pragma once
// One SQLite connection of the library's databases.
//
// The connection runs in SQLite's serialized mode, so the user-interface thread and worker
// threads may share it. The wrapper itself has no lock: a caller that needs several statements
// to belong together (a transaction) holds the library lock around them, since a transaction
// belongs to the connection, not to the thread. Every result is SQLite's own result code.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <mutex>

struct sqlite3;
struct sqlite3_mutex;
struct sqlite3_stmt;

class CVTSqlite {
 public:
  // Keeps the UTF-8 form of the path; no connection yet.
  explicit CVTSqlite(const QString& path);
  ~CVTSqlite();  // closes the connection
  CVTSqlite(const CVTSqlite&) = delete;
  CVTSqlite& operator=(const CVTSqlite&) = delete;

  // Opens the file, creating an empty database when it does not exist (never a folder).
  // Also sets the write-ahead journal with full sync and a busy timeout. SQLITE_OK on success.
  int Open();
  // Opens an existing file for reading only, for one thread (no mutex of SQLite's), without
  // the journal settings, which belong to the writing connection; it waits for a lock another
  // program holds as long as the busy timeout, and traces that it waits. SQLITE_OK on success.
  int OpenForReading();
  // Opens an existing file to read and write, for one thread, without the journal settings
  // (never creating it): a look at a file that a connection which only reads cannot take.
  int OpenExisting();
  // Creates the file (or opens it) for one thread, in SQLite's rollback journal with every
  // commit synced: a file that is made whole before it takes its name (DataFileRepair.h).
  int OpenToMake();
  // Leaves the connection closed: every statement fails with `reason` (a file the start kept
  // as it was for this run).
  void LeaveClosed(int reason);
  // Closes the connection when one is held.
  void Close();
  bool IsOpen() const { return m_pDb != nullptr; }

  // Runs statement text (composed wide, handed to SQLite in the ANSI code page). Errors texts
  // are discarded. Without a connection: the open's failure code (SQLITE_MISUSE before Open).
  int Exec(const QString& statement, int (*callback)(void*, int, char**, char**) = nullptr,
           void* argument = nullptr);
  // Compiles one statement of `length` bytes; *statement is null on failure.
  int Prepare(const char* statement, int length, sqlite3_stmt** out);
  int Prepare(const QString& statement, sqlite3_stmt** out);
  // One step; SQLITE_ROW (100) when a row is ready, SQLITE_DONE at the end.
  int Step(sqlite3_stmt* statement);
  void Finalize(sqlite3_stmt* statement);
  // A statement that is run again and again (the song inserts of a scan) is compiled once per
  // connection: Borrow hands out a kept one of that text, or compiles it, to one caller at a
  // time (a second caller meanwhile gets one of its own); GiveBack resets it, clears its
  // bindings and keeps it. Kept statements are finalized when the connection closes. Any thread.
  int Borrow(const QString& statement, sqlite3_stmt** out);
  void GiveBack(const QString& statement, sqlite3_stmt* kept);

  int BeginTransaction();
  int CommitTransaction();
  int RollbackTransaction();
  // True while a transaction is open on the connection.
  bool InTransaction() const;
  // A writer that gathers many statements in one transaction (CLibraryBatch) marks it while it
  // is open. SQLite may roll such a transaction back on its own at a failure (a full disk); the
  // statements after it would then each be committed alone, outside what the writer commits
  // together: GroupLost tells them so. Under the library lock.
  void SetGroupOpen(bool open) { m_groupOpen = open; }
  bool GroupLost() const { return m_groupOpen && !InTransaction(); }
  // Rows changed by the latest insert, update or delete on this connection.
  int Changes() const;

  // Holds the connection's own mutex while it lives, so that a long read (the start-up load)
  // takes it once instead of once per call; other threads' statements wait meanwhile.
  class Hold {
   public:
    explicit Hold(const CVTSqlite* db);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    sqlite3_mutex* m_mutex = nullptr;
  };

  // Whether a result is SQLite's constraint failure (an insert of a key that is stored already).
  static bool IsConstraintFailure(int rc);

  const QByteArray& Path() const { return m_szPath; }
  // Writes what the write-ahead journal of the database file at `path` (UTF-8) holds through to
  // the disk, as a commit in full synchronous mode does, but without the connection, so that no
  // lock of its users is held meanwhile. Nothing when there is no journal.
  static void SyncJournal(const QByteArray& path);
  // Copies what the write-ahead journal of the database file at `path` holds into the database,
  // as far as readers and writers allow without waiting for them, on a connection of its own.
  static void CheckpointJournal(const QByteArray& path);
  // Turns the connection's automatic checkpoint off (a committer that checkpoints with
  // CheckpointJournal once JournalIsLong) or back on with SQLite's default.
  void SetAutoCheckpoint(bool on);
  // While the automatic checkpoint is off: whether the journal has grown to where SQLite's
  // automatic checkpoint would copy it into the database. Under the caller's transaction lock.
  bool JournalIsLong() const { return m_journalPages >= kAutoCheckpointPages; }
  sqlite3* Handle() const { return m_pDb; }

 private:
  // SQLite's default: a commit checkpoints once the journal holds this many pages.
  static constexpr int kAutoCheckpointPages = 1000;
  static int CountJournalPages(void* self, sqlite3*, const char*, int pages);
  int Unavailable() const;
  int OpenForOneThread(int flags);
  void FinalizeKept();

  sqlite3* m_pDb = nullptr;
  QByteArray m_szPath;  // UTF-8, any length (SQLite itself opens up to 512 bytes)
  int m_openResult;
  int m_journalPages = 0;
  bool m_groupOpen = false;
  std::mutex m_keptLock;
  QMultiHash<QString, sqlite3_stmt*> m_kept;  // statements given back, by their text
};
