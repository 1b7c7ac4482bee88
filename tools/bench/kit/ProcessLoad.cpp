#include "ProcessLoad.h"

#include "BenchKit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

long long TaskSwitches(const QString& status) {
  QFile file(status);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  long long switches = 0;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
      switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
  return switches;
}

// A process's own status counts only its first thread: every thread's, summed.
long long ProcessSwitches(qint64 pid) {
  const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
  long long switches = 0;
  for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    switches += TaskSwitches(tasks + u'/' + task + QStringLiteral("/status"));
  return switches;
}

}  // namespace

std::vector<qint64> ProcessTree(qint64 pid) {
  if (ProcessCpuSeconds(pid) < 0) return {};
  // Parent of every process, from field 4 of its stat line.
  std::map<qint64, std::vector<qint64>> children;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const qint64 child = entry.toLongLong(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1) children[fields[1].toLongLong()].push_back(child);
  }
  std::vector<qint64> tree;
  std::vector<qint64> pending{pid};
  while (!pending.empty()) {
    const qint64 next = pending.back();
    pending.pop_back();
    tree.push_back(next);
    for (qint64 child : children[next]) pending.push_back(child);
  }
  return tree;
}

std::map<qint64, ProcessCounters> TreeCounters(qint64 pid) {
  std::map<qint64, ProcessCounters> counters;
  for (qint64 process : ProcessTree(pid)) {
    const double cpu = ProcessCpuSeconds(process);
    if (cpu >= 0) counters[process] = {cpu, ProcessSwitches(process)};
  }
  return counters;
}

std::map<qint64, double> TreeCpuSeconds(qint64 pid) {
  std::map<qint64, double> seconds;
  for (const auto& [process, counters] : TreeCounters(pid)) seconds[process] = counters.cpuSeconds;
  return seconds;
}

std::vector<Load> MeasureLoads(const std::vector<qint64>& pids, int seconds) {
  QElapsedTimer wall;
  wall.start();
  std::vector<std::map<qint64, ProcessCounters>> before;
  for (qint64 pid : pids) before.push_back(TreeCounters(pid));
  QThread::sleep(static_cast<unsigned long>(seconds));
  std::vector<Load> loads(pids.size());
  const double elapsed = wall.nsecsElapsed() / 1e9;
  for (std::size_t i = 0; i < pids.size(); ++i) {
    const std::map<qint64, ProcessCounters> after = TreeCounters(pids[i]);
    if (before[i].empty() || !after.count(pids[i])) continue;
    // What each process of the tree used meanwhile (one that ended is left out; one that began,
    // all of it).
    double cpu = 0;
    long long switches = 0;
    for (const auto& [process, counters] : after) {
      const auto earlier = before[i].find(process);
      const ProcessCounters start = earlier == before[i].end() ? ProcessCounters{} : earlier->second;
      cpu += counters.cpuSeconds - start.cpuSeconds;
      switches += counters.switches - start.switches;
    }
    loads[i] = {100 * cpu / elapsed, static_cast<double>(switches) / elapsed};
  }
  return loads;
}

double ProcessCpuPercent(qint64 pid, int seconds) { return MeasureLoads({pid}, seconds).front().cpuPercent; }
