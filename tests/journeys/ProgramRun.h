#pragma once
// The player's own program ("sonviaplayer") run as a process of its own from a journey's
// program folder, as the user starts it from a terminal: its output kept, its trace read, a
// stop signal sent, and the databases it left looked into.

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

// The built program and the modules it loads, linked (else copied) from the build's program
// folder into `folder`, unless the program is there (what a test took away stays away).
bool PlaceProgram(const QString& folder);

class ProgramRun {
 public:
  // Places the program into `programFolder` (PlaceProgram) and starts it there, with
  // `environment` set on top of the test's own (a null value: the variable is not set). With
  // `asJob`, in a process group of its own, as a shell starts a command.
  ProgramRun(const QString& programFolder, const QMap<QString, QString>& environment = {}, bool asJob = false);
  // Kills it when it still runs.
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  bool Started() const { return m_started; }
  // Waits until its narrow trace holds `text` (true), or it has ended, or the hang guard passed.
  bool WaitForTrace(const QByteArray& text);
  // The same for its wide trace (what the web pages did), holding `text` `times` times.
  bool WaitForWideTrace(const QByteArray& text, int times = 1);
  // Waits until it has printed `text` on its terminal (true), or it has ended, or the hang
  // guard passed.
  bool WaitForTerminal(const QByteArray& text);
  // Sends it SIGTERM.
  void Stop();
  // The terminal it was started from closes: SIGHUP to its process group (run `asJob`), the
  // processes it started included.
  void HangUp();
  // Waits for its end within the hang guard: false when it still runs then (it is killed) or
  // it crashed; `exitCode` receives its exit code.
  bool WaitForEnd(int* exitCode);
  // What it wrote to its error output and its standard output.
  QByteArray Terminal();

 private:
  // Waits until `done` holds (true), or it has ended, or the hang guard passed.
  bool WaitFor(const std::function<bool()>& done);

  QProcess m_process;
  bool m_started = false;
  QByteArray m_output;
};

// The stand-in service at 127.0.0.1:`port` in place of the service host that the program
// folder's "data/server.xml" and "Info.ini" name.
void PointProgramAt(const QString& programFolder, int port);

// The narrow and the wide trace of the runs of the test's user.
QByteArray ReadTrace();
QByteArray ReadWideTrace();
// The result of "pragma integrity_check" on the database ("ok" when it is whole).
QString DatabaseCheck(const QString& path);
// The number of rows of `table` in the database, -1 when it cannot be read.
int RowCount(const QString& path, const QString& table);
