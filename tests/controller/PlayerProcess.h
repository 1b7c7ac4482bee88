#pragma once
// The test player (TestPlayerMain.cpp) run as a process of its own in a program folder of the
// test, with the test's private home; its views print one line per call.

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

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

 private:
  void ReadLines();

  QProcess m_process;
  bool m_started = false;
  QByteArray m_pending;
  QStringList m_lines;
  QByteArray m_errors;
};

// The first column of every row of a database file, as text.
QStringList QueryColumn(const QString& databasePath, const QString& sql);
// Runs statements on a database file with a connection of the test's own: SQLite's answer.
int ExecOn(const QString& databasePath, const QString& sql);
// The bytes of a database file that `sql` makes (a file of another program, say).
QByteArray DatabaseFileBytes(const QString& sql);
// True when a sanitizer reported a fault in `errors`.
bool HasSanitizerReport(const QByteArray& errors);
