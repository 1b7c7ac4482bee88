// The module's warm-up: one short silent MP3 decoded in memory, so that the first song of a run
// does not pay for what FFmpeg sets up at its first MP3 (the reader's and the decoder's tables,
// the resampler) nor for the first decoder's buffers.

#include "platform/audio/decoder/FfmpegDecoder.h"

#include "platform/audio/Bass.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace audio {

namespace {

// A song as encoders write them: an ID3v2 tag with a title, then silent MPEG-1 Layer III frames
// (128 kbit/s at 44.1 kHz, stereo: a header and nothing but zeros, which decode to silence), the
// first of them holding an "Info" header with the frame count. Enough frames for the probe to be
// sure.
std::vector<std::uint8_t> SilentMp3() {
  constexpr int kFrameBytes = 417;  // 144 * 128000 / 44100, without padding
  constexpr int kFrames = 48;
  constexpr int kSideInfoBytes = 32;  // MPEG-1 stereo
  static const char kTitle[] = "warm-up";
  constexpr std::uint8_t kTitleSize = sizeof kTitle;  // the encoding byte and the text
  constexpr std::uint8_t kTagSize = 10 + kTitleSize;   // one frame's header and text
  const std::uint8_t tag[] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, kTagSize,  // version 2.3, a synchsafe size
                              'T', 'I', 'T', '2', 0, 0, 0, kTitleSize, 0, 0, 0};  // flags, then ISO-8859-1
  const std::size_t first = sizeof tag + sizeof kTitle - 1;
  std::vector<std::uint8_t> bytes(first + static_cast<std::size_t>(kFrameBytes) * kFrames, 0);
  std::memcpy(bytes.data(), tag, sizeof tag);
  std::memcpy(bytes.data() + sizeof tag, kTitle, sizeof kTitle - 1);
  for (int i = 0; i < kFrames; ++i) {
    std::uint8_t* frame = bytes.data() + first + static_cast<std::size_t>(i) * kFrameBytes;
    frame[0] = 0xFF;
    frame[1] = 0xFB;  // MPEG-1, Layer III, no CRC
    frame[2] = 0x90;  // 128 kbit/s, 44.1 kHz
    frame[3] = 0x00;  // stereo
  }
  std::uint8_t* info = bytes.data() + first + 4 + kSideInfoBytes;
  std::memcpy(info, "Info", 4);
  info[7] = 0x01;  // the frame count follows
  info[11] = kFrames - 1;  // the frames after this one
  return bytes;
}

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  int ReadAt(std::int64_t offset, std::uint8_t* buffer, int size) override {
    if (offset < 0 || offset >= Size()) return 0;
    const int count = static_cast<int>(std::min<std::int64_t>(size, Size() - offset));
    std::memcpy(buffer, m_bytes.data() + offset, static_cast<std::size_t>(count));
    return count;
  }
  std::int64_t Size() const override { return static_cast<std::int64_t>(m_bytes.size()); }
  std::int64_t Available() const override { return Size(); }
  bool Connected() const override { return false; }
  bool IsDownload() const override { return false; }
  void Interrupt() override {}

 private:
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace

}  // namespace audio

// Looked up by the engine's preload (DecoderModule.cpp), which runs it on a thread of its own.
// Whether the silent song decoded.
extern "C" __attribute__((visibility("default"))) bool SonviaWarmUpDecoder() {
  audio::QuietenFfmpeg();
  audio::FfmpegDecoder decoder(std::make_unique<audio::MemorySource>(audio::SilentMp3()));
  if (decoder.OpenSource("warm-up.mp3", false) != BASS_OK) return false;
  std::int16_t block[4096];
  int frames = 0;
  while (const int read = decoder.Read(block, 2048)) frames += read;
  return frames > 0;
}
