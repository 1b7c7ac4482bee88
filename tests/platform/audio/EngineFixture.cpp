#include "EngineFixture.h"

namespace {
// The disk driver writes a device buffer (about 46 ms) every 3 ms: faster than real time.
// Without a delay it takes a buffer's time.
constexpr const char* kFastDiskDelayMs = "3";
}

DiskOutput::DiskOutput(DiskPace pace, std::optional<unsigned> idleCloseMs)
    : m_savedDriver(qgetenv("SDL_AUDIODRIVER")), m_savedIdleCloseMs(BASS_GetConfig(BASS_CONFIG_IDLE_CLOSE)) {
  qputenv("SDL_AUDIODRIVER", "disk");
  qputenv("SDL_DISKAUDIOFILE", CapturePath().toUtf8());
  if (pace == DiskPace::Fast) qputenv("SDL_DISKAUDIODELAY", kFastDiskDelayMs);
  else qunsetenv("SDL_DISKAUDIODELAY");
  if (idleCloseMs) BASS_SetConfig(BASS_CONFIG_IDLE_CLOSE, *idleCloseMs);
  m_ready = BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr) != FALSE;
}

DiskOutput::~DiskOutput() {
  if (!m_finished) Finish();
  BASS_SetConfig(BASS_CONFIG_IDLE_CLOSE, m_savedIdleCloseMs);
  qputenv("SDL_AUDIODRIVER", m_savedDriver);
  qunsetenv("SDL_DISKAUDIOFILE");
  qunsetenv("SDL_DISKAUDIODELAY");
}

testaudio::Samples DiskOutput::Finish() {
  m_finished = true;
  if (m_ready) BASS_Free();
  return testaudio::LoadCapture(m_folder.filePath(QStringLiteral("out.raw")));
}

bool PlayToEnd(HSTREAM stream) {
  if (!BASS_ChannelPlay(stream, FALSE)) return false;
  return WaitUntil([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED; });
}
