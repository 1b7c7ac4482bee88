#pragma once
// Audio files for the engine's tests, made once per run with the ffmpeg command in a private
// temporary folder, and the helpers that look at decoded or played samples.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace testaudio {

constexpr int kToneHz = 1000;
constexpr double kToneAmplitude = 0.5;  // of full scale
constexpr double kToneSeconds = 2.0;
// An idle close (BASS_CONFIG_IDLE_CLOSE) no test reaches. (The player never sets one: a test of
// its output leaves the engine's own.)
constexpr unsigned kNeverIdleCloseMs = 600000;

// 2 s of a 1000 Hz sine at half of full scale, stereo, 44100 Hz, 192 kbit/s MP3.
std::string ToneMp3();
// The same tone as WMA (ASF).
std::string ToneWma();
// 101 s, mono, 64 kbit/s MP3: 440 Hz up to 90.6 s, then 1760 Hz.
std::string LongMp3();
constexpr double kLongSwitchSeconds = 90.6;
constexpr double kLongSeconds = 101.0;
// A file of the given bytes in the fixture folder.
std::string WriteTempFile(const std::string& name, const QByteArray& bytes);

QByteArray ReadAll(const std::string& path);

// Interleaved stereo samples.
using Samples = std::vector<std::int16_t>;

// Every frame the engine's decoder gives for a file.
Samples DecodeFile(const std::string& path, bool allowWma);
// The samples of a raw capture of the output (16-bit stereo).
Samples LoadCapture(const QString& path);
// The first frame with a sample other than 0; the count of frames when there is none.
std::size_t FirstSoundFrame(const Samples& samples);
// The left channel's frequency over `frames` frames from `from`, by its zero crossings.
double LeftFrequency(const Samples& samples, std::size_t from, std::size_t frames);
// The left channel's root mean square over `frames` frames from `from`.
double LeftRms(const Samples& samples, std::size_t from, std::size_t frames);

}  // namespace testaudio
