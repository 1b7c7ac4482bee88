#include "platform/audio/PeakEq.h"

#include "platform/audio/OutputFormat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace audio {

int PeakEq::SetBand(const BASS_BFX_PEAKEQ& p) {
  const double nyquist = kOutputRate / 2.0;
  if (p.lBand < 0 || p.lBand >= kMaxBands || !std::isfinite(p.fCenter) || p.fCenter < 1 ||
      p.fCenter >= nyquist || !std::isfinite(p.fGain) || !std::isfinite(p.fBandwidth) ||
      !std::isfinite(p.fQ) || p.fBandwidth < 0 || (p.fBandwidth == 0 && p.fQ <= 0)) {
    return BASS_ERROR_ILLPARAM;
  }
  const double a = std::pow(10.0, p.fGain / 40.0);
  const double w0 = 2 * std::numbers::pi * p.fCenter / kOutputRate;
  const double sinW0 = std::sin(w0);
  const double alpha =
      p.fBandwidth > 0 ? sinW0 * std::sinh(std::numbers::ln2 / 2 * p.fBandwidth * w0 / sinW0)
                       : sinW0 / (2 * p.fQ);
  const double a0 = 1 + alpha / a;
  Band band;
  band.channelMask = p.lChannel == BASS_BFX_CHANALL ? 3 : (p.lChannel & 3);
  band.active = p.fGain != 0 && band.channelMask != 0;
  band.b0 = (1 + alpha * a) / a0;
  band.b1 = -2 * std::cos(w0) / a0;
  band.b2 = (1 - alpha * a) / a0;
  band.a1 = band.b1;
  band.a2 = (1 - alpha / a) / a0;
  for (double c : {band.b0, band.b1, band.b2, band.a2}) {
    if (!std::isfinite(c)) return BASS_ERROR_ILLPARAM;
  }

  std::lock_guard lock(m_mutex);
  if (m_bands.size() <= static_cast<std::size_t>(p.lBand)) m_bands.resize(p.lBand + 1);
  Band& slot = m_bands[p.lBand];
  if (slot.active && band.active) {  // keep the filter's memory: no click on a change
    for (int c = 0; c < 2; ++c) {
      band.z1[c] = slot.z1[c];
      band.z2[c] = slot.z2[c];
    }
  }
  slot = band;
  return BASS_OK;
}

void PeakEq::Process(std::int16_t* samples, int frames) {
  std::lock_guard lock(m_mutex);
  bool any = false;
  for (const Band& band : m_bands) any = any || band.active;
  if (!any) return;
  for (int c = 0; c < kOutputChannels; ++c) {
    const int bit = 1 << c;
    for (int i = 0; i < frames; ++i) {
      std::int16_t& sample = samples[i * kOutputChannels + c];
      double x = sample;
      bool touched = false;
      for (Band& band : m_bands) {
        if (!band.active || !(band.channelMask & bit)) continue;
        // Direct form II, transposed.
        const double y = band.b0 * x + band.z1[c];
        band.z1[c] = band.b1 * x - band.a1 * y + band.z2[c];
        band.z2[c] = band.b2 * x - band.a2 * y;
        x = y;
        touched = true;
      }
      if (touched) sample = static_cast<std::int16_t>(std::lrint(std::clamp(x, -32768.0, 32767.0)));
    }
  }
  // Decaying filter memory must not sink into denormal numbers (slow on every CPU).
  for (Band& band : m_bands) {
    for (int c = 0; c < 2; ++c) {
      if (std::fabs(band.z1[c]) < 1e-15) band.z1[c] = 0;
      if (std::fabs(band.z2[c]) < 1e-15) band.z2[c] = 0;
    }
  }
}

}  // namespace audio
