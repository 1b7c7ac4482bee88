#pragma once
// One stream: its decoder, the decode thread that keeps a ring of decoded frames filled
// ahead of the output, and the play state the output reads.
//
// Every public call may come from any thread; MixInto only from SDL's output thread, Render and
// the calls for the voice (Look, RewindTo, FinishPlayback) only from the voice under its
// server's lock. After Shutdown every call answers BASS_ERROR_HANDLE (the object itself stays
// valid for callers that still hold it).
//
// A channel either is mixed into SDL's device (MixInto) or has a voice of its own on the sound
// server (SetVoice, then Render): the voice is told of every change of state, position and
// volume, and answers for the position heard.

#include "platform/audio/Bass.h"
#include "platform/audio/ChannelVoice.h"
#include "platform/audio/Decoder.h"
#include "platform/audio/PeakEq.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

class Channel {
 public:
  // Frames decoded ahead of the output, and how many a stalled (or just started) channel
  // waits for before it plays on.
  static constexpr int kRingFrames = 44100;
  static constexpr int kResumeFrames = 44100 / 4;

  Channel(DWORD handle, DWORD flags, std::unique_ptr<Decoder> decoder);
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  DWORD Handle() const { return m_handle; }
  bool AutoFree() const { return (m_flags & BASS_STREAM_AUTOFREE) != 0; }

  enum class State { Stopped, Playing, Paused };

  // Plays the channel on its voice rather than through MixInto. Once, before the channel is
  // shared with other threads.
  void SetVoice(std::unique_ptr<ChannelVoice> voice);
  // Starts the decode thread, which fills the ring before the channel plays.
  void StartDecoding();
  // Closes the voice, stops and joins the decode thread and the download under it.
  // Idempotent; never from the output thread nor the voice's server thread.
  void Shutdown();

  // These return a BASS error code, BASS_OK on success.
  int Play(bool restart);
  int Pause();
  int Stop();
  int Activity(DWORD* active);
  // Playing or waiting for data to play: the output has to run.
  bool WantsOutput();
  // The frame being heard, in bytes: what was handed to the output, less, while the channel
  // plays, what the device has still to play; on a voice, less what the server has still to play.
  int Position(QWORD* bytes);
  int SetPosition(QWORD bytes);
  int Length(QWORD* bytes);
  // The length decoding found, once it read the file to its real end; BASS_ERROR_NOTAVAIL before.
  int DecodedLength(QWORD* bytes);
  int FilePosition(DWORD mode, QWORD* bytes);
  int SetVolume(float volume);
  int AddEffect(std::shared_ptr<PeakEq> effect, int priority);
  // An effect's parameters changed: what is heard next has them (SDL's next buffer has them
  // anyway; the server gives back what it holds).
  void EffectsChanged();

  // Adds the channel's next frames (volume and effects applied) to `mix` (interleaved,
  // `frames` frames). True when the channel has just played to its end.
  bool MixInto(std::int32_t* mix, int frames);

  // For the voice, under its server's lock. What it follows:
  struct Look {
    bool freed = false;
    State state = State::Stopped;
    std::uint64_t generation = 0;  // changes with every seek
    std::int64_t handed = 0;       // frames handed over (to the position of the latest seek)
    float volume = 1.0f;
  };
  Look Current();
  // Writes the channel's next frames (effects applied, not the volume: the server's stream has
  // it) to `out`, while it plays and no seek after `generation` is to be followed.
  struct Rendered {
    int frames = 0;
    bool ranOut = false;    // it has handed over its last frame
    bool wantsMore = false;  // it plays on and has not yet the frames asked for
  };
  Rendered Render(std::int16_t* out, int frames, std::uint64_t generation);
  // Moves back to `frame` (what the server had not played is dropped), in the state it is in,
  // unless it was moved since `generation`, which then becomes that of this move. False when it
  // cannot seek, or was moved meanwhile.
  bool RewindTo(std::int64_t frame, std::uint64_t* generation);
  // The server has played out the last frame handed over in `generation`: the channel has
  // played to its end (true), unless it was moved or stopped meanwhile.
  bool FinishPlayback(std::uint64_t generation);

 private:
  struct Effect {
    int priority;
    std::shared_ptr<PeakEq> eq;
  };

  void DecodeLoop();
  // The voice follows the change, for a call that has succeeded.
  int Followed(int error);
  // Moves up to `frames` of the ring into `into`, effects applied; how many it moved.
  int TakeLocked(std::int16_t* into, int frames);
  void SeekLocked(std::int64_t frame);
  int FreeFramesLocked() const { return kRingFrames - m_ringFill; }
  void PushLocked(const std::int16_t* samples, int frames);
  std::int64_t LengthFramesLocked() const;

  const DWORD m_handle;
  const DWORD m_flags;
  const std::unique_ptr<Decoder> m_decoder;  // Read and Seek on the decode thread only
  const bool m_seekable;
  const std::int64_t m_lengthEstimate;       // frames, -1 unknown

  std::mutex m_shutdownMutex;
  std::mutex m_mutex;  // everything below
  std::condition_variable m_wake;  // the decode thread waits on it
  bool m_freed = false;
  bool m_stop = false;
  State m_state = State::Stopped;
  bool m_stalled = false;
  bool m_ended = false;            // played to the end
  bool m_decodeEnded = false;      // the decoder has nothing more
  std::int64_t m_exactFrames = -1; // the length, once decoding reached the file's real end
  std::int64_t m_position = 0;     // frames handed to the output
  int m_lastMixed = 0;             // of them, in the device buffer mixed last
  std::int64_t m_seekTarget = -1;  // a seek the decode thread has still to make
  std::uint64_t m_seekGeneration = 0;
  std::vector<std::int16_t> m_ring;
  int m_ringRead = 0;  // frame index
  int m_ringFill = 0;  // frames
  float m_volume = 1.0f;
  std::vector<Effect> m_effects;   // highest priority first
  std::vector<std::int16_t> m_scratch;  // the output thread's

  std::unique_ptr<ChannelVoice> m_voice;  // set before the channel is shared, then constant
  std::thread m_thread;
};

}  // namespace audio
