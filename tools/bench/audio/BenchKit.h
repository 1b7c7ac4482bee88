#pragma once
// What the audio benchmarks share: the clock, medians, the test song, waiting for a state.

#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d);
double Millis(Clock::duration d);
double Median(std::vector<double> values);
// Runs ffmpeg quietly with `args`; true when it succeeded.
bool RunFfmpeg(const QStringList& args);
// Five minutes of stereo music-like sound (pink noise over a chord) at 320 kbit/s in
// `folder`; empty when ffmpeg could not make it.
std::string MakeSong(const QTemporaryDir& folder);

// Polls `done` every 100 us until it holds (true) or `limit` passes (false).
template <typename Done>
bool WaitFor(Done done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

// The benchmarks; each prints its figures beside their references.
void BenchDecode(const std::string& song, const char* self);
void BenchOpen(const std::string& song);
void BenchCpu(const std::string& song);
void BenchWithdraw(const std::string& song);

}  // namespace bench
