#pragma once
// What processes cost the machine over one interval: the CPU of a process with its descendants,
// and their wake-ups (the context switches of every thread: each time one went to sleep or was
// put off the processor), read from /proc.

#include <QtGlobal>
#include <map>
#include <vector>

// Process `pid` and each of its descendants (the web engine's processes among them); empty when
// it is gone.
std::vector<qint64> ProcessTree(qint64 pid);

// CPU seconds (user and system, every thread) and context switches (voluntary and not, summed
// over its threads) of one process so far.
struct ProcessCounters {
  double cpuSeconds = 0;
  long long switches = 0;
};
// Of each process of the tree of `pid`, by process; empty when it is gone.
std::map<qint64, ProcessCounters> TreeCounters(qint64 pid);
// CPU seconds of each process of the tree of `pid`, by process; empty when it is gone.
std::map<qint64, double> TreeCpuSeconds(qint64 pid);

struct Load {
  double cpuPercent = -1;  // of one core
  double wakeupsPerSecond = -1;
};
// The load of each tree of `pids` over the same `seconds` from now; -1 figures for one that
// ended meanwhile.
std::vector<Load> MeasureLoads(const std::vector<qint64>& pids, int seconds);
// The share of one core that process `pid` and its descendants used over `seconds` from now;
// -1 when it ended.
double ProcessCpuPercent(qint64 pid, int seconds);
