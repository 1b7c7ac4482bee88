#pragma once
// A channel's stream of its own on the sound server (ChannelVoice.h). The server holds a deep
// buffer of what the channel handed over, so that it wakes seldom, and pauses it (cork), drops
// it (flush: a seek, a stop, an effect changed) and sets its volume itself: each acts at once
// on what the user hears, however much the server holds. The position heard is what the channel
// handed over less what the server says it has still to play, and the channel ends once the
// server has played out its last frame.
//
// The public calls are for any thread but the connection's; the rest runs under the
// connection's lock, the stream's callbacks on its thread.

#include "platform/audio/Channel.h"
#include "platform/audio/ChannelVoice.h"
#include "platform/audio/ServerConnection.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct pa_operation;
struct pa_stream;
struct pa_time_event;

namespace audio {

class ServerVoice final : public ChannelVoice {
 public:
  // What the server holds of the stream at most, and how much it asks for at a time: it wakes
  // the player about twice a second.
  static constexpr int kBufferMs = 2000;
  static constexpr int kRequestMs = 500;
  // What it waits for before it plays (at the start, and again after running dry).
  static constexpr int kStartMs = 100;
  // How often a stream the server ended is tried again while the channel plays.
  static constexpr std::chrono::seconds kRevivalInterval{1};

  // `ended` runs on the connection's thread, its lock held, once the channel has played to its
  // end (that is, the server has played its last frame).
  ServerVoice(Channel& channel, std::shared_ptr<ServerConnection> server, std::function<void()> ended);
  ~ServerVoice() override;
  ServerVoice(const ServerVoice&) = delete;
  ServerVoice& operator=(const ServerVoice&) = delete;

  bool Follow() override;
  bool HeardFrame(std::int64_t* frame) override;
  bool AllHeard() override;
  bool Lost() override;
  void Retract() override;
  void Close() override;

 private:
  bool FollowLocked();
  bool OpenLocked(const Channel::Look& look);
  void CloseStreamLocked();
  std::int64_t HeardLocked(const Channel::Look& look);
  // What the server says is heard: what it was handed less what it has still to play.
  std::int64_t ServerHeardLocked(const Channel::Look& look);
  // Whether the server plays what it was handed since it was made or flushed (m_playing, set
  // here too when only its timing says so).
  bool PlayingLocked();
  // The server ended the stream that played (it went away): the channel goes back to the frame
  // heard, and a new stream is tried from the next look at the channel's activity on.
  void OnLost();
  // The server ran out, or plays again.
  void OnUnderflow();
  void OnStarted();
  // The server drops what it holds and the channel goes back to the frame heard.
  void RetractLocked(const Channel::Look& look);
  // The server drops what it holds; its next frame is the channel's `base` of `generation`.
  void FlushLocked(std::int64_t base, std::uint64_t generation);
  void CorkLocked(bool cork);
  void SetVolumeLocked(float volume);
  // Hands the server up to `bytes` of the channel's next frames.
  void WriteLocked(std::size_t bytes);
  // Once the channel handed over its last frame, it ends when the server says it has played it
  // out (the drain), or when the server ran out and the frame heard has reached it since,
  // whichever comes first (a server may say so only once its sink has played on a while).
  void DrainLocked();
  void CancelDrainLocked();
  void ScheduleEndLocked();
  void FinishLocked();
  void RetryLaterLocked();

  Channel& m_channel;
  const std::shared_ptr<ServerConnection> m_server;
  const std::function<void()> m_ended;

  // Under the connection's lock.
  bool m_closed = false;
  pa_stream* m_stream = nullptr;  // from the channel's first play
  bool m_ready = false;           // the server has made the stream
  bool m_lost = false;            // the server ended it once made, and no new one is made yet
  std::chrono::steady_clock::time_point m_nextRevival;
  bool m_corked = false;
  // The server plays what it was handed: from its start (once it had enough) to its running out.
  bool m_playing = false;
  // Once it ran out, it plays out what its device holds: its clock stops there, so the frame
  // heard goes on from the frame heard then, at the output's rate, up to what was handed over.
  bool m_runningOut = false;
  std::int64_t m_runOutFrame = 0;
  std::chrono::steady_clock::time_point m_runOutAt;
  float m_volume = 1.0f;          // the stream's
  std::uint64_t m_generation = 0;  // the channel's seek generation of what the server holds
  std::int64_t m_base = 0;         // the channel's frame that the server's data begins with
  std::int64_t m_serverHeard = 0;  // the frame heard, as the server said last (from m_base on)
  pa_operation* m_drain = nullptr;  // asked for once the channel handed over its last frame
  std::uint64_t m_drainGeneration = 0;
  pa_time_event* m_endCheck = nullptr;  // when the frame heard reaches the last one
  pa_time_event* m_retry = nullptr;  // the next hand-over while the channel has too little decoded
};

namespace test {
// Each block a voice hands the server is shown to `watch` (interleaved stereo), on the
// connection's thread; an empty function ends that.
void WatchServerWrites(std::function<void(const std::int16_t* samples, int frames)> watch);
}  // namespace test

}  // namespace audio
