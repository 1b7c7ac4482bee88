#include "platform/audio/Engine.h"

#include "platform/audio/BassFx.h"
#include "platform/audio/FileSource.h"
#include "platform/audio/HttpDownload.h"
#include "platform/audio/OutputFormat.h"
#include "platform/audio/Plugins.h"
#include "platform/audio/ServerVoice.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <utility>

namespace audio {

namespace {

// Frames per device buffer: about 46 ms. A sound server wakes for every buffer (more often for
// smaller ones), and what was mixed into one is heard after it: a pause, stop or volume change
// reaches the ears within about two buffers (the one being written and the one the server holds).
constexpr int kDeviceFrames = 2048;
// Buffers of silence after the last sound before the idle device closes: by then the sound
// server has played out what it held (closed, it would drop that: the end of a song, the
// moment before a pause).
constexpr int kDrainBuffers = 4;
// How long BASS_Free waits for streams being opened to give up (they are interrupted).
constexpr auto kPendingWait = std::chrono::seconds(5);
// FFmpeg protocols an "mms://" address may use.
constexpr const char* kMmsProtocols = "mmst,mmsh,http,tcp";

// The abort round the calling thread's opens belong to, or none (then: the round current when
// an open begins).
constexpr std::uint64_t kNoTicket = ~std::uint64_t(0);
thread_local std::uint64_t t_ticket = kNoTicket;

// What a test has each opening of the output device wait for first.
std::mutex g_openHoldLock;
std::function<void()> g_openHold;

std::function<void()> DeviceOpenHold() {
  std::lock_guard lock(g_openHoldLock);
  return g_openHold;
}

// What a test is shown of each buffer the device is given; called under the lock, so that the
// watcher is not called once it has been taken away.
std::mutex g_bufferWatchLock;
std::function<void(const std::int16_t*, int)> g_bufferWatch;
std::atomic<bool> g_bufferWatched{false};  // spares the callbacks the lock while no test watches

void ShowBuffer(const std::int16_t* samples, int frames) {
  std::lock_guard lock(g_bufferWatchLock);
  if (g_bufferWatch) g_bufferWatch(samples, frames);
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

}  // namespace

// Registers a stream being opened for its whole opening, so that BASS_Free can interrupt it.
class Engine::OpenScope {
 public:
  explicit OpenScope(Engine& engine) : m_engine(engine) {}
  ~OpenScope() {
    if (!m_registered) return;
    std::lock_guard lock(m_engine.m_mutex);
    std::erase(m_engine.m_pending, &m_pending);
    m_engine.m_pendingDone.notify_all();
  }
  OpenScope(const OpenScope&) = delete;
  OpenScope& operator=(const OpenScope&) = delete;

  // BASS_OK; BASS_ERROR_INIT when the engine is not initialised, BASS_ERROR_ABORTED when the
  // calling thread's ticket is of an older abort round.
  int Begin() {
    std::lock_guard lock(m_engine.m_mutex);
    if (!m_engine.m_initialized) return BASS_ERROR_INIT;
    const std::uint64_t round = t_ticket == kNoTicket ? m_engine.m_abortRound : t_ticket;
    if (round < m_engine.m_abortRound) return BASS_ERROR_ABORTED;
    m_epoch = m_engine.m_epoch;
    m_pending.round = round;
    m_engine.m_pending.push_back(&m_pending);
    m_registered = true;
    return BASS_OK;
  }
  // Runs `step` (which blocks in `target`) so that BASS_Free and BASS_AbortOpens interrupt it.
  // Returns its result, or the interruption's error when one came meanwhile.
  template <typename Step>
  int Guard(Interruptible* target, Step step) {
    {
      std::lock_guard lock(m_pending.mutex);
      if (m_pending.abortError != BASS_OK) return m_pending.abortError;
      m_pending.target = target;
    }
    const int result = step();
    std::lock_guard lock(m_pending.mutex);
    m_pending.target = nullptr;
    return m_pending.abortError != BASS_OK ? m_pending.abortError : result;
  }
  std::uint64_t Epoch() const { return m_epoch; }

 private:
  Engine& m_engine;
  PendingOpen m_pending;
  std::uint64_t m_epoch = 0;
  bool m_registered = false;
};

Engine& Engine::Instance() {
  static Engine* engine = new Engine;
  return *engine;
}

NetTimeouts Engine::Timeouts() const {
  std::lock_guard lock(m_mutex);
  return m_timeouts;
}

void Engine::SetTimeouts(const NetTimeouts& timeouts) {
  std::lock_guard lock(m_mutex);
  m_timeouts = timeouts;
}

int Engine::Init(int device, DWORD freq, DWORD flags) {
  std::lock_guard life(m_lifeMutex);
  {
    std::lock_guard lock(m_mutex);
    if (m_initialized) return BASS_ERROR_ALREADY;
  }
  if (device != BASS_DEVICE_DEFAULT) return BASS_ERROR_DEVICE;
  if (freq != static_cast<DWORD>(kOutputRate)) return BASS_ERROR_FORMAT;
  if (flags != 0) return BASS_ERROR_ILLPARAM;

  std::shared_ptr<ServerConnection> server = ServerConnection::Wanted() ? ServerConnection::Connect() : nullptr;
  if (!server) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return BASS_ERROR_DRIVER;
  }
  // The device opens when a stream first plays (and a play fails when it cannot): an open one,
  // even paused, has SDL's thread writing silence to the sound server.
  m_reaperStop = false;
  m_reaper = std::thread(&Engine::ReaperLoop, this);
  {
    std::lock_guard lock(m_mutex);
    m_initialized = true;
    ++m_epoch;
    m_server = std::move(server);
  }
  return BASS_OK;
}

std::uint32_t Engine::OpenDevice() {
  SDL_AudioSpec wanted{};
  wanted.freq = kOutputRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = kOutputChannels;
  wanted.samples = kDeviceFrames;
  wanted.callback = &Engine::OnDeviceCallback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  if (const auto hold = DeviceOpenHold()) hold();
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  // No callback runs yet (the device opens paused); the lock orders this write before the
  // callbacks of this device and after those of an earlier one.
  if (id != 0) {
    std::lock_guard mixing(m_mixMutex);
    m_mixBuffer.assign(static_cast<std::size_t>(obtained.samples) * kOutputChannels, 0);
    m_silentBuffers = 0;
    m_deviceFrames = obtained.samples;
  }
  return id;
}

void Engine::ScheduleIdleClose() {
  std::lock_guard reap(m_reapMutex);
  m_closeAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_idleCloseMs.load());
  m_closeRescheduled = true;
  m_reapWake.notify_all();
}

void Engine::CloseIdleOutput() {
  std::lock_guard output(m_outputMutex);
  if (m_outputRunning) return;  // a stream began to play meanwhile
  m_deviceRunning = false;
  SDL_AudioDeviceID device = 0;
  {
    std::lock_guard lock(m_mutex);
    device = m_device;
    m_device = 0;
  }
  // A paused SDL device still runs its thread, writing silence: closed, nothing runs.
  if (device != 0) SDL_CloseAudioDevice(device);
}

int Engine::Free() {
  std::lock_guard life(m_lifeMutex);
  std::map<DWORD, std::shared_ptr<Channel>> channels;
  std::shared_ptr<ServerConnection> server;
  SDL_AudioDeviceID device = 0;
  {
    std::lock_guard lock(m_mutex);
    if (!m_initialized) return BASS_ERROR_INIT;
    m_initialized = false;
    ++m_epoch;
    channels.swap(m_channels);
    server = std::move(m_server);
    m_effects.clear();
    device = m_device;
    m_device = 0;
    for (PendingOpen* pending : m_pending) {
      std::lock_guard hold(pending->mutex);
      InterruptLocked(*pending, BASS_ERROR_INIT);
    }
  }
  {
    std::lock_guard lock(m_mixMutex);
    m_mixing.clear();
  }
  {
    std::unique_lock output(m_outputMutex);
    // A device being opened is closed by its opener, which sees the engine freed.
    m_deviceOpened.wait(output, [this] { return !m_deviceOpening; });
    if (device != 0) SDL_CloseAudioDevice(device);  // no callback runs after this
    m_outputRunning = false;
    m_deviceRunning = false;
  }
  for (auto& [handle, channel] : channels) channel->Shutdown();
  {
    std::unique_lock lock(m_mutex);
    m_pendingDone.wait_for(lock, kPendingWait, [this] { return m_pending.empty(); });
  }
  {
    std::lock_guard lock(m_reapMutex);
    m_reaperStop = true;
    m_reapWake.notify_all();
  }
  m_reaper.join();
  m_reapQueue.clear();
  m_outputCheck = false;
  m_closeAt.reset();
  {
    std::lock_guard preload(m_preloadMutex);
    if (m_preload.joinable()) m_preload.join();
  }
  // Streams still held elsewhere keep the connection, closed, until they go.
  if (server) server->Close();
  else SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return BASS_OK;
}

void Engine::InterruptLocked(PendingOpen& pending, int error) {
  if (pending.abortError == BASS_OK) pending.abortError = error;
  if (pending.target) pending.target->Interrupt();
}

void Engine::TakeTicket() {
  std::lock_guard lock(m_mutex);
  t_ticket = m_abortRound;
}

void Engine::AbortOpens() {
  std::lock_guard lock(m_mutex);
  ++m_abortRound;
  for (PendingOpen* pending : m_pending) {
    std::lock_guard hold(pending->mutex);
    if (pending->round < m_abortRound) InterruptLocked(*pending, BASS_ERROR_ABORTED);
  }
}

DWORD Engine::NextHandleLocked() {
  // Handles are never reused, so a freed one stays invalid.
  const DWORD handle = m_nextHandle++;
  if (m_nextHandle == 0) m_nextHandle = 1;
  return handle;
}

int Engine::Register(std::unique_ptr<Decoder> decoder, DWORD flags, std::uint64_t epoch,
                     HSTREAM* stream) {
  DWORD handle = 0;
  std::shared_ptr<ServerConnection> server;
  {
    std::lock_guard lock(m_mutex);
    if (!m_initialized || m_epoch != epoch) return BASS_ERROR_INIT;
    handle = NextHandleLocked();
    server = m_server;
  }
  auto channel = std::make_shared<Channel>(handle, flags, std::move(decoder));
  if (server) {
    channel->SetVoice(std::make_unique<ServerVoice>(*channel, server, [this, handle, autoFree = channel->AutoFree()] {
      if (autoFree) QueueReap(handle);
    }));
  }
  channel->StartDecoding();
  {
    std::lock_guard lock(m_mutex);
    if (m_initialized && m_epoch == epoch) {
      m_channels.emplace(handle, channel);
      std::lock_guard mixing(m_mixMutex);
      if (!server) m_mixing.push_back(channel);
      *stream = handle;
      return BASS_OK;
    }
  }
  channel->Shutdown();  // BASS_Free came while the thread started
  return BASS_ERROR_INIT;
}

int Engine::CreateFile(const std::string& path, DWORD flags, HSTREAM* stream) {
  OpenScope scope(*this);
  int error = scope.Begin();
  if (error != BASS_OK) return error;
  std::unique_ptr<FileSource> source = FileSource::Open(path, &error);
  if (!source) return error;
  std::unique_ptr<Decoder> decoder = Decoder::Make(std::move(source));
  if (!decoder) return BASS_ERROR_CODEC;
  error = scope.Guard(decoder.get(), [&] { return decoder->OpenSource(path, plugins::WmaEnabled()); });
  if (error != BASS_OK) return error;
  return Register(std::move(decoder), flags, scope.Epoch(), stream);
}

int Engine::CreateUrl(const std::string& url, DWORD flags, HSTREAM* stream, std::string* failure) {
  OpenScope scope(*this);
  int error = scope.Begin();
  if (error != BASS_OK) return error;
  const NetTimeouts timeouts = Timeouts();
  std::unique_ptr<Decoder> decoder;
  error = BASS_ERROR_FILEOPEN;
  if (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://")) {
    auto download = std::make_unique<HttpDownload>(url, timeouts);
    error = scope.Guard(download.get(), [&] { return download->WaitForAnswer(); });
    if (error == BASS_ERROR_SSL) *failure = download->FailureText();
    if (error != BASS_OK) return error;
    decoder = Decoder::Make(std::move(download));
    if (!decoder) return BASS_ERROR_CODEC;
    error = scope.Guard(decoder.get(), [&] { return decoder->OpenSource(url, plugins::WmaEnabled()); });
  } else if (StartsWithNoCase(url, "mms://")) {
    if (!plugins::WmaEnabled()) return BASS_ERROR_FILEOPEN;
    // Like the Windows Media client: MMS over TCP first, then MMS over HTTP.
    for (const char* scheme : {"mmst://", "mmsh://"}) {
      decoder = Decoder::Make();
      if (!decoder) return BASS_ERROR_CODEC;
      const std::string address = scheme + url.substr(6);
      error = scope.Guard(decoder.get(), [&] {
        return decoder->OpenNetwork(address, kMmsProtocols, timeouts);
      });
      if (error == BASS_OK || error == BASS_ERROR_INIT || error == BASS_ERROR_ABORTED) break;
    }
  }
  if (error != BASS_OK) return error;
  return Register(std::move(decoder), flags, scope.Epoch(), stream);
}

std::shared_ptr<Channel> Engine::Find(DWORD handle) {
  std::lock_guard lock(m_mutex);
  const auto it = m_channels.find(handle);
  return it == m_channels.end() ? nullptr : it->second;
}

int Engine::FreeStream(DWORD handle) {
  std::shared_ptr<Channel> channel;
  {
    std::lock_guard lock(m_mutex);
    const auto it = m_channels.find(handle);
    if (it == m_channels.end()) return BASS_ERROR_HANDLE;
    channel = std::move(it->second);
    m_channels.erase(it);
    std::erase_if(m_effects, [handle](const auto& entry) { return entry.second.channel == handle; });
  }
  {
    std::lock_guard lock(m_mixMutex);
    std::erase(m_mixing, channel);
  }
  channel->Shutdown();
  UpdateOutput();
  return BASS_OK;
}

int Engine::PlayStream(DWORD handle, bool restart) {
  const std::shared_ptr<Channel> channel = Find(handle);
  if (!channel) return BASS_ERROR_HANDLE;
  const int error = channel->Play(restart);
  if (!UpdateOutput() && error == BASS_OK) return BASS_ERROR_DEVICE;  // it could not be opened
  return error;
}

int Engine::PauseStream(DWORD handle) {
  const std::shared_ptr<Channel> channel = Find(handle);
  if (!channel) return BASS_ERROR_HANDLE;
  const int error = channel->Pause();
  UpdateOutput();
  return error;
}

int Engine::StopStream(DWORD handle) {
  const std::shared_ptr<Channel> channel = Find(handle);
  if (!channel) return BASS_ERROR_HANDLE;
  const int error = channel->Stop();
  if (error == BASS_OK && channel->AutoFree()) FreeStream(handle);
  else UpdateOutput();
  return error;
}

DWORD Engine::OutputState() const {
  std::lock_guard output(m_outputMutex);
  std::lock_guard lock(m_mutex);
  if (m_server) return m_server->State();
  if (m_device == 0) return BASS_ACTIVE_STOPPED;
  return m_outputRunning ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_PAUSED;
}

void Engine::SetIdleCloseMs(int milliseconds) { m_idleCloseMs = milliseconds; }
int Engine::IdleCloseMs() const { return m_idleCloseMs; }

bool Engine::UpdateOutput() {
  std::unique_lock output(m_outputMutex);
  bool opened = false;  // by this call, which then decides what it runs
  for (;;) {
    SDL_AudioDeviceID device = 0;
    {
      std::lock_guard lock(m_mutex);
      if (!m_initialized) return true;
      device = m_device;
    }
    bool playing = false;
    {
      std::lock_guard lock(m_mixMutex);
      for (const auto& channel : m_mixing) playing = playing || channel->WantsOutput();
    }
    if (!playing) {
      m_outputRunning = false;
      if (device == 0) return true;
      if (m_deviceRunning) {
        // It plays out what it holds first; the callback tells the reaper once it has.
        {
          std::lock_guard lock(m_mixMutex);
          if (m_silentBuffers < kDrainBuffers) return true;
        }
        // Outside the mixer's lock: pausing waits for a callback that may be waiting for it.
        SDL_PauseAudioDevice(device, 1);
        m_deviceRunning = false;
        ScheduleIdleClose();
      } else if (opened) {
        ScheduleIdleClose();
      }
      return true;
    }
    m_outputRunning = true;
    {
      std::lock_guard reap(m_reapMutex);
      m_closeAt.reset();
    }
    if (device != 0) {
      if (!m_deviceRunning) SDL_PauseAudioDevice(device, 0);
      m_deviceRunning = true;
      return true;
    }
    // The thread opening the device runs it once it is open, for what plays by then.
    if (m_deviceOpening) return true;
    // A sound server may take long to open a device: meanwhile the streams pause and stop.
    m_deviceOpening = true;
    output.unlock();
    device = OpenDevice();
    output.lock();
    m_deviceOpening = false;
    m_deviceOpened.notify_all();
    if (device == 0) return false;
    {
      std::lock_guard lock(m_mutex);
      if (m_initialized) {
        m_device = device;
        device = 0;
      }
    }
    if (device != 0) {  // BASS_Free came meanwhile
      SDL_CloseAudioDevice(device);
      return true;
    }
    opened = true;
  }
}

void Engine::PreloadDecoder() {
  std::lock_guard preload(m_preloadMutex);
  if (m_preload.joinable()) return;
  {
    std::lock_guard lock(m_mutex);
    if (!m_initialized) {
      // No BASS_Free is to come that would join a thread (the exit may have freed the engine).
      Decoder::Preload();
      return;
    }
  }
  m_preload = std::thread([] { Decoder::Preload(); });
}

int Engine::SetEffect(DWORD handle, DWORD type, int priority, HFX* fx) {
  const std::shared_ptr<Channel> channel = Find(handle);
  if (!channel) return BASS_ERROR_HANDLE;
  if (type != BASS_FX_BFX_PEAKEQ) return BASS_ERROR_ILLTYPE;
  auto eq = std::make_shared<PeakEq>();
  const int error = channel->AddEffect(eq, priority);
  if (error != BASS_OK) return error;
  std::lock_guard lock(m_mutex);
  if (!m_channels.count(handle)) return BASS_ERROR_HANDLE;  // freed meanwhile
  *fx = NextHandleLocked();
  m_effects.emplace(*fx, EffectEntry{handle, std::move(eq)});
  return BASS_OK;
}

int Engine::SetEffectParameters(HFX fx, const void* params) {
  std::shared_ptr<PeakEq> eq;
  DWORD channelHandle = 0;
  {
    std::lock_guard lock(m_mutex);
    const auto it = m_effects.find(fx);
    if (it == m_effects.end()) return BASS_ERROR_HANDLE;
    eq = it->second.eq;
    channelHandle = it->second.channel;
  }
  if (!params) return BASS_ERROR_ILLPARAM;
  const int error = eq->SetBand(*static_cast<const BASS_BFX_PEAKEQ*>(params));
  if (error != BASS_OK) return error;
  if (const std::shared_ptr<Channel> channel = Find(channelHandle)) channel->EffectsChanged();
  return BASS_OK;
}

int Engine::DeviceFrames() const {
  std::lock_guard output(m_outputMutex);
  std::lock_guard lock(m_mutex);
  return m_device == 0 ? 0 : m_deviceFrames.load();
}

void Engine::OnDeviceCallback(void* self, std::uint8_t* stream, int length) {
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  static_cast<Engine*>(self)->Mix(samples, length / kBytesPerFrame);
  if (g_bufferWatched.load(std::memory_order_relaxed)) ShowBuffer(samples, length / kBytesPerFrame);
}

void Engine::Mix(std::int16_t* out, int frames) {
  const std::size_t samples = static_cast<std::size_t>(frames) * kOutputChannels;
  std::lock_guard lock(m_mixMutex);
  if (m_mixBuffer.size() < samples) m_mixBuffer.resize(samples);
  std::fill_n(m_mixBuffer.begin(), samples, 0);
  bool playing = false;
  for (const auto& channel : m_mixing) {
    if (channel->MixInto(m_mixBuffer.data(), frames) && channel->AutoFree()) QueueReap(channel->Handle());
    playing = playing || channel->WantsOutput();
  }
  // Nothing plays since the last buffer (a stream played to its end, or was paused or stopped),
  // and again once the device has played out what it held: the reaper pauses the device or
  // closes it (this thread cannot).
  m_silentBuffers = playing ? 0 : m_silentBuffers + 1;
  if (m_silentBuffers == 1 || m_silentBuffers == kDrainBuffers) {
    std::lock_guard reap(m_reapMutex);
    m_outputCheck = true;
    m_reapWake.notify_one();
  }
  for (std::size_t i = 0; i < samples; ++i) {
    out[i] = static_cast<std::int16_t>(std::clamp(m_mixBuffer[i], -32768, 32767));
  }
}

void Engine::QueueReap(DWORD handle) {
  std::lock_guard reap(m_reapMutex);
  m_reapQueue.push_back(handle);
  m_reapWake.notify_one();
}

void Engine::ReaperLoop() {
  std::unique_lock lock(m_reapMutex);
  const auto ready = [this] { return m_reaperStop || m_outputCheck || !m_reapQueue.empty() || m_closeRescheduled; };
  for (;;) {
    if (m_closeAt) m_reapWake.wait_until(lock, *m_closeAt, ready);
    else m_reapWake.wait(lock, ready);
    m_closeRescheduled = false;  // the next wait takes the time as it is now
    if (m_reaperStop) return;
    if (m_closeAt && std::chrono::steady_clock::now() >= *m_closeAt) {
      m_closeAt.reset();
      lock.unlock();
      CloseIdleOutput();
      lock.lock();
      continue;
    }
    std::vector<DWORD> handles;
    handles.swap(m_reapQueue);
    const bool check = std::exchange(m_outputCheck, false);
    lock.unlock();
    for (DWORD handle : handles) FreeStream(handle);
    if (check) UpdateOutput();
    lock.lock();
  }
}

namespace test {

void HoldDeviceOpens(std::function<void()> hold) {
  std::lock_guard lock(g_openHoldLock);
  g_openHold = std::move(hold);
}

void WatchDeviceBuffers(std::function<void(const std::int16_t* samples, int frames)> watch) {
  std::lock_guard lock(g_bufferWatchLock);
  g_bufferWatched = static_cast<bool>(watch);
  g_bufferWatch = std::move(watch);
}

}  // namespace test

}  // namespace audio
