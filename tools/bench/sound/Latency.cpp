#include "Latency.h"

#include "PulseServer.h"
#include "SinkMonitor.h"

#include <QTextStream>
#include <QThread>

namespace {

// Below this loudness (-60 dB of full scale) the sink plays silence.
constexpr double kSilence = 0.001;
// A change not heard by then is not measured (and the next command waits no longer for it).
constexpr int kHeardTimeoutMs = 5000;
// What the song sounds like is measured over this much of it.
constexpr int kPlayingLevelMs = 500;
// Between one command's change and the next command.
constexpr int kGapMs = 500;

}  // namespace

Latency MeasureLatency(const PulseServer& server, const PlayerControls& controls) {
  Latency latency;
  const SinkMonitor monitor(server.Address(), PulseServer::Sink());
  if (!monitor.Ready()) {
    QTextStream(stderr) << monitor.Failure() << "\n";
    return latency;
  }
  QThread::msleep(kPlayingLevelMs + kGapMs);
  const double playing = monitor.Level(kPlayingLevelMs);
  if (playing <= kSilence) return latency;
  const auto timed = [&monitor](const PlayerCommand& command, const std::function<bool(double)>& heard) {
    if (command.aim && !command.aim()) return -1.0;
    const SinkMonitor::Clock::time_point since = SinkMonitor::Clock::now();
    const double ms = command.send() ? monitor.MsUntil(since, heard, kHeardTimeoutMs) : -1;
    QThread::msleep(kGapMs);
    return ms;
  };
  const auto silent = [](double level) { return level < kSilence; };
  const auto quieter = [playing](double level) { return level < playing / 3; };
  const auto sounding = [playing](double level) { return level > playing / 2; };
  latency.pause = timed(controls.pause, silent);
  timed(controls.resume, sounding);
  latency.volume = timed(controls.quieter, quieter);
  timed(controls.louder, sounding);
  latency.seek = timed(controls.seekToSilence, silent);
  timed(controls.seekBack, sounding);
  return latency;
}
