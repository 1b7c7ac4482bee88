#include "core/StartupTrace.h"

#include "core/Trace.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <chrono>

namespace {

// Taken while the program loads, before main.
const auto g_programStart = std::chrono::steady_clock::now();

}  // namespace

void TraceStartupPhase(const char* phase) {
  const auto elapsed = std::chrono::steady_clock::now() - g_programStart;
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  TraceA("start-up: %s after %lld ms", phase, ms);
}

void TraceStartupPhaseOnce(const char* phase) {
  static QMutex lock;
  static QSet<QByteArray> traced;
  {
    QMutexLocker guard(&lock);
    if (traced.contains(phase)) return;
    traced.insert(phase);
  }
  TraceStartupPhase(phase);
}

void TraceSongOpened(unsigned int milliseconds) { TraceA("song opened in %u ms", milliseconds); }
