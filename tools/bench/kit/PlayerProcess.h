#pragma once
// The built player started as users start it: `sonviaplayer` of a program folder as a process of
// its own, on a display of the benchmark's choice, read back through its start-up trace.

#include "BenchKit.h"
#include "ProcessLoad.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// Where the player draws: Qt's offscreen platform (the web engine without GL), or an X display
// (Xvfb with a window manager: the web engine with its GL, software under Xvfb).
struct PlayerDisplay {
  QString x11;  // ":N", or empty for the offscreen platform
  QString Name() const { return x11.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("Xvfb + openbox"); }
};

// Whether the built program folder (or `built`) holds a player; says what to build when it does not.
bool BuiltPlayerFound(const QString& built = BuiltProgramFolder());

// The player's binary and its modules (every "*.so" beside it) in the program folder `program`
// (made by MakeProgramFolder): hard links (the program folder is the binary's own folder, which a
// symbolic link would not change), else copies; from another build's `built` folder when given.
bool LinkProgram(const QString& program, const QString& built = BuiltProgramFolder());

// Seconds of the monotonic clock, which the player's start-up trace gives with every phase.
double MonotonicSeconds();

// A start-up phase as traced: milliseconds after the program's own start (once its libraries
// are loaded), and the monotonic clock then (-1 in the trace of a build that did not give it).
struct TracedPhase {
  double ms = 0;
  double clock = -1;
};
// Reads the start-up phases traced so far in `trace`.
std::map<QString, TracedPhase> TracedPhases(const QString& trace);
// The opening times of the songs traced so far, in the order they were played.
std::vector<double> TracedSongOpens(const QString& trace);

class PlayerProcess {
 public:
  // Starts `program`/sonviaplayer with `files` on its command line, in the private home `home`
  // (UsePrivateHome's), on `display`, audio on SDL's dummy driver unless `environment` (which
  // is added last) says otherwise. The trace starts anew.
  PlayerProcess(const QString& home, const QString& program, const QStringList& files, const PlayerDisplay& display,
                const QProcessEnvironment& environment = QProcessEnvironment());
  // Hands `files` to this running player the way users do: a second start with them, which
  // gives them to the first and ends. Whether the second start ended.
  bool Hand(const QStringList& files);
  // Ends the player as a stop signal does (in order), killing it when it does not end.
  ~PlayerProcess();
  PlayerProcess(const PlayerProcess&) = delete;
  PlayerProcess& operator=(const PlayerProcess&) = delete;

  bool Running() const { return m_process.state() == QProcess::Running; }
  qint64 Pid() const { return m_process.processId(); }
  // Seconds since the process was started.
  double Elapsed() const;
  // Waits until the trace holds `phase`, at most `timeoutMs`; whether it came.
  bool WaitForPhase(const char* phase, int timeoutMs) const;
  // The phases traced so far, in milliseconds after the start of the process (the clock of the
  // trace against the moment this object started it), or for a build whose trace gives no clock
  // after the program's own start.
  std::map<QString, double> Phases() const;
  // Whether Phases counts from the start of the process.
  bool PhasesFromProcessStart() const;
  // Waits until `count` songs have been opened, at most `timeoutMs`.
  bool WaitForSongOpens(std::size_t count, int timeoutMs) const;
  std::vector<double> SongOpens() const { return TracedSongOpens(m_trace); }
  // The player's narrow trace file ("velotuneA.log"), for other lines.
  const QString& TracePath() const { return m_trace; }
  // The share of one core the process and its descendants used over `seconds` from now.
  double CpuPercent(int seconds) const;

 private:
  QString m_trace;
  QString m_program;
  QProcess m_process;
  double m_started = 0;  // MonotonicSeconds
};

