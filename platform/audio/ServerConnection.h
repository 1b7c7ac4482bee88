#pragma once
// The connection to the desktop's sound server through PulseAudio's client library (PipeWire
// desktops serve the same API): its thread (a threaded main loop) and context, on which each
// channel's voice (ServerVoice.h) has a stream of its own.
//
// Wanted, Connect, Close and Lock are for any thread but the connection's own; what is named
// "Locked" only under Lock. The streams' callbacks run on the connection's thread, the lock held.

#include "platform/audio/Bass.h"

#include <atomic>
#include <memory>

struct pa_context;
struct pa_mainloop_api;
struct pa_threaded_mainloop;

namespace audio {

class ServerConnection {
 public:
  // Whether the output is to go to a sound server: not where SDL_AUDIODRIVER names one of
  // SDL's drivers (the tests' dummy and disk drivers among them).
  static bool Wanted();
  // A connection when a sound server answers (none is started for it), else null.
  static std::shared_ptr<ServerConnection> Connect();
  ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  // Ends the connection and joins its thread; the streams left fail from then on. Idempotent.
  void Close();

  // The connection's lock, held over every use of the context and of a stream.
  class Lock {
   public:
    explicit Lock(ServerConnection& connection);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    ServerConnection& m_connection;
  };

  // The context, connected again when the server went away meanwhile; null once closed or
  // when no server answers.
  pa_context* ContextLocked();
  pa_mainloop_api* Api() const;
  // Waits for the connection's thread to signal (a stream's state changed), the lock released
  // meanwhile.
  void WaitLocked();
  void SignalLocked();

  // Streams open on the server, and of them those that play (not corked).
  void CountStreams(int openChange, int playingChange);
  // BASS_ACTIVE_PLAYING while a stream plays, BASS_ACTIVE_PAUSED while streams are open but
  // none plays, BASS_ACTIVE_STOPPED without one.
  DWORD State() const;

 private:
  ServerConnection() = default;
  // A new context, connected; false when the server does not answer within the guard.
  bool ConnectLocked();
  void DropContextLocked();

  pa_threaded_mainloop* m_loop = nullptr;
  pa_context* m_context = nullptr;
  bool m_closed = false;  // under the lock
  std::atomic<int> m_open{0};
  std::atomic<int> m_playing{0};
};

}  // namespace audio
