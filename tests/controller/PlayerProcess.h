#pragma once
// The test player (TestPlayerMain.cpp) run as a process of its own in a program folder of the
// test, with the test's private home; its views print one line per call.

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

class PlayerProcess {
 public:
  // `environment`: variables set for it on top of the test's own.
  PlayerProcess(const QString& programFolder, const QStringList& arguments,
                const QMap<QString, QString>& environment = {});
  // Stops it when it still runs.
  ~PlayerProcess();
  PlayerProcess(const PlayerProcess&) = delete;
  PlayerProcess& operator=(const PlayerProcess&) = delete;

  bool Started() const { return m_started; }
  // Reads its output until a line equal to `line` has come (true) or `timeoutMs` has passed.
  bool WaitForLine(const QString& line, int timeoutMs = 30000);
  // The same for a line that contains `part`.
  bool WaitForLineWith(const QString& part, int timeoutMs = 30000);
  // The lines that contain `part`.
  QStringList LinesWith(const QString& part) const;
  const QStringList& Lines() const { return m_lines; }
  // Waits until its trace shows the start-up phase `phase` (true), or `timeoutMs` has passed
  // or it has ended.
  bool WaitForStartupPhase(const char* phase, int timeoutMs = 30000);
  // The same for any text of its narrow trace.
  bool WaitForTrace(const QByteArray& text, int timeoutMs = 30000);
  // Waits for its end: the exit code, or -1 when it did not end in time or crashed.
  int WaitForExit(int timeoutMs = 30000);
  // Asks it to stop as a signal does, then waits for its end.
  int Stop(int timeoutMs = 30000);
  // Ends it at once (kill -9) and waits for its end.
  void Kill();
  // What the sanitizers and the program wrote to the error output.
  QByteArray ErrorOutput();
  // Reads its error output until it holds `text` (true), `timeoutMs` has passed or it has ended.
  bool WaitForErrorOutput(const QByteArray& text, int timeoutMs = 30000);

 private:
  void ReadLines();
  // Reads until `seen` is true of what has been read, `timeoutMs` has passed or it has ended.
  bool WaitUntil(const std::function<bool()>& seen, int timeoutMs);

  QProcess m_process;
  bool m_started = false;
  QByteArray m_pending;
  QStringList m_lines;
  QByteArray m_errors;
};

// The first column of every row of a database file, as text.
QStringList QueryColumn(const QString& databasePath, const QString& sql);
// The same for text the player stores in the ANSI code page (the tree's names and keys).
QStringList QueryAnsiColumn(const QString& databasePath, const QString& sql);
// An SQL literal of `text` stored as the player stores such text.
QString AnsiLiteral(const QString& text);
// Runs statements on a database file with a connection of the test's own: SQLite's answer.
int ExecOn(const QString& databasePath, const QString& sql);
// Brings what the write-ahead journal of a database file holds into the file and removes the
// journal, so that the file's bytes are the whole database: false when it could not be done.
bool FoldJournal(const QString& databasePath);
// Puts `bytes` in place of a database file, its journal removed.
bool ReplaceDatabaseFile(const QString& databasePath, const QByteArray& bytes);
// Writes zeros over one page (counted from 1) of a database file, once its journal is folded in:
// the damaged file's bytes, empty when it could not be done.
QByteArray ZeroPage(const QString& databasePath, qint64 page);
// The pages of a table or index of a database file that hold its rows (the leaves of its tree).
QList<qint64> LeafPagesOf(const QString& databasePath, const QString& tableOrIndex);
// The bytes of a database file that `sql` makes (a file of another program, say).
QByteArray DatabaseFileBytes(const QString& sql);
// True when a sanitizer reported a fault in `errors`.
bool HasSanitizerReport(const QByteArray& errors);
