#include "platform/audio/ServerConnection.h"

#include <pulse/context.h>
#include <pulse/rtclock.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <cerrno>
#include <cstdlib>

namespace audio {

namespace {

// How long a server may take to answer a connection: a local socket answers at once, so this
// only bounds a server that hangs.
constexpr pa_usec_t kConnectGuardUs = 3 * PA_USEC_PER_SEC;

bool Settled(pa_context_state_t state) {
  return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

}  // namespace

bool ServerConnection::Wanted() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return !driver || !*driver;
}

std::shared_ptr<ServerConnection> ServerConnection::Connect() {
  std::shared_ptr<ServerConnection> connection(new ServerConnection);
  connection->m_loop = pa_threaded_mainloop_new();
  if (!connection->m_loop) return nullptr;
  pa_threaded_mainloop_set_name(connection->m_loop, "sound server");
  if (pa_threaded_mainloop_start(connection->m_loop) < 0) return nullptr;
  bool connected = false;
  {
    Lock lock(*connection);
    connected = connection->ConnectLocked();
  }
  if (!connected) return nullptr;  // the destructor joins the thread
  return connection;
}

ServerConnection::~ServerConnection() {
  Close();
  if (m_loop) pa_threaded_mainloop_free(m_loop);
}

void ServerConnection::Close() {
  if (!m_loop) return;
  {
    Lock lock(*this);
    if (m_closed) return;
    m_closed = true;
    DropContextLocked();
  }
  pa_threaded_mainloop_stop(m_loop);
}

ServerConnection::Lock::Lock(ServerConnection& connection) : m_connection(connection) {
  pa_threaded_mainloop_lock(m_connection.m_loop);
}

ServerConnection::Lock::~Lock() { pa_threaded_mainloop_unlock(m_connection.m_loop); }

pa_mainloop_api* ServerConnection::Api() const { return pa_threaded_mainloop_get_api(m_loop); }

void ServerConnection::WaitLocked() { pa_threaded_mainloop_wait(m_loop); }

void ServerConnection::SignalLocked() { pa_threaded_mainloop_signal(m_loop, 0); }

bool ServerConnection::ConnectLocked() {
  DropContextLocked();
  m_context = pa_context_new(Api(), program_invocation_short_name);
  if (!m_context) return false;
  pa_context_set_state_callback(
      m_context, [](pa_context*, void* self) { static_cast<ServerConnection*>(self)->SignalLocked(); }, this);
  // A server that is not running is not started for us: then SDL plays.
  if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    DropContextLocked();
    return false;
  }
  struct Guard {
    ServerConnection* connection;
    bool expired = false;
  } guardState{this};
  pa_time_event* guard = pa_context_rttime_new(
      m_context, pa_rtclock_now() + kConnectGuardUs,
      [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* state) {
        auto* expiring = static_cast<Guard*>(state);
        expiring->expired = true;
        expiring->connection->SignalLocked();
      },
      &guardState);
  while (!Settled(pa_context_get_state(m_context)) && !guardState.expired) WaitLocked();
  if (guard) Api()->time_free(guard);
  if (pa_context_get_state(m_context) == PA_CONTEXT_READY) return true;
  DropContextLocked();
  return false;
}

void ServerConnection::DropContextLocked() {
  if (!m_context) return;
  pa_context_set_state_callback(m_context, nullptr, nullptr);
  pa_context_disconnect(m_context);
  pa_context_unref(m_context);
  m_context = nullptr;
}

pa_context* ServerConnection::ContextLocked() {
  if (m_closed) return nullptr;
  if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY) return m_context;
  return ConnectLocked() ? m_context : nullptr;
}

void ServerConnection::CountStreams(int openChange, int playingChange) {
  m_open += openChange;
  m_playing += playingChange;
}

DWORD ServerConnection::State() const {
  if (m_playing > 0) return BASS_ACTIVE_PLAYING;
  return m_open > 0 ? BASS_ACTIVE_PAUSED : BASS_ACTIVE_STOPPED;
}

}  // namespace audio
