#pragma once
// The engine behind the API: the output, the table of streams and effects, the streams being
// opened, and the thread that frees auto-free streams.
//
// The output is the desktop's sound server where one answers and SDL_AUDIODRIVER names none of
// SDL's drivers: each stream is a stream of its own there (ServerVoice.h). Otherwise it is SDL's
// device with the engine's mixer; the device's callback runs on SDL's audio thread and only
// reads the mixer list.
//
// Every member may be called from any thread but SDL's audio thread and the sound server
// connection's. Methods return a BASS error code (BASS_OK on success).

#include "platform/audio/Bass.h"
#include "platform/audio/Channel.h"
#include "platform/audio/NetTimeouts.h"
#include "platform/audio/ServerConnection.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace audio {

class Engine {
 public:
  // The one engine of the process (never destroyed: threads may still call in at exit).
  static Engine& Instance();

  int Init(int device, DWORD freq, DWORD flags);
  int Free();

  NetTimeouts Timeouts() const;
  void SetTimeouts(const NetTimeouts& timeouts);

  // The calling thread's opens belong to the current abort round from now on.
  void TakeTicket();
  // Starts a new abort round: every open of an older round fails with BASS_ERROR_ABORTED.
  void AbortOpens();

  int CreateFile(const std::string& path, DWORD flags, HSTREAM* stream);
  // `failure` receives the trace text of a BASS_ERROR_SSL.
  int CreateUrl(const std::string& url, DWORD flags, HSTREAM* stream, std::string* failure);
  // The stream of `handle`, null when it is not (or no longer) one.
  std::shared_ptr<Channel> Find(DWORD handle);
  int FreeStream(DWORD handle);
  int PlayStream(DWORD handle, bool restart);
  int PauseStream(DWORD handle);
  // Stops; an auto-free stream is freed.
  int StopStream(DWORD handle);
  int SetEffect(DWORD handle, DWORD type, int priority, HFX* fx);
  int SetEffectParameters(HFX fx, const void* params);

  // The output device: BASS_ACTIVE_PLAYING while a stream plays, BASS_ACTIVE_PAUSED once none
  // does, BASS_ACTIVE_STOPPED before a stream first plays, once it has been closed (after the
  // idle time: a paused SDL device still runs its thread) or when the engine is not initialised.
  // On the sound server: PLAYING while a stream plays, PAUSED while one is open (a corked
  // stream costs the server nothing), STOPPED before.
  DWORD OutputState() const;
  // Frames of one buffer of SDL's open device; 0 while none is open (or on the sound server).
  int DeviceFrames() const;
  void SetIdleCloseMs(int milliseconds);
  int IdleCloseMs() const;
  // Loads the decoding module on a thread of the engine, so that the first stream need not
  // wait for it (BASS_Free joins the thread); on the calling thread while not initialised.
  void PreloadDecoder();

 private:
  // A stream being opened: BASS_Free and BASS_AbortOpens interrupt whatever it is blocked in.
  struct PendingOpen {
    std::mutex mutex;
    Interruptible* target = nullptr;
    std::uint64_t round = 0;  // the abort round it belongs to (m_mutex)
    int abortError = BASS_OK;  // why it was interrupted: BASS_ERROR_INIT or BASS_ERROR_ABORTED
  };
  class OpenScope;
  struct EffectEntry {
    DWORD channel;
    std::shared_ptr<PeakEq> eq;
  };

  Engine() = default;
  // Caller holds pending.mutex. Interrupts what the open is blocked in, for `error`.
  static void InterruptLocked(PendingOpen& pending, int error);
  int Register(std::unique_ptr<Decoder> decoder, DWORD flags, std::uint64_t epoch,
               HSTREAM* stream);
  DWORD NextHandleLocked();
  void Mix(std::int16_t* out, int frames);
  static void OnDeviceCallback(void* self, std::uint8_t* stream, int length);
  void ReaperLoop();
  // The reaper frees the auto-free stream, which has played to its end.
  void QueueReap(DWORD handle);
  // Runs the device while a stream plays (opening it when it is closed) and pauses it
  // otherwise. False when it could not be opened.
  bool UpdateOutput();
  // Opens the device paused; 0 when it cannot be.
  std::uint32_t OpenDevice();
  // The reaper closes the paused device once it has been idle for the idle time (at once by
  // default: it is paused once it has played out what it held).
  void ScheduleIdleClose();
  void CloseIdleOutput();

  std::mutex m_lifeMutex;  // serialises Init and Free

  mutable std::mutex m_mutex;  // the members below, up to the mixer's
  bool m_initialized = false;
  std::uint64_t m_epoch = 0;  // changes with every Init and Free
  std::uint64_t m_abortRound = 0;  // changes with every AbortOpens
  DWORD m_nextHandle = 1;
  std::map<DWORD, std::shared_ptr<Channel>> m_channels;
  std::map<HFX, EffectEntry> m_effects;
  std::vector<PendingOpen*> m_pending;
  std::condition_variable m_pendingDone;
  NetTimeouts m_timeouts;
  std::shared_ptr<ServerConnection> m_server;  // while the sound server is the output
  std::uint32_t m_device = 0;  // SDL_AudioDeviceID

  std::mutex m_mixMutex;  // the streams the output mixes; held for a whole callback
  std::vector<std::shared_ptr<Channel>> m_mixing;
  std::vector<std::int32_t> m_mixBuffer;
  int m_silentBuffers = 0;  // buffers in a row in which nothing played

  mutable std::mutex m_outputMutex;  // serialises the device's pausing; before m_mutex
  bool m_outputRunning = false;  // a stream plays or waits for data to play
  bool m_deviceRunning = false;  // the device calls back (SDL's is not paused)
  // A thread opens the device, without m_outputMutex; m_deviceOpened tells when it has.
  bool m_deviceOpening = false;
  std::condition_variable m_deviceOpened;
  std::atomic<int> m_deviceFrames{0};  // of the device last opened
  std::atomic<int> m_idleCloseMs{0};

  std::mutex m_reapMutex;
  std::condition_variable m_reapWake;
  std::vector<DWORD> m_reapQueue;
  bool m_outputCheck = false;  // the output found nothing playing: the reaper looks again
  std::optional<std::chrono::steady_clock::time_point> m_closeAt;  // the paused device closes then
  bool m_closeRescheduled = false;  // m_closeAt was set anew: the reaper waits for the new time
  bool m_reaperStop = false;
  std::thread m_reaper;

  std::mutex m_preloadMutex;
  std::thread m_preload;
};

namespace test {
// Each opening of the output device first runs `hold` on the opening thread (a sound server
// slow to open one); an empty function ends that.
void HoldDeviceOpens(std::function<void()> hold);
// Each buffer the output device is given is shown to `watch` (interleaved stereo) once it is
// mixed, before the device plays it, on SDL's audio thread. SDL holds the device's lock
// meanwhile: a `watch` that waits must not wait for a call that pauses or closes the device
// (stopping or pausing the last stream does neither at once). An empty function ends that,
// once a call under way has returned.
void WatchDeviceBuffers(std::function<void(const std::int16_t* samples, int frames)> watch);
}  // namespace test

}  // namespace audio
