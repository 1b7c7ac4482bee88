#include "core/StartupTrace.h"

#include "core/Trace.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <chrono>
#include <mutex>

namespace {

// Taken while the program loads, before main.
const auto g_programStart = std::chrono::steady_clock::now();

void TracePhaseAt(const char* phase, std::chrono::steady_clock::time_point at) {
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(at - g_programStart).count();
  const long long us = std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
  TraceA("start-up: %s after %lld ms, at %lld.%06lld s", phase, ms, us / 1000000, us % 1000000);
}

}  // namespace

void TraceStartupPhase(const char* phase) {
  const auto now = std::chrono::steady_clock::now();
  static std::once_flag loaded;
  std::call_once(loaded, [] { TracePhaseAt(startup_phase::kProgramLoaded, g_programStart); });
  TracePhaseAt(phase, now);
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
