// The peak equaliser on its own: pass-through at 0 dB, the cut at a band's centre and away
// from it, which channels a band acts on, and the records it refuses.

#include "platform/audio/PeakEq.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

using audio::PeakEq;

// One second of a stereo sine at `hz`, both channels, amplitude `level`.
std::vector<std::int16_t> Sine(double hz, double level = 8000) {
  std::vector<std::int16_t> samples(44100 * 2);
  for (std::size_t i = 0; i < 44100; ++i) {
    const auto s = static_cast<std::int16_t>(std::lrint(level * std::sin(2 * std::numbers::pi * hz * i / 44100)));
    samples[2 * i] = samples[2 * i + 1] = s;
  }
  return samples;
}

// The RMS of one channel over the second half (the filter has settled).
double Rms(const std::vector<std::int16_t>& samples, int channel) {
  double sum = 0;
  const std::size_t frames = samples.size() / 2;
  for (std::size_t i = frames / 2; i < frames; ++i) sum += double(samples[2 * i + channel]) * samples[2 * i + channel];
  return std::sqrt(sum / double(frames - frames / 2));
}

BASS_BFX_PEAKEQ Band(int number, float centre, float gain, int channel = BASS_BFX_CHANALL) {
  return {number, 2.5f, 0, centre, gain, channel};
}

TEST(PeakEq, FlatBandsPassEverySampleThrough) {
  PeakEq eq;
  const float centres[] = {80, 170, 320, 600, 1000, 3000, 6000, 12000, 14000, 16000};
  for (int i = 0; i < 10; ++i) ASSERT_EQ(eq.SetBand(Band(i, centres[i], 0)), 0);
  const std::vector<std::int16_t> original = Sine(1000, 32767);
  std::vector<std::int16_t> samples = original;
  eq.Process(samples.data(), 44100);
  EXPECT_EQ(samples, original);
  // A band set back to 0 dB passes through again.
  ASSERT_EQ(eq.SetBand(Band(4, 1000, 6)), 0);
  ASSERT_EQ(eq.SetBand(Band(4, 1000, 0)), 0);
  eq.Process(samples.data(), 44100);
  EXPECT_EQ(samples, original);
}

TEST(PeakEq, ABandCutsAtItsCentreAndLittleFarAway) {
  struct Case {
    double toneHz;
    float centre;
    float gain;
    double expectedDb;
    double toleranceDb;
  };
  for (const Case& c : {Case{1000, 1000, -12, -12, 0.1}, Case{1000, 1000, 6, 6, 0.1},
                        Case{16000, 80, -12, 0, 0.2}, Case{80, 16000, -12, 0, 0.2}}) {
    PeakEq eq;
    ASSERT_EQ(eq.SetBand(Band(0, c.centre, c.gain)), 0);
    std::vector<std::int16_t> samples = Sine(c.toneHz);
    const double before = Rms(samples, 0);
    eq.Process(samples.data(), 44100);
    EXPECT_NEAR(20 * std::log10(Rms(samples, 0) / before), c.expectedDb, c.toleranceDb)
        << c.toneHz << " Hz through a band at " << c.centre << " Hz";
  }
}

TEST(PeakEq, ABandActsOnlyOnItsChannels) {
  PeakEq eq;
  ASSERT_EQ(eq.SetBand(Band(0, 1000, -12, BASS_BFX_CHAN2)), 0);
  const std::vector<std::int16_t> original = Sine(1000);
  std::vector<std::int16_t> samples = original;
  eq.Process(samples.data(), 44100);
  EXPECT_NEAR(Rms(samples, 0), Rms(original, 0), 1e-9);
  EXPECT_NEAR(Rms(samples, 1), Rms(original, 1) / std::pow(10, 12 / 20.0), 5);
}

TEST(PeakEq, RefusesBandsItCannotUse) {
  PeakEq eq;
  const BASS_BFX_PEAKEQ refused[] = {
      Band(-1, 1000, 3), Band(PeakEq::kMaxBands, 1000, 3), Band(0, 22050, 3), Band(0, 0.5f, 3),
      Band(0, 1000, NAN), {0, 0, 0, 1000, 3, -1} /* neither width nor Q */,
  };
  for (const BASS_BFX_PEAKEQ& band : refused) {
    EXPECT_EQ(eq.SetBand(band), BASS_ERROR_ILLPARAM) << band.lBand << " " << band.fCenter << " " << band.fGain;
  }
  const BASS_BFX_PEAKEQ byQ{0, 0, 0.7f, 1000, 3, -1};
  EXPECT_EQ(eq.SetBand(byQ), BASS_OK);
}

}  // namespace
