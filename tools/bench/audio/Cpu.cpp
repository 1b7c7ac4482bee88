// cpu: the process's CPU time while the engine plays the song, without an effect, with the
// player's flat equaliser (which the engine skips) and with a shaped curve (every band
// filtering), as a share of one core.

#include "BenchKit.h"
#include "platform/audio/Bass.h"
#include "platform/audio/BassFx.h"

#include <cstdio>
#include <sys/resource.h>

namespace bench {

namespace {

constexpr auto kPlay = std::chrono::seconds(10);
constexpr float kCentres[10] = {80, 170, 320, 600, 1000, 3000, 6000, 12000, 14000, 16000};
// A loudness-like curve: no band at 0 dB.
constexpr float kShaped[10] = {6, 4, 2, -1, -2, -1, 2, 3, 4, 5};
constexpr float kFlat[10] = {};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// The CPU share while `stream` plays for kPlay.
double PlayingShare(HSTREAM stream) {
  const double cpuBefore = CpuSeconds();
  const auto start = Clock::now();
  BASS_ChannelPlay(stream, FALSE);
  std::this_thread::sleep_for(kPlay);
  return (CpuSeconds() - cpuBefore) / Seconds(Clock::now() - start) * 100;
}

// `gains` null: no effect.
double Share(const std::string& song, const float* gains) {
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, song.c_str(), 0, 0, 0);
  if (gains) {
    const HFX fx = BASS_ChannelSetFX(stream, BASS_FX_BFX_PEAKEQ, 0);
    BASS_BFX_PEAKEQ band{0, 2.5f, 0, 0, 0, BASS_BFX_CHANALL};
    for (int i = 0; i < 10; ++i) {
      band.lBand = i;
      band.fCenter = kCentres[i];
      band.fGain = gains[i];
      BASS_FXSetParameters(fx, &band);
    }
  }
  const double share = PlayingShare(stream);
  BASS_StreamFree(stream);
  return share;
}

}  // namespace

void BenchCpu(const std::string& song) {
  const double none = Share(song, nullptr);
  const double flat = Share(song, kFlat);
  const double shaped = Share(song, kShaped);
  std::printf("cpu: playing 320 kbit/s MP3, %% of one core over %lld s each: no effect %.2f, flat equaliser %.2f, "
              "shaped equaliser (10 bands filtering) %.2f (target under 2)\n",
              static_cast<long long>(kPlay.count()), none, flat, shaped);
}

}  // namespace bench
