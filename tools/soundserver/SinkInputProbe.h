#pragma once
// What a sound server says of the playback streams on it ("sink inputs"), asked through a
// connection of one's own as a mixer asks: whether a stream is corked, its volume, and what the
// server holds of it and has not played.

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

struct pa_context;
struct pa_mainloop;

class SinkInputProbe {
 public:
  // `address`: the server, as PULSE_SERVER names it ("unix:PATH").
  explicit SinkInputProbe(const QString& address);
  ~SinkInputProbe();
  SinkInputProbe(const SinkInputProbe&) = delete;
  SinkInputProbe& operator=(const SinkInputProbe&) = delete;

  bool Ready() const { return m_context != nullptr; }
  // The server's volume (pa_volume_t) of a linear factor, as a stream's volume is set from one.
  static std::uint32_t VolumeOf(double linear);

  struct Stream {
    bool corked = false;
    std::uint32_t volume = 0;   // of its first channel (pa_volume_t; 0x10000 is full)
    std::uint64_t bufferUs = 0;  // what the server holds of it and has not played
    std::uint64_t sinkUs = 0;    // what the sink holds and has not played
  };
  // The first playback stream of process `pid`; none when it has none (or the server does not
  // answer within a guard against a hang).
  std::optional<Stream> StreamOf(qint64 pid);

 private:
  // Runs the connection's loop until `done` holds; false after the guard.
  template <typename Done>
  bool RunUntil(Done done);

  pa_mainloop* m_loop = nullptr;
  pa_context* m_context = nullptr;
};
