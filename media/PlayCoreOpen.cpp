// The open step of a play request: local files, HTTP and HTTPS addresses with fallbacks and
// pre-buffering, MMS addresses. Runs on the request's worker under g_playLock.

#include "media/PlayCore.h"

#include "core/Trace.h"
#include "media/PlayStatus.h"
#include "platform/audio/BassFx.h"

#include <chrono>

using playcore::PostPlayStatus;

namespace {

constexpr QWORD kNoPosition = static_cast<QWORD>(-1);
constexpr auto kPreBufferRound = std::chrono::milliseconds(50);
// Playback starts once more than this share (in whole percent) is buffered.
constexpr QWORD kPreBufferPercent = 2;
constexpr float kBandCentres[] = {80, 170, 320, 600, 1000, 3000, 6000, 12000, 14000, 16000};

HSTREAM CreateUrlStream(const QString& address) {
  const HSTREAM stream = BASS_StreamCreateURL(address.toUtf8().constData(), 0,
                                              BASS_STREAM_STATUS | BASS_STREAM_AUTOFREE, nullptr, nullptr);
  // Refused like a service call to that server, with the same line.
  if (!stream && BASS_ErrorGetCode() == BASS_ERROR_SSL) TraceW("%s", BASS_ErrorGetText());
  return stream;
}

}  // namespace

int CVTPlayCore::OpenSource(const QString& source, const QStringList& fallbacks, int generation,
                            std::unique_lock<std::mutex>& started) {
  // The member keeps the old handle until the new stream is stored (a freed handle is harmless).
  if (const HSTREAM current = m_stream) BASS_StreamFree(current);
  BASS_OpenTicket();  // before the check: a withdrawal after it still aborts the open
  if (!IsSlotActive(generation)) return 0;
  switch (PlaySourceOf(source)) {
    case PlaySource::Http: return OpenHttp(source, fallbacks, generation, started);
    case PlaySource::Mms: return OpenMms(source, generation, started);
    case PlaySource::LocalFile: break;
  }
  return OpenLocalFile(source, generation, started);
}

int CVTPlayCore::OpenLocalFile(const QString& path, int generation, std::unique_lock<std::mutex>& started) {
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, path.toUtf8().constData(), 0, 0, 0);
  // Reported like a failed address, so that the controller moves on.
  if (!stream) return FailOpen(generation, "stream error");
  if (!LockIfCurrent(generation, stream, started)) return 0;
  m_stream = stream;
  m_state = kOpened;
  SetupEqualizer();
  return 1;
}

int CVTPlayCore::OpenHttp(const QString& source, const QStringList& fallbacks, int generation,
                          std::unique_lock<std::mutex>& started) {
  PostPlayStatus(0, 0);
  HSTREAM stream = CreateUrlStream(source);
  bool gaveUp = false;
  for (const QString& fallback : fallbacks) {
    if (stream) break;
    if (!IsSlotActive(generation)) {
      gaveUp = true;
      break;
    }
    stream = CreateUrlStream(fallback);
  }
  if (!stream) return FailOpen(generation, gaveUp ? "next stream" : "stream error");

  if (!LockIfCurrent(generation, stream, started)) return 0;
  m_requests[generation].stream = stream;
  m_stream = stream;
  m_phase = kPhaseOpening;
  started.unlock();

  if (!PreBuffer(stream, generation)) return 0;
  if (!LockIfCurrent(generation, stream, started)) return 0;
  m_state = kOpened;  // network streams get no equaliser
  return 1;
}

int CVTPlayCore::PreBuffer(HSTREAM stream, int generation) {
  for (;;) {
    // Staleness first: a stream that Stop freed ends the request here, quietly.
    if (!IsSlotActive(generation)) {
      FreeSlotStream(generation);
      RemoveSlot(generation);
      return 0;
    }
    const QWORD end = BASS_StreamGetFilePosition(stream, BASS_FILEPOS_END);
    if (end == kNoPosition) {
      std::lock_guard lock(m_coreLock);
      if (!IsSlotActive(generation)) continue;  // stopped meanwhile: dropped above
      TracePlayError("update");
      PostPlayStatus(4, 0);
      FreeSlotStream(generation);
      m_requests[generation].active = 0;
      m_stream = 0;
      m_state = kStopped;
      return 0;
    }
    const QWORD buffered = BASS_StreamGetFilePosition(stream, BASS_FILEPOS_BUFFER);
    const QWORD share = end ? buffered * 100 / end : 0;  // unsigned and truncating
    if (share > kPreBufferPercent) return 1;
    if (BASS_StreamGetFilePosition(stream, BASS_FILEPOS_CONNECTED) == 0) return 1;  // download over
    PostPlayStatus(1, static_cast<LPARAM>(share));
    std::unique_lock wait(m_wakeMutex);
    m_wake.wait_for(wait, kPreBufferRound, [generation] { return generation < g_playGeneration; });
  }
}

int CVTPlayCore::OpenMms(const QString& source, int generation, std::unique_lock<std::mutex>& started) {
  PostPlayStatus(0, 0);
  const HSTREAM stream = CreateUrlStream(source);
  if (!stream) return FailOpen(generation, "stream error");
  if (!LockIfCurrent(generation, stream, started)) return 0;
  m_requests[generation].stream = stream;
  m_stream = stream;
  m_phase = kPhaseOpening;
  m_state = kOpened;
  return 1;
}

void CVTPlayCore::SetupEqualizer() {
  m_equalizer = BASS_ChannelSetFX(m_stream, BASS_FX_BFX_PEAKEQ, 0);
  BASS_BFX_PEAKEQ band{0, 2.5f, 0.0f, 0.0f, 0.0f, BASS_BFX_CHANALL};
  for (int i = 0; i < 10; ++i) {
    band.lBand = i;
    band.fCenter = kBandCentres[i];
    BASS_FXSetParameters(m_equalizer, &band);
  }
}
