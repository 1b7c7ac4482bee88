#pragma once
// The peak equaliser effect: a cascade of biquad peaking filters (one per band) on
// interleaved stereo frames. A band at 0 dB is left out, so a flat equaliser passes every
// sample through unchanged.

#include "platform/audio/BassFx.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace audio {

class PeakEq {
 public:
  static constexpr int kMaxBands = 128;

  // Sets (or adds) the band of the record. BASS_OK, or BASS_ERROR_ILLPARAM for a band number,
  // centre, width or gain it cannot use. Any thread.
  int SetBand(const BASS_BFX_PEAKEQ& params);
  // Filters `frames` frames in place. One thread at a time (the output's).
  void Process(std::int16_t* samples, int frames);

 private:
  struct Band {
    bool active = false;  // gain not 0 dB and at least one channel
    int channelMask = 0;  // bit 0 left, bit 1 right
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1[2] = {0, 0};
    double z2[2] = {0, 0};
  };

  std::mutex m_mutex;
  std::vector<Band> m_bands;
};

}  // namespace audio
