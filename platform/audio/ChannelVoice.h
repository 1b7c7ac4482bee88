#pragma once
// Where a channel plays when the sound server plays it as a stream of its own (ServerVoice.h),
// rather than mixed into SDL's device: the server then pauses, flushes and sets the volume of
// what it was handed.
//
// The channel calls these without its own lock held (the voice takes the server's lock, then the
// channel's). Every call may come from any thread but the server connection's own.

#include <cstdint>

namespace audio {

class ChannelVoice {
 public:
  virtual ~ChannelVoice() = default;

  // The channel's play state, position or volume changed: the server's stream follows (opened
  // when the channel first plays, corked while it does not play, flushed after a seek or a
  // stop). False when the stream could not be opened, or the voice is closed.
  virtual bool Follow() = 0;
  // The frame being heard: what the channel handed over less what the server says it has still
  // to play. False once the voice is closed.
  virtual bool HeardFrame(std::int64_t* frame) = 0;
  // True when the server has played everything it was handed (a channel waiting for data is
  // heard to stall only then).
  virtual bool AllHeard() = 0;
  // True while the server has ended the stream (it went away) and no new one could be made; a
  // new one is tried now and then, and the channel plays on there from the frame heard.
  virtual bool Lost() = 0;
  // The effects changed: what the server holds and has not played is taken back, so that what
  // is heard next has them.
  virtual void Retract() = 0;
  // Closes the server's stream; no call into the channel follows. Idempotent.
  virtual void Close() = 0;
};

}  // namespace audio
