// The worker of one play request and the request table.

#include "media/PlayCore.h"
#include "media/PlayStatus.h"

using playcore::NotifyWindowAlive;
using playcore::PostPlayStatus;

void CVTPlayCore::PlayThreadProc(int generation, const QString& source, const QStringList& fallbacks) {
  if (!NotifyWindowAlive()) return;
  {
    std::lock_guard registering(g_playLock);
    if (generation < g_playGeneration) return;
    m_requests[generation] = StreamSlot{generation, 1, 0};
  }
  if (!NotifyWindowAlive()) return;

  // Held to the end: one request opens and starts at a time.
  std::lock_guard opening(g_playLock);
  for (auto& [number, slot] : m_requests) {
    if (number > generation) {  // a newer request has registered
      RemoveSlot(generation);
      return;
    }
    if (number < generation) FreeSlotStream(number);
  }
  if (!NotifyWindowAlive() || !IsSlotActive(generation)) return;

  std::unique_lock<std::mutex> started(m_coreLock, std::defer_lock);
  const int opened = OpenSource(source, fallbacks, generation, started);
  if (!NotifyWindowAlive()) return;
  if (opened == 1 && StartPlayback(generation, started) == 1) m_phase = kPhaseConfirmed;
}

int CVTPlayCore::StartPlayback(int generation, std::unique_lock<std::mutex>& started) {
  if (m_state != kOpened && m_state != kPaused) return 0;
  const HSTREAM stream = m_stream;
  started.unlock();
  const BOOL played = BASS_ChannelPlay(stream, FALSE);
  started.lock();
  // A stop meanwhile has freed the stream and moved the generation on.
  if (!IsSlotActive(generation) || m_stream != stream) return 0;
  if (!played) {
    // Without an output the song would wait for a start that never comes.
    if (BASS_ErrorGetCode() == BASS_ERROR_DEVICE) {
      TracePlayError("output device could not be opened");
      StopLocked();  // frees the request's stream
      RemoveSlot(generation);
      PostPlayStatus(5, 0);
    }
    return 0;
  }
  PostPlayStatus(2, 0);
  m_state = kPlaying;
  m_phase = kPhaseStarted;
  return 1;
}

int CVTPlayCore::FailOpen(int generation, const char* trace) {
  TracePlayError(trace);  // first: it reports the error of the failed open
  bool current;
  {
    std::lock_guard lock(m_coreLock);
    current = IsSlotActive(generation) != 0;
    if (current) StopLocked();
  }
  RemoveSlot(generation);
  // A stale request posts nothing: the controller would skip the song that replaced it.
  if (current) PostPlayStatus(3, 0);
  return 0;
}

int CVTPlayCore::LockIfCurrent(int generation, HSTREAM stream, std::unique_lock<std::mutex>& started) {
  started.lock();
  if (IsSlotActive(generation)) return 1;
  started.unlock();
  if (stream) BASS_StreamFree(stream);
  FreeSlotStream(generation);
  RemoveSlot(generation);
  return 0;
}

int CVTPlayCore::IsSlotActive(int generation) const {
  if (generation < g_playGeneration) return 0;
  const auto it = m_requests.find(generation);
  return it == m_requests.end() ? 0 : it->second.active;
}

void CVTPlayCore::FreeSlotStream(int generation) {
  const auto it = m_requests.find(generation);
  if (it == m_requests.end() || !it->second.stream) return;
  BASS_StreamFree(it->second.stream);
  it->second.stream = 0;
}

int CVTPlayCore::RemoveSlot(int generation) { return m_requests.erase(generation) ? 1 : 0; }
