#pragma once
// What the benchmarks share: clocks, figures, the built program folder copied into a private
// one, and generated songs.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <vector>

// CPU seconds (user and system) of this process, of the calling thread, and of another process
// (its /proc entry; -1 when it is gone).
double ProcessCpuSeconds();
double ThreadCpuSeconds();
double ProcessCpuSeconds(qint64 pid);
// Resident bytes of a process (/proc/PID/status VmRSS; 0 when it is gone).
long ResidentBytes(qint64 pid);

// Ends a process as a stop signal does, killing it when it does not end in time.
void StopProcess(QProcess& process);

double Median(std::vector<double> values);
double Max(const std::vector<double>& values);

// The built program folder (SONVIA_PROGRAM_DIR; the environment's SONVIA_BENCH_PROGRAM, when
// set, names another build's, to measure it with these benchmarks) and a private copy of it (or
// of another build's `built` folder) below `home`: its data files copied, its skin and resources
// linked, and a "Config.xml" of a later start (no first-run dialog, no scan at start). Returns
// the copy's path ending in '/', empty on failure.
QString BuiltProgramFolder();
QString MakeProgramFolder(const QString& home, const QString& built = BuiltProgramFolder());
// The machine's load averages over 1, 5 and 15 minutes, as uptime shows them.
QString LoadAverages();
// A private home for a run: HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR below it
// (the player's trace files go to the runtime folder).
void UsePrivateHome(const QString& home);

// Where the scan benchmark keeps its generated music between runs (the user's cache folder).
QString DefaultScanCorpus();

// A tagged tone of `seconds` seconds (ffmpeg); false with a message when it cannot be made.
bool MakeTone(const QString& path, int seconds);
// Lyrics of one line every two seconds for `seconds` seconds, in the LRC form.
QString ToneLyrics(int seconds);
