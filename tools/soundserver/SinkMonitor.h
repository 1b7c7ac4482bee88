#pragma once
// What the null sink of a PulseServer plays, as a listener at the sink would hear it: its
// monitor recorded in blocks of 5 ms on a thread of its own, each block's loudness kept with the
// moment it was heard. A benchmark times how long after a command the sound changes: a pause
// going silent, a volume change getting quieter, a seek reaching a silent stretch.

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class SinkMonitor {
 public:
  using Clock = std::chrono::steady_clock;
  // Records the monitor of sink `sink` of the server at `address` ("unix:PATH").
  SinkMonitor(const QString& address, const QString& sink);
  // Stops the recording thread before anything it uses goes.
  ~SinkMonitor();
  SinkMonitor(const SinkMonitor&) = delete;
  SinkMonitor& operator=(const SinkMonitor&) = delete;

  // Whether it records; otherwise Failure() says why.
  bool Ready() const { return m_failure.isEmpty(); }
  QString Failure() const { return m_failure; }
  // The loudness (root mean square, full scale 1) of what was heard over the last `ms`.
  double Level(int ms) const;
  // Milliseconds from `since` to the first block heard after it whose loudness meets `meets`,
  // waiting at most `timeoutMs` for it; -1 when none came.
  double MsUntil(Clock::time_point since, const std::function<bool(double level)>& meets, int timeoutMs) const;

 private:
  struct Block {
    Clock::time_point heard;  // when its last frame was
    double level;
  };
  void Record(void* connection);

  QString m_failure;
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_heard;
  std::deque<Block> m_blocks;  // the last minute
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};
