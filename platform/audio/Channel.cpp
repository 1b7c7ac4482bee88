#include "platform/audio/Channel.h"

#include "platform/audio/OutputFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audio {

namespace {
// The decode thread waits until this much room is free, then decodes at most this much.
constexpr int kChunkFrames = 4096;
}  // namespace

Channel::Channel(DWORD handle, DWORD flags, std::unique_ptr<Decoder> decoder)
    : m_handle(handle),
      m_flags(flags),
      m_decoder(std::move(decoder)),
      m_seekable(m_decoder->Seekable()),
      m_lengthEstimate(m_decoder->LengthFrames()),
      m_ring(static_cast<std::size_t>(kRingFrames) * kOutputChannels) {}

Channel::~Channel() { Shutdown(); }

void Channel::SetVoice(std::unique_ptr<ChannelVoice> voice) { m_voice = std::move(voice); }

void Channel::StartDecoding() { m_thread = std::thread(&Channel::DecodeLoop, this); }

void Channel::Shutdown() {
  std::lock_guard shutdown(m_shutdownMutex);
  {
    std::lock_guard lock(m_mutex);
    if (m_freed) return;
    m_freed = true;
    m_stop = true;
    m_state = State::Stopped;
    m_wake.notify_all();
  }
  if (m_voice) m_voice->Close();
  m_decoder->Interrupt();
  if (m_thread.joinable()) m_thread.join();
  m_decoder->Shutdown();
}

void Channel::DecodeLoop() {
  std::vector<std::int16_t> block(static_cast<std::size_t>(kChunkFrames) * kOutputChannels);
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] {
      return m_stop || m_seekTarget >= 0 || (!m_decodeEnded && FreeFramesLocked() >= kChunkFrames);
    });
    if (m_stop) return;
    const std::uint64_t generation = m_seekGeneration;
    if (m_seekTarget >= 0) {
      const std::int64_t target = m_seekTarget;
      m_seekTarget = -1;
      lock.unlock();
      const bool moved = m_decoder->Seek(target);
      lock.lock();
      // A decoder that cannot reach the place has nothing to play from there.
      if (!moved && generation == m_seekGeneration) m_decodeEnded = true;
      continue;
    }
    lock.unlock();
    const int frames = m_decoder->Read(block.data(), kChunkFrames);
    lock.lock();
    if (m_stop || generation != m_seekGeneration) continue;  // a seek made this stale
    if (frames > 0) {
      PushLocked(block.data(), frames);
    } else {
      m_decodeEnded = true;
      // Only a decoder that read the file to its real end knows its length: one that stopped at
      // a failed read has decoded less than there is.
      if (m_decoder->Linear() && m_decoder->ReachedEnd()) m_exactFrames = m_decoder->NextFrame();
    }
  }
}

void Channel::PushLocked(const std::int16_t* samples, int frames) {
  int write = (m_ringRead + m_ringFill) % kRingFrames;
  int left = frames;
  while (left > 0) {
    const int run = std::min(left, kRingFrames - write);
    std::memcpy(m_ring.data() + static_cast<std::size_t>(write) * kOutputChannels, samples,
                static_cast<std::size_t>(run) * kBytesPerFrame);
    samples += static_cast<std::size_t>(run) * kOutputChannels;
    left -= run;
    write = (write + run) % kRingFrames;
  }
  m_ringFill += frames;
}

void Channel::SeekLocked(std::int64_t frame) {
  m_seekTarget = frame;
  ++m_seekGeneration;
  m_ringRead = 0;
  m_ringFill = 0;
  m_position = frame;
  m_lastMixed = 0;
  m_decodeEnded = false;
  m_ended = false;
  m_stalled = true;  // output resumes once the decoder has refilled a little
  m_wake.notify_all();
}

std::int64_t Channel::LengthFramesLocked() const {
  return m_exactFrames >= 0 ? m_exactFrames : m_lengthEstimate;
}

int Channel::Followed(int error) {
  if (error != BASS_OK || !m_voice) return error;
  return m_voice->Follow() ? BASS_OK : BASS_ERROR_DEVICE;
}

int Channel::Play(bool restart) {
  {
    std::lock_guard lock(m_mutex);
    if (m_freed) return BASS_ERROR_HANDLE;
    if (m_ended || (restart && m_position > 0)) {
      if (!m_seekable) return BASS_ERROR_NOTAVAIL;
      SeekLocked(0);
    }
    // From a stop, output begins once a little is decoded, not after the first few frames.
    if (m_state == State::Stopped) m_stalled = true;
    m_state = State::Playing;
  }
  return Followed(BASS_OK);
}

int Channel::Pause() {
  {
    std::lock_guard lock(m_mutex);
    if (m_freed) return BASS_ERROR_HANDLE;
    if (m_state == State::Paused) return BASS_ERROR_ALREADY;
    if (m_state != State::Playing) return BASS_ERROR_NOPLAY;
    m_state = State::Paused;
    m_lastMixed = 0;  // the device plays it out
  }
  return Followed(BASS_OK);
}

int Channel::Stop() {
  {
    std::lock_guard lock(m_mutex);
    if (m_freed) return BASS_ERROR_HANDLE;
    m_state = State::Stopped;
    m_stalled = false;
    m_lastMixed = 0;
  }
  // The server drops what it holds, and the position stays at the frame heard.
  return Followed(BASS_OK);
}

int Channel::Activity(DWORD* active) {
  bool waiting = false;  // for data
  bool playing = false;
  {
    std::lock_guard lock(m_mutex);
    *active = BASS_ACTIVE_STOPPED;
    if (m_freed) return BASS_ERROR_HANDLE;
    if (m_state == State::Playing) *active = m_stalled ? BASS_ACTIVE_STALLED : BASS_ACTIVE_PLAYING;
    else if (m_state == State::Paused) *active = BASS_ACTIVE_PAUSED;
    waiting = *active == BASS_ACTIVE_STALLED;
    playing = m_state == State::Playing;
  }
  // On the server it plays on what it holds: the stall is heard once that has played.
  if (waiting && m_voice && !m_voice->AllHeard()) *active = BASS_ACTIVE_PLAYING;
  // A server gone away plays nothing: the channel waits, as for data, until one answers again.
  if (playing && m_voice && m_voice->Lost()) *active = BASS_ACTIVE_STALLED;
  return BASS_OK;
}

bool Channel::WantsOutput() {
  std::lock_guard lock(m_mutex);
  return !m_freed && m_state == State::Playing;
}

int Channel::Position(QWORD* bytes) {
  if (m_voice) {
    std::int64_t frame = 0;
    if (!m_voice->HeardFrame(&frame)) return BASS_ERROR_HANDLE;
    *bytes = static_cast<QWORD>(frame) * kBytesPerFrame;
    return BASS_OK;
  }
  std::lock_guard lock(m_mutex);
  if (m_freed) return BASS_ERROR_HANDLE;
  // While it plays, what went into the latest device buffer is still to be heard; paused,
  // stopped or waiting for data, it stays where the device plays out what it holds.
  const std::int64_t unheard = m_state == State::Playing && !m_stalled ? m_lastMixed : 0;
  *bytes = static_cast<QWORD>(m_position - unheard) * kBytesPerFrame;
  return BASS_OK;
}

int Channel::SetPosition(QWORD bytes) {
  {
    std::lock_guard lock(m_mutex);
    if (m_freed) return BASS_ERROR_HANDLE;
    const std::int64_t length = LengthFramesLocked();
    if (length < 0 || !m_seekable) return BASS_ERROR_NOTAVAIL;
    const QWORD frame = bytes / kBytesPerFrame;
    if (frame > static_cast<QWORD>(length)) return BASS_ERROR_POSITION;
    SeekLocked(static_cast<std::int64_t>(frame));
  }
  return Followed(BASS_OK);
}

int Channel::Length(QWORD* bytes) {
  std::lock_guard lock(m_mutex);
  if (m_freed) return BASS_ERROR_HANDLE;
  const std::int64_t length = LengthFramesLocked();
  if (length < 0) return BASS_ERROR_NOTAVAIL;
  *bytes = static_cast<QWORD>(length) * kBytesPerFrame;
  return BASS_OK;
}

int Channel::DecodedLength(QWORD* bytes) {
  std::lock_guard lock(m_mutex);
  if (m_freed) return BASS_ERROR_HANDLE;
  if (m_exactFrames < 0) return BASS_ERROR_NOTAVAIL;
  *bytes = static_cast<QWORD>(m_exactFrames) * kBytesPerFrame;
  return BASS_OK;
}

int Channel::FilePosition(DWORD mode, QWORD* bytes) {
  {
    std::lock_guard lock(m_mutex);
    if (m_freed) return BASS_ERROR_HANDLE;
  }
  // The source lives as long as the channel; its queries are thread-safe.
  const ByteSource* source = m_decoder->Source();
  std::int64_t value = -1;
  switch (mode) {
    case BASS_FILEPOS_CURRENT:
      value = m_decoder->FileOffset();
      break;
    case BASS_FILEPOS_DOWNLOAD:
    case BASS_FILEPOS_BUFFER:
      if (source) value = source->Available();
      break;
    case BASS_FILEPOS_END:
      if (source) value = source->Size();
      break;
    case BASS_FILEPOS_CONNECTED:
      if (source && source->IsDownload()) value = source->Connected() ? 1 : 0;
      break;
    default:
      return BASS_ERROR_ILLPARAM;
  }
  if (value < 0) return BASS_ERROR_NOTAVAIL;
  *bytes = static_cast<QWORD>(value);
  return BASS_OK;
}

int Channel::SetVolume(float volume) {
  {
    std::lock_guard lock(m_mutex);
    if (m_freed) return BASS_ERROR_HANDLE;
    m_volume = volume;
  }
  return Followed(BASS_OK);
}

int Channel::AddEffect(std::shared_ptr<PeakEq> effect, int priority) {
  std::lock_guard lock(m_mutex);
  if (m_freed) return BASS_ERROR_HANDLE;
  const auto at = std::find_if(m_effects.begin(), m_effects.end(),
                               [priority](const Effect& e) { return e.priority < priority; });
  m_effects.insert(at, Effect{priority, std::move(effect)});
  return BASS_OK;
}

int Channel::TakeLocked(std::int16_t* into, int frames) {
  if (m_stalled) {
    if (m_ringFill < kResumeFrames && !m_decodeEnded) return 0;
    m_stalled = false;
  }
  const int take = std::min(frames, m_ringFill);
  for (int done = 0; done < take;) {
    const int run = std::min(take - done, kRingFrames - m_ringRead);
    std::memcpy(into + static_cast<std::size_t>(done) * kOutputChannels,
                m_ring.data() + static_cast<std::size_t>(m_ringRead) * kOutputChannels,
                static_cast<std::size_t>(run) * kBytesPerFrame);
    done += run;
    m_ringRead = (m_ringRead + run) % kRingFrames;
  }
  m_ringFill -= take;
  m_position += take;
  for (const Effect& effect : m_effects) effect.eq->Process(into, take);
  if (FreeFramesLocked() >= kChunkFrames) m_wake.notify_all();
  if (take < frames && !m_decodeEnded) m_stalled = true;  // waiting for data
  return take;
}

void Channel::EffectsChanged() {
  if (m_voice) m_voice->Retract();
}

bool Channel::MixInto(std::int32_t* mix, int frames) {
  std::lock_guard lock(m_mutex);
  m_lastMixed = 0;
  if (m_state != State::Playing) return false;
  m_scratch.resize(static_cast<std::size_t>(frames) * kOutputChannels);
  const int take = TakeLocked(m_scratch.data(), frames);
  m_lastMixed = take;

  const std::size_t samples = static_cast<std::size_t>(take) * kOutputChannels;
  if (m_volume == 1.0f) {
    for (std::size_t i = 0; i < samples; ++i) mix[i] += m_scratch[i];
  } else {
    for (std::size_t i = 0; i < samples; ++i) {
      mix[i] += static_cast<std::int32_t>(std::lrint(m_scratch[i] * m_volume));
    }
  }
  if (take == frames || !m_decodeEnded) return false;
  m_state = State::Stopped;
  m_ended = true;
  return true;
}

Channel::Look Channel::Current() {
  std::lock_guard lock(m_mutex);
  return Look{m_freed, m_state, m_seekGeneration, m_position, m_volume};
}

Channel::Rendered Channel::Render(std::int16_t* out, int frames, std::uint64_t generation) {
  std::lock_guard lock(m_mutex);
  Rendered rendered;
  if (m_freed || m_state != State::Playing || generation != m_seekGeneration) return rendered;
  rendered.frames = TakeLocked(out, frames);
  rendered.ranOut = m_decodeEnded && m_ringFill == 0;
  rendered.wantsMore = rendered.frames < frames && !rendered.ranOut;
  return rendered;
}

bool Channel::RewindTo(std::int64_t frame, std::uint64_t* generation) {
  std::lock_guard lock(m_mutex);
  if (m_freed || !m_seekable || *generation != m_seekGeneration) return false;
  SeekLocked(frame);
  *generation = m_seekGeneration;
  return true;
}

bool Channel::FinishPlayback(std::uint64_t generation) {
  std::lock_guard lock(m_mutex);
  if (m_freed || m_state != State::Playing || generation != m_seekGeneration) return false;
  if (!m_decodeEnded || m_ringFill != 0) return false;
  m_state = State::Stopped;
  m_ended = true;
  return true;
}

}  // namespace audio
