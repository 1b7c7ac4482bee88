#include "platform/audio/ServerVoice.h"

#include "platform/audio/OutputFormat.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>
#include <pulse/volume.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace audio {

namespace {

constexpr pa_sample_spec kSpec{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(kOutputRate),
                               static_cast<std::uint8_t>(kOutputChannels)};

// How soon a channel that had too little decoded for the server is asked again.
constexpr pa_usec_t kRetryUs = 20 * PA_USEC_PER_MSEC;

std::uint32_t BytesOf(int milliseconds) {
  return static_cast<std::uint32_t>(kOutputRate / 1000 * milliseconds * kBytesPerFrame);
}

std::int64_t FramesOf(pa_usec_t microseconds) {
  return static_cast<std::int64_t>(microseconds * kOutputRate / PA_USEC_PER_SEC);
}

pa_cvolume ServerVolume(float volume) {
  pa_cvolume channels;
  const pa_volume_t level = pa_sw_volume_from_linear(static_cast<double>(volume));
  pa_cvolume_set(&channels, kOutputChannels, std::min<pa_volume_t>(level, PA_VOLUME_MAX));
  return channels;
}

void Release(pa_operation* operation) {
  if (operation) pa_operation_unref(operation);
}

std::mutex g_writeWatchLock;
std::function<void(const std::int16_t*, int)> g_writeWatch;

void ShowWrite(const void* samples, int frames) {
  std::lock_guard lock(g_writeWatchLock);
  if (g_writeWatch) g_writeWatch(static_cast<const std::int16_t*>(samples), frames);
}

}  // namespace

ServerVoice::ServerVoice(Channel& channel, std::shared_ptr<ServerConnection> server, std::function<void()> ended)
    : m_channel(channel), m_server(std::move(server)), m_ended(std::move(ended)) {}

ServerVoice::~ServerVoice() { Close(); }

bool ServerVoice::Follow() {
  ServerConnection::Lock lock(*m_server);
  return FollowLocked();
}

bool ServerVoice::FollowLocked() {
  if (m_closed) return false;
  Channel::Look look = m_channel.Current();
  if (look.freed) return false;
  // A stream the server ended (it went away) is made again for what plays on.
  if (m_stream && !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream))) CloseStreamLocked();
  if (!m_stream) {
    if (look.state != Channel::State::Playing) return true;
    if (!OpenLocked(look)) return false;
    look = m_channel.Current();  // what changed while the server made the stream
    if (look.freed) return false;
  } else if (!m_ready) {
    return true;  // the thread that opens it follows once it is made
  }
  if (look.state == Channel::State::Stopped && HeardLocked(look) < look.handed) {
    RetractLocked(look);
  } else if (look.generation != m_generation) {
    FlushLocked(look.handed, look.generation);
  }
  CorkLocked(look.state != Channel::State::Playing);
  SetVolumeLocked(look.volume);
  if (look.state == Channel::State::Playing) WriteLocked(pa_stream_writable_size(m_stream));
  return true;
}

bool ServerVoice::OpenLocked(const Channel::Look& look) {
  pa_context* context = m_server->ContextLocked();
  if (!context) return false;
  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
  pa_stream* stream = pa_stream_new_with_proplist(context, "Playback", &kSpec, nullptr, properties);
  pa_proplist_free(properties);
  if (!stream) return false;
  m_stream = stream;
  m_ready = false;
  m_corked = false;
  m_playing = false;
  m_runningOut = false;
  m_volume = look.volume;
  m_generation = look.generation;
  m_base = look.handed;
  m_serverHeard = m_base;
  m_server->CountStreams(1, 1);
  pa_stream_set_state_callback(
      stream,
      [](pa_stream* s, void* self) {
        auto* voice = static_cast<ServerVoice*>(self);
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (!PA_STREAM_IS_GOOD(state)) voice->OnLost();
        voice->m_ready = state == PA_STREAM_READY;
        voice->m_server->SignalLocked();
      },
      this);
  pa_stream_set_write_callback(
      stream, [](pa_stream*, std::size_t bytes, void* self) { static_cast<ServerVoice*>(self)->WriteLocked(bytes); },
      this);
  pa_stream_set_underflow_callback(stream, [](pa_stream*, void* self) { static_cast<ServerVoice*>(self)->OnUnderflow(); }, this);
  pa_stream_set_started_callback(stream, [](pa_stream*, void* self) { static_cast<ServerVoice*>(self)->OnStarted(); }, this);

  pa_buffer_attr buffer;
  buffer.maxlength = static_cast<std::uint32_t>(-1);
  buffer.tlength = BytesOf(kBufferMs);
  buffer.prebuf = BytesOf(kStartMs);
  buffer.minreq = BytesOf(kRequestMs);
  buffer.fragsize = static_cast<std::uint32_t>(-1);
  const pa_cvolume volume = ServerVolume(look.volume);
  // The server says where it is with its answers, and at least every 1.5 s; in between the engine
  // counts on from there itself (the client library's own guess runs away on a server whose sink
  // renders far ahead, and stays there once corked).
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_AUTO_TIMING_UPDATE);
  if (pa_stream_connect_playback(stream, nullptr, &buffer, flags, &volume, nullptr) < 0) {
    CloseStreamLocked();
    return false;
  }
  // Held over the wait: the channel may be freed meanwhile, which closes the voice.
  pa_stream_ref(stream);
  while (!m_closed && m_stream == stream && pa_stream_get_state(stream) == PA_STREAM_CREATING) m_server->WaitLocked();
  const bool made = !m_closed && m_stream == stream && m_ready;
  if (made) m_lost = false;
  pa_stream_unref(stream);
  if (!made && m_stream == stream) CloseStreamLocked();
  return made;
}

void ServerVoice::CloseStreamLocked() {
  CancelDrainLocked();
  for (pa_time_event** timer : {&m_retry, &m_endCheck}) {
    if (*timer) m_server->Api()->time_free(std::exchange(*timer, nullptr));
  }
  if (!m_stream) return;
  pa_stream_set_state_callback(m_stream, nullptr, nullptr);
  pa_stream_set_write_callback(m_stream, nullptr, nullptr);
  pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
  pa_stream_set_started_callback(m_stream, nullptr, nullptr);
  pa_stream_disconnect(m_stream);
  pa_stream_unref(m_stream);
  m_stream = nullptr;
  m_ready = false;
  m_server->CountStreams(-1, m_corked ? 0 : -1);
}

std::int64_t ServerVoice::HeardLocked(const Channel::Look& look) {
  if (!m_ready || look.generation != m_generation) return look.handed;
  const std::int64_t last = std::max(m_base, look.handed);
  if (m_corked || PlayingLocked()) return ServerHeardLocked(look);
  if (!m_runningOut) return m_base;  // not yet started since it was made or flushed
  const auto since = std::chrono::steady_clock::now() - m_runOutAt;
  const std::int64_t played = std::chrono::duration_cast<std::chrono::microseconds>(since).count() * kOutputRate / 1000000;
  return std::clamp(m_runOutFrame + played, m_base, last);
}

std::int64_t ServerVoice::ServerHeardLocked(const Channel::Look& look) {
  const pa_timing_info* timing = pa_stream_get_timing_info(m_stream);
  // No timing yet since the stream was made or flushed (nothing of what followed is heard yet),
  // none until the next answer (after a cork), or none any more (the server ended the stream):
  // what it said last.
  if (!timing || timing->read_index_corrupt || timing->write_index_corrupt) return m_serverHeard;
  // What the stream's queue holds (its write index counts what was handed since), and, unless
  // corked (then the sink gave back what it held), what the sink holds, less what it played
  // since it said so.
  std::int64_t unheardUs = static_cast<std::int64_t>(
      pa_bytes_to_usec(static_cast<std::uint64_t>(std::max<std::int64_t>(timing->write_index - timing->read_index, 0)), &kSpec));
  if (!m_corked) {
    unheardUs += static_cast<std::int64_t>(timing->sink_usec);
    if (timing->playing) unheardUs -= static_cast<std::int64_t>(pa_timeval_age(&timing->timestamp) + timing->transport_usec);
  }
  const std::int64_t unheard = FramesOf(static_cast<pa_usec_t>(std::max<std::int64_t>(unheardUs, 0)));
  m_serverHeard = std::clamp(look.handed - unheard, m_base, std::max(m_base, look.handed));
  return m_serverHeard;
}

bool ServerVoice::PlayingLocked() {
  if (m_playing) return true;
  if (m_corked || m_runningOut || !m_ready) return false;
  // A flush while it plays may leave the server nothing to run dry on (it plays on from what it
  // rendered ahead): then no "started" comes, and its timing, fresh since the flush, says it plays.
  const pa_timing_info* timing = pa_stream_get_timing_info(m_stream);
  if (!timing || timing->read_index_corrupt || timing->write_index_corrupt || !timing->playing) return false;
  m_playing = true;
  return true;
}

void ServerVoice::OnUnderflow() {
  if (!PlayingLocked()) return;
  m_playing = false;
  m_runningOut = true;
  m_runOutFrame = ServerHeardLocked(m_channel.Current());
  m_runOutAt = std::chrono::steady_clock::now();
  ScheduleEndLocked();
}

void ServerVoice::OnLost() {
  if (!m_ready || m_closed) return;  // one being made: its opener sees it fail
  m_lost = true;
  m_nextRevival = std::chrono::steady_clock::now();
  // What the server held and had not played is gone with it: the channel goes back to the frame
  // heard, where a new stream goes on from.
  const Channel::Look look = m_channel.Current();
  std::uint64_t generation = look.generation;
  m_channel.RewindTo(HeardLocked(look), &generation);
}

void ServerVoice::OnStarted() {
  m_playing = true;
  m_runningOut = false;
}

void ServerVoice::RetractLocked(const Channel::Look& look) {
  const std::int64_t heard = HeardLocked(look);
  std::uint64_t generation = look.generation;
  if (m_channel.RewindTo(heard, &generation)) {
    FlushLocked(heard, generation);
    return;
  }
  // Moved meanwhile, or it cannot seek: the server drops what it holds all the same.
  const Channel::Look now = m_channel.Current();
  FlushLocked(now.handed, now.generation);
}

void ServerVoice::FlushLocked(std::int64_t base, std::uint64_t generation) {
  CancelDrainLocked();
  Release(pa_stream_flush(m_stream, nullptr, nullptr));
  m_base = base;
  m_serverHeard = base;
  m_generation = generation;
  m_playing = false;  // it starts again once it has enough
  m_runningOut = false;
}

void ServerVoice::CorkLocked(bool cork) {
  if (cork == m_corked) return;
  if (!cork && m_runningOut) {
    // Corked, it took back what its device held: it plays out from the frame it stopped at.
    m_runOutFrame = ServerHeardLocked(m_channel.Current());
    m_runOutAt = std::chrono::steady_clock::now();
  }
  m_corked = cork;
  Release(pa_stream_cork(m_stream, cork ? 1 : 0, nullptr, nullptr));
  m_server->CountStreams(0, cork ? -1 : 1);
  ScheduleEndLocked();
}

void ServerVoice::SetVolumeLocked(float volume) {
  if (volume == m_volume) return;
  m_volume = volume;
  const pa_cvolume channels = ServerVolume(volume);
  Release(pa_context_set_sink_input_volume(pa_stream_get_context(m_stream), pa_stream_get_index(m_stream),
                                           &channels, nullptr, nullptr));
}

void ServerVoice::WriteLocked(std::size_t bytes) {
  if (!m_stream || !m_ready) return;
  std::size_t left = bytes - bytes % kBytesPerFrame;
  Channel::Rendered rendered;
  while (left > 0) {
    void* data = nullptr;
    std::size_t size = left;
    if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data) break;
    size -= size % kBytesPerFrame;
    rendered = m_channel.Render(static_cast<std::int16_t*>(data), static_cast<int>(size / kBytesPerFrame), m_generation);
    if (rendered.frames == 0) {
      pa_stream_cancel_write(m_stream);
      break;
    }
    const std::size_t written = static_cast<std::size_t>(rendered.frames) * kBytesPerFrame;
    ShowWrite(data, rendered.frames);
    if (pa_stream_write(m_stream, data, written, nullptr, 0, PA_SEEK_RELATIVE) < 0) break;
    left -= written;
    if (written < size) break;
  }
  if (rendered.ranOut) DrainLocked();
  else if (rendered.wantsMore) RetryLaterLocked();
}

void ServerVoice::DrainLocked() {
  if (m_drain) return;
  m_drainGeneration = m_generation;
  m_drain = pa_stream_drain(
      m_stream,
      [](pa_stream*, int success, void* self) {
        auto* voice = static_cast<ServerVoice*>(self);
        Release(std::exchange(voice->m_drain, nullptr));
        if (success) voice->FinishLocked();
      },
      this);
  ScheduleEndLocked();
}

void ServerVoice::CancelDrainLocked() {
  if (!m_drain) return;
  pa_operation_cancel(m_drain);
  pa_operation_unref(std::exchange(m_drain, nullptr));
}

void ServerVoice::ScheduleEndLocked() {
  if (!m_drain || !m_runningOut || m_corked) return;
  const Channel::Look look = m_channel.Current();
  const std::int64_t left = look.handed - HeardLocked(look);
  const pa_usec_t at = pa_rtclock_now() + static_cast<pa_usec_t>(std::max<std::int64_t>(left, 0)) * PA_USEC_PER_SEC / kOutputRate + PA_USEC_PER_MSEC;
  pa_context* context = pa_stream_get_context(m_stream);
  if (m_endCheck) {
    pa_context_rttime_restart(context, m_endCheck, at);
    return;
  }
  m_endCheck = pa_context_rttime_new(
      context, at,
      [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
        auto* voice = static_cast<ServerVoice*>(self);
        if (!voice->m_drain || !voice->m_runningOut || voice->m_corked) return;
        const Channel::Look look = voice->m_channel.Current();
        if (voice->HeardLocked(look) >= look.handed) voice->FinishLocked();
        else voice->ScheduleEndLocked();
      },
      this);
}

void ServerVoice::FinishLocked() {
  CancelDrainLocked();
  if (!m_channel.FinishPlayback(m_drainGeneration)) return;
  const Channel::Look look = m_channel.Current();
  m_base = look.handed;  // all of it heard
  m_serverHeard = m_base;
  CorkLocked(true);
  m_ended();
}

void ServerVoice::RetryLaterLocked() {
  const pa_usec_t at = pa_rtclock_now() + kRetryUs;
  pa_context* context = pa_stream_get_context(m_stream);
  if (m_retry) {
    pa_context_rttime_restart(context, m_retry, at);
    return;
  }
  m_retry = pa_context_rttime_new(
      context, at,
      [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
        auto* voice = static_cast<ServerVoice*>(self);
        if (voice->m_stream) voice->WriteLocked(pa_stream_writable_size(voice->m_stream));
      },
      this);
}

bool ServerVoice::HeardFrame(std::int64_t* frame) {
  ServerConnection::Lock lock(*m_server);
  const Channel::Look look = m_channel.Current();
  if (look.freed) return false;
  *frame = HeardLocked(look);
  return true;
}

bool ServerVoice::Lost() {
  ServerConnection::Lock lock(*m_server);
  if (!m_lost || m_closed) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now < m_nextRevival) return true;
  m_nextRevival = now + kRevivalInterval;
  // A stream on a server that answers again: the channel plays on there.
  FollowLocked();
  return m_lost;
}

bool ServerVoice::AllHeard() {
  ServerConnection::Lock lock(*m_server);
  if (!m_ready || m_corked) return true;
  const Channel::Look look = m_channel.Current();
  return !PlayingLocked() && HeardLocked(look) >= look.handed;
}

void ServerVoice::Retract() {
  ServerConnection::Lock lock(*m_server);
  if (m_closed || !m_ready) return;
  const Channel::Look look = m_channel.Current();
  if (look.freed || look.state == Channel::State::Stopped || HeardLocked(look) >= look.handed) return;
  RetractLocked(look);
  if (look.state == Channel::State::Playing) WriteLocked(pa_stream_writable_size(m_stream));
}

void ServerVoice::Close() {
  ServerConnection::Lock lock(*m_server);
  if (m_closed) return;
  m_closed = true;
  CloseStreamLocked();
  m_server->SignalLocked();  // an opener waiting for the stream gives up
}

namespace test {

void WatchServerWrites(std::function<void(const std::int16_t* samples, int frames)> watch) {
  std::lock_guard lock(g_writeWatchLock);
  g_writeWatch = std::move(watch);
}

}  // namespace test

}  // namespace audio
