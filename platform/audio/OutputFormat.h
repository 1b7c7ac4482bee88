#pragma once
// The one sample format of every stream and of the output device.

namespace audio {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBytesPerFrame = 4;  // 16-bit samples, two channels, interleaved

}  // namespace audio
