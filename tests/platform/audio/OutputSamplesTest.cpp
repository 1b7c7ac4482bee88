// What reaches the output device, read back from SDL's disk output: the decoded tone's
// frequency and level, the volume, the equaliser, and where a seek lands.

#include "EngineFixture.h"
#include "platform/audio/Bass.h"
#include "platform/audio/BassFx.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using testaudio::Samples;

constexpr float kCentres[10] = {80, 170, 320, 600, 1000, 3000, 6000, 12000, 14000, 16000};

using OutputSamples = EngineTest;

// The ten bands the player sets on every local file, at one gain.
void SetEqualiser(HSTREAM stream, float gain) {
  const HFX fx = BASS_ChannelSetFX(stream, BASS_FX_BFX_PEAKEQ, 0);
  ASSERT_NE(fx, 0u) << BASS_ErrorGetCode();
  BASS_BFX_PEAKEQ band{0, 2.5f, 0, 0, gain, BASS_BFX_CHANALL};
  for (int i = 0; i < 10; ++i) {
    band.lBand = i;
    band.fCenter = kCentres[i];
    ASSERT_TRUE(BASS_FXSetParameters(fx, &band)) << BASS_ErrorGetCode();
  }
}

// Plays the tone to its end through `prepare`d stream; returns the played sound from its
// first sample, as long as the tone.
Samples PlayTone(DiskOutput& output, const std::string& path, void (*prepare)(HSTREAM)) {
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
  EXPECT_NE(stream, 0u) << BASS_ErrorGetCode();
  if (prepare) prepare(stream);
  EXPECT_TRUE(PlayToEnd(stream));
  const Samples played = output.Finish();
  const std::size_t first = testaudio::FirstSoundFrame(played);
  return Samples(played.begin() + std::min(played.size(), first * 2), played.end());
}

// The decoded tone from its first sample other than 0 (as the output shows it).
Samples DecodedTone(const std::string& path, bool wma = false) {
  const Samples decoded = testaudio::DecodeFile(path, wma);
  return Samples(decoded.begin() + testaudio::FirstSoundFrame(decoded) * 2, decoded.end());
}

TEST_F(OutputSamples, TheToneArrivesAtItsFrequencyAndLevelSampleForSample) {
  const Samples played = PlayTone(m_output, testaudio::ToneMp3(), nullptr);
  const Samples decoded = DecodedTone(testaudio::ToneMp3());
  ASSERT_GE(played.size(), decoded.size());
  EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), played.begin()));

  const std::size_t second = 44100;
  EXPECT_NEAR(testaudio::LeftFrequency(played, second / 2, second), testaudio::kToneHz, 2);
  const double expectedRms = testaudio::kToneAmplitude * 32767 / std::sqrt(2.0);
  EXPECT_NEAR(testaudio::LeftRms(played, second / 2, second), expectedRms, expectedRms * 0.03);
}

TEST_F(OutputSamples, HalfVolumeHalvesEverySample) {
  const Samples played = PlayTone(m_output, testaudio::ToneMp3(), [](HSTREAM s) {
    ASSERT_TRUE(BASS_ChannelSetAttribute(s, BASS_ATTRIB_VOL, 0.5f));
  });
  const Samples decoded = DecodedTone(testaudio::ToneMp3());
  ASSERT_GE(played.size(), decoded.size());
  int worst = 0;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    worst = std::max(worst, std::abs(2 * played[i] - decoded[i]));
  }
  EXPECT_LE(worst, 1);  // rounding of each half
}

TEST_F(OutputSamples, AFlatEqualiserLeavesEverySampleAsItWas) {
  const Samples played = PlayTone(m_output, testaudio::ToneMp3(), [](HSTREAM s) { SetEqualiser(s, 0); });
  const Samples decoded = DecodedTone(testaudio::ToneMp3());
  ASSERT_GE(played.size(), decoded.size());
  EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), played.begin()));
}

TEST_F(OutputSamples, TheEqualiserCutsTheToneAtItsBand) {
  const Samples played = PlayTone(m_output, testaudio::ToneMp3(), [](HSTREAM s) {
    const HFX fx = BASS_ChannelSetFX(s, BASS_FX_BFX_PEAKEQ, 0);
    const BASS_BFX_PEAKEQ band{4, 2.5f, 0, 1000, -12, BASS_BFX_CHANALL};
    ASSERT_TRUE(BASS_FXSetParameters(fx, &band));
  });
  const double expectedRms = testaudio::kToneAmplitude * 32767 / std::sqrt(2.0) * std::pow(10, -12 / 20.0);
  EXPECT_NEAR(testaudio::LeftRms(played, 22050, 44100), expectedRms, expectedRms * 0.05);
  EXPECT_NEAR(testaudio::LeftFrequency(played, 22050, 44100), testaudio::kToneHz, 2);
}

TEST_F(OutputSamples, AWmaFilePlaysItsTone) {
  ASSERT_NE(BASS_PluginLoad("./plugins/basswma.dll", 0), 0u);
  const Samples played = PlayTone(m_output, testaudio::ToneWma(), nullptr);
  EXPECT_NEAR(testaudio::LeftFrequency(played, 22050, 44100), testaudio::kToneHz, 2);
  const double expectedRms = testaudio::kToneAmplitude * 32767 / std::sqrt(2.0);
  EXPECT_NEAR(testaudio::LeftRms(played, 22050, 44100), expectedRms, expectedRms * 0.05);
}

TEST_F(OutputSamples, ASeekTo90Point5SecondsPlaysFromThere) {
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::LongMp3().c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u);
  const QWORD target = BASS_ChannelSeconds2Bytes(stream, 90.5);
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, target, BASS_POS_BYTE));
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > target + 44100 * 4; }));
  const Samples played = m_output.Finish();

  // The file changes from 440 Hz to 1760 Hz at 90.6 s: 0.1 s into what was played, which
  // begins with the sound at the target (no silence while the decoder warms up).
  const std::size_t first = testaudio::FirstSoundFrame(played);
  const std::size_t window = 441;
  std::size_t change = 0;
  for (std::size_t at = first; at + window < played.size() / 2; at += window) {
    if (testaudio::LeftFrequency(played, at, window) > 1100) {
      change = at - first;
      break;
    }
  }
  const double expected = (testaudio::kLongSwitchSeconds - 90.5) * 44100;
  EXPECT_NEAR(double(change), expected, 1152 + window);  // within a frame of the format
  EXPECT_NEAR(testaudio::LeftFrequency(played, first + 8820, 22050), 1760, 4);
  // The file is mono: both sides play it at its full level.
  const double expectedRms = 0.5 * 32767 / std::sqrt(2.0);
  EXPECT_NEAR(testaudio::LeftRms(played, first + 8820, 22050), expectedRms, expectedRms * 0.05);
}

}  // namespace
