#include "media/PlayCore.h"

#include "core/Trace.h"
#include "core/UIText.h"
#include "platform/win/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

std::atomic<int> g_playGeneration{0};
std::recursive_mutex g_playLock;
std::atomic<HWND> g_playNotifyWnd{nullptr};

CVTPlayCore* CVTPlayCore::s_instance = nullptr;

namespace {

// Whole milliseconds of a time in seconds, truncated toward zero; out of range (only for a
// broken engine answer) gives the nearest int.
int TruncateMilliseconds(float ms) {
  if (std::isnan(ms)) return 0;
  if (ms <= -2147483648.0f) return INT32_MIN;
  if (ms >= 2147483648.0f) return INT32_MAX;
  return static_cast<int>(ms);
}

// A length in bytes the engine just gave for `stream` in whole milliseconds; 0 when that call
// or the conversion failed.
long long LengthMilliseconds(HSTREAM stream, QWORD bytes) {
  if (BASS_ErrorGetCode() != BASS_OK) return 0;
  const double seconds = BASS_ChannelBytes2Seconds(stream, bytes);
  if (BASS_ErrorGetCode() != BASS_OK) return 0;
  return static_cast<long long>(seconds * 1000);
}

// Whether `stream` holds its whole file: a download that has come to the length its server
// gave (a local file always does).
bool HoldsWholeFile(HSTREAM stream) {
  constexpr QWORD kNoPosition = static_cast<QWORD>(-1);
  const QWORD end = BASS_StreamGetFilePosition(stream, BASS_FILEPOS_END);
  const QWORD held = BASS_StreamGetFilePosition(stream, BASS_FILEPOS_DOWNLOAD);
  return end != kNoPosition && held != kNoPosition && held >= end;
}

}  // namespace

void TracePlayError(const char* text) { TraceA("playcore %s\t(code:%d)", text, BASS_ErrorGetCode()); }

CVTPlayCore* CVTPlayCore::GetInstance() {
  if (!s_instance) s_instance = new CVTPlayCore;
  return s_instance;
}

CVTPlayCore::~CVTPlayCore() {
  g_playNotifyWnd = nullptr;
  JoinWorkers(true);
}

int CVTPlayCore::Init(HWND notifyWnd) {
  BASS_PluginLoad("./plugins/basswma.dll", 0);  // without it WMA sources fail to open
  // The peak equaliser is part of the engine; there is no add-on to load.
  if (!BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, notifyWnd, nullptr)) {
    TracePlayError(qUtf8Printable(QString(g_UIText.DeviceInitFailed)));
    ::MessageBox(notifyWnd, g_UIText.DeviceInitFailed, QString(), MB_OK);
    return 0;
  }
  g_playNotifyWnd = notifyWnd;
  return 1;
}

int CVTPlayCore::Play(const QString& source, const QStringList& fallbacks) {
  if (GetState() == kPlaying) {
    Stop();
    return 0;
  }
  JoinWorkers(false);
  int generation;
  {
    std::lock_guard lock(m_coreLock);
    generation = ++g_playGeneration;
    m_state = kPaused;
    // The phase is the new request's from now on: the song before it has started, this one not.
    m_phase = kPhaseOpening;
  }
  // Until its stream is open the new song has no position of its own, not the end of the last.
  m_heardStream = 0;
  WithdrawOlderRequests();
  Worker& worker = m_workers.emplace_back();
  worker.thread = std::thread([this, &worker, generation, source, fallbacks] {
    PlayThreadProc(generation, source, fallbacks);
    worker.finished = true;
  });
  return 1;
}

BOOL CVTPlayCore::Stop() {
  BOOL stopped;
  {
    std::lock_guard lock(m_coreLock);
    ++g_playGeneration;  // a request still connecting must not start after the stop
    stopped = StopLocked();
  }
  WithdrawOlderRequests();
  return stopped;
}

void CVTPlayCore::WithdrawOlderRequests() {
  // An open blocked on a server that does not answer would hold the play lock for the whole
  // network timeout, and the next song with it.
  BASS_AbortOpens();
  { std::lock_guard wake(m_wakeMutex); }
  m_wake.notify_all();
}

BOOL CVTPlayCore::StopLocked() {
  const HSTREAM stream = m_stream.exchange(0);
  m_state = kStopped;
  if (!stream) return 0;
  const BOOL stopped = BASS_ChannelStop(stream);
  BASS_StreamFree(stream);
  return stopped;
}

int CVTPlayCore::TogglePause() {
  std::lock_guard lock(m_coreLock);
  if (m_state == kPlaying) {
    BASS_ChannelPause(m_stream);
    m_state = kPaused;
  } else if (m_state == kPaused) {
    BASS_ChannelPlay(m_stream, FALSE);
    m_state = kPlaying;
  }
  return m_state;
}

int CVTPlayCore::GetState() {
  std::lock_guard lock(m_coreLock);
  if (!m_stream) return m_state;
  switch (BASS_ChannelIsActive(m_stream)) {
    case BASS_ACTIVE_PLAYING: m_state = kPlaying; break;
    case BASS_ACTIVE_STALLED: m_state = kStalled; break;
    case BASS_ACTIVE_PAUSED: m_state = kPaused; break;
    default: m_state = kStopped; break;
  }
  return m_state;
}

int CVTPlayCore::GetPosition() {
  const HSTREAM stream = m_stream;
  const QWORD bytes = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
  const float seconds = static_cast<float>(BASS_ChannelBytes2Seconds(stream, bytes));
  const int error = BASS_ErrorGetCode();
  const int position = TruncateMilliseconds(seconds * 1000.0f);
  if (!stream) return position;
  if (error == BASS_OK) {
    // A stream that holds its whole file plays to the file's end: a later read of that stream
    // may find it freed there, before anyone saw it stop.
    const long long length =
        HoldsWholeFile(stream) ? LengthMilliseconds(stream, BASS_ChannelGetLength(stream, BASS_POS_BYTE)) : 0;
    m_heardStream = stream;
    m_heardEndMs = static_cast<int>(std::max<long long>(position, length));
    return position;
  }
  return error == BASS_ERROR_HANDLE && stream == m_heardStream ? m_heardEndMs : position;
}

int CVTPlayCore::SetPosition(int ms) {
  const HSTREAM stream = m_stream;
  const float seconds = static_cast<float>(ms) / 1000.0f;
  const QWORD bytes = BASS_ChannelSeconds2Bytes(stream, seconds);
  return BASS_ChannelSetPosition(stream, bytes, BASS_POS_BYTE) == TRUE ? 1 : 0;
}

long long CVTPlayCore::GetLength() {
  const HSTREAM stream = m_stream;
  if (!stream) return 0;
  return LengthMilliseconds(stream, BASS_ChannelGetLength(stream, BASS_POS_BYTE));
}

long long CVTPlayCore::GetDecodedLength() {
  const HSTREAM stream = m_stream;
  if (!stream) return 0;
  return LengthMilliseconds(stream, BASS_ChannelGetDecodedLength(stream));
}

void CVTPlayCore::SetVolume(float volume) { BASS_ChannelSetAttribute(m_stream, BASS_ATTRIB_VOL, volume); }

float CVTPlayCore::GetBufferPercent() {
  const HSTREAM stream = m_stream;
  const QWORD buffered = BASS_StreamGetFilePosition(stream, BASS_FILEPOS_BUFFER);
  const QWORD end = BASS_StreamGetFilePosition(stream, BASS_FILEPOS_END);
  if (end == 0) return 0;
  return static_cast<float>(static_cast<double>(buffered) * 100.0 / static_cast<double>(end));
}

void CVTPlayCore::Shutdown() {
  g_playNotifyWnd = nullptr;  // every worker still running ends at its next check
  BASS_Free();                // and every open it is blocked in fails
  if (s_instance == this) s_instance = nullptr;
  delete this;  // joins the workers
}

void CVTPlayCore::JoinWorkers(bool all) {
  for (auto it = m_workers.begin(); it != m_workers.end();) {
    if (all || it->finished) {
      it->thread.join();
      it = m_workers.erase(it);
    } else {
      ++it;
    }
  }
}
