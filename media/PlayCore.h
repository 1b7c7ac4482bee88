#pragma once
// The playback core: plays one song at a time through the audio engine, from a local file,
// from an "http://" or "https://" address with fallback addresses, or from an "mms://" address.
//
// Every play request opens its stream on a worker thread of its own and reports to the
// notify window with WM_VT_PLAYSTATUS (posted; wParam the status, lParam 0 unless said):
//   0 a network request begins to connect
//   1 a pre-buffering round of an HTTP(S) stream; lParam the percent buffered (0..2)
//   2 the stream has started
//   3 no stream could be opened (from the address, any fallback, or the local file)
//   4 the server gave no length for an HTTP stream; the request ends without playing
//   5 the output device could not be opened for an open stream; the request ends without
//     playing (the engine opens its output at the first play, not in Init)
// A newer request, or Stop, makes the older one stale: an open it is blocked in is aborted,
// it releases what it created and posts nothing more.
//
// Threading: every public operation belongs to the user-interface thread. The workers are
// serialised by g_playLock; the state, the stream and the generation change under the core's
// own lock, so a state query never sees a request between its open and its start.

#include "media/PlaySource.h"
#include "platform/audio/Bass.h"
#include "platform/win/WinTypes.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <thread>

// One play request whose worker has registered it.
struct StreamSlot {
  int generation;  // the request's number (its key in the request table)
  int active;      // 1 when registered; 0 once the request has given up its stream
  HSTREAM stream;  // the network stream the request created; 0 until then
};

// The number of the latest play request; a request below it is stale.
extern std::atomic<int> g_playGeneration;
// Serialises the workers: at most one request opens a stream at a time.
extern std::recursive_mutex g_playLock;
// The window that receives WM_VT_PLAYSTATUS; null before Init and after Shutdown.
extern std::atomic<HWND> g_playNotifyWnd;

// Writes "playcore <text>\t(code:<the calling thread's last engine error>)" to the narrow
// trace file.
void TracePlayError(const char* text);

class CVTPlayCore {
 public:
  // States (GetState).
  enum { kStopped = 1, kPlaying = 2, kPaused = 3, kOpened = 4, kStalled = 5 };
  // Phases (GetPhase) of the latest request: opening (from Play on), started by StartPlayback,
  // start seen by the worker.
  enum { kPhaseStarted = 1, kPhaseConfirmed = 2, kPhaseOpening = 6 };

  // The core, created on the first call. After Shutdown the next call makes a new one.
  static CVTPlayCore* GetInstance();

  // Enables the WMA plug-in and opens the default output at 44100 Hz. 1 on success; on
  // failure shows g_UIText.DeviceInitFailed on `notifyWnd` and returns 0 (every later open
  // then fails).
  int Init(HWND notifyWnd);
  // Starts a request for `source` (a path, or an address: PlaySourceOf). `fallbacks` are tried
  // in order when an HTTP source fails; a server that is not trusted over TLS is traced as the
  // service calls trace it. 1 when a request was started; 0 when the core was playing:
  // then it only stops.
  int Play(const QString& source, const QStringList& fallbacks);
  // Stops and releases the stream, and makes a request still opening stale. The engine's
  // stop result (non-zero on success); 0 when there was no stream.
  BOOL Stop();
  // Playing -> paused, paused -> playing; any other state is kept. The state after the call.
  int TogglePause();
  // The state, refreshed from the engine when there is a stream: 1 stopped, 2 playing,
  // 3 paused (also: a request started whose stream is not open yet), 4 opened, 5 stalled.
  // An open stream that has not started reads as 1.
  int GetState();
  int GetPhase() const { return m_phase; }
  // The latest request's stream has started (phase 1 or 2); it may have ended since.
  bool HasStarted() const { return m_phase != kPhaseOpening; }
  // The play position in whole milliseconds; the engine's error (-1 s) passes through, except
  // for a stream that freed itself (a network stream does once it has played what it holds):
  // it reads where it ended, as far as it was read while it lived: its length when its whole
  // file had come, else the position read last.
  int GetPosition();
  // Seeks to `ms`. 1 when the engine moved the position, else 0.
  int SetPosition(int ms);
  // The stream's length in whole milliseconds; 0 without a stream or on any engine error.
  long long GetLength();
  // The length that decoding found, in whole milliseconds: known once the stream was decoded
  // from its start to the real end of its file; 0 before, without a stream, and when decoding
  // stopped early (a read error, a drive pulled or a share that gave up in the middle).
  long long GetDecodedLength();
  // 0.0 (silent) to 1.0.
  void SetVolume(float volume);
  // The share of the stream downloaded so far, in percent.
  float GetBufferPercent();
  // The last call on the core: clears the notify window, closes the output, waits for every
  // worker and destroys the core.
  void Shutdown();

 private:
  struct Worker {
    std::atomic<bool> finished{false};
    std::thread thread;
  };

  CVTPlayCore() = default;
  ~CVTPlayCore();
  CVTPlayCore(const CVTPlayCore&) = delete;
  CVTPlayCore& operator=(const CVTPlayCore&) = delete;

  // The worker of one request. The request's texts travel with it.
  void PlayThreadProc(int generation, const QString& source, const QStringList& fallbacks);
  // 1 when the stream is open: then the core's stream is set, its state is 4 and `started`
  // holds m_coreLock for StartPlayback. 0 when not; `started` is then unlocked.
  int OpenSource(const QString& source, const QStringList& fallbacks, int generation,
                 std::unique_lock<std::mutex>& started);
  int OpenLocalFile(const QString& path, int generation, std::unique_lock<std::mutex>& started);
  int OpenHttp(const QString& source, const QStringList& fallbacks, int generation,
               std::unique_lock<std::mutex>& started);
  int OpenMms(const QString& source, int generation, std::unique_lock<std::mutex>& started);
  // Waits until more than 2 % of `stream` are buffered or its download has ended. 1 to go
  // on, 0 when the request ended (stale, or no end position).
  int PreBuffer(HSTREAM stream, int generation);
  // After a failed open: the trace; when the request is still current, status 3 and the
  // core stopped. Always removes the request's slot. Returns 0.
  int FailOpen(int generation, const char* trace);
  // Takes m_coreLock into `started` and checks that the request is still current; when it
  // is not, releases `stream`, removes the slot and unlocks. 1 when current.
  int LockIfCurrent(int generation, HSTREAM stream, std::unique_lock<std::mutex>& started);
  // `started` holds m_coreLock. Plays the opened stream of the request; posts status 2. 1
  // started / 0 not (also when a stop came meanwhile). The lock is let go while the engine
  // starts the stream (it may open the output device, which a sound server can take long
  // over), so that a stop or pause need not wait for that.
  int StartPlayback(int generation, std::unique_lock<std::mutex>& started);
  // Caller holds m_coreLock. The flat ten-band peak equaliser on the current stream.
  void SetupEqualizer();
  // Caller holds m_coreLock. Stops and releases the current stream; state 1.
  BOOL StopLocked();
  // After the generation moved on: aborts the opens of older requests and wakes their
  // pre-buffering, so that they give up the play lock at once.
  void WithdrawOlderRequests();

  // The request table; caller holds g_playLock.
  int IsSlotActive(int generation) const;
  void FreeSlotStream(int generation);
  int RemoveSlot(int generation);

  // Joins the workers that have finished (all of them when `all`).
  void JoinWorkers(bool all);

  static CVTPlayCore* s_instance;

  std::map<int, StreamSlot> m_requests;  // g_playLock
  std::mutex m_coreLock;                 // the state changes below and the engine calls they make
  std::atomic<HSTREAM> m_stream{0};
  std::atomic<int> m_state{kStopped};
  std::atomic<int> m_phase{kPhaseOpening};
  // Where the stream read last by GetPosition ends, should it free itself (user-interface thread).
  HSTREAM m_heardStream = 0;
  int m_heardEndMs = 0;
  HFX m_equalizer = 0;        // m_coreLock
  std::mutex m_wakeMutex;     // with m_wake: a pre-buffering round ends early when withdrawn
  std::condition_variable m_wake;
  std::list<Worker> m_workers;  // user-interface thread
};
