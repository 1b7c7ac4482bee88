#pragma once
// The decoder of the decoding module: FFmpeg. Known to the module only; the engine sees the
// Decoder interface.

#include "platform/audio/Decoder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct SwrContext;
struct AVPacket;
struct AVFrame;
struct AVInputFormat;

namespace audio {

class FfmpegDecoder final : public Decoder {
 public:
  explicit FfmpegDecoder(std::unique_ptr<ByteSource> source);
  ~FfmpegDecoder() override;
  FfmpegDecoder(const FfmpegDecoder&) = delete;
  FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

  int OpenSource(const std::string& nameHint, bool allowWma) override;
  int OpenNetwork(const std::string& url, const char* protocols, const NetTimeouts& timeouts) override;
  int Read(std::int16_t* out, int maxFrames) override;
  bool Seek(std::int64_t frame) override;
  std::int64_t LengthFrames() const override { return m_lengthFrames; }
  std::int64_t NextFrame() const override { return m_nextFrame; }
  bool Linear() const override { return m_linear; }
  bool ReachedEnd() const override { return m_reachedEnd; }
  bool Seekable() const override;
  std::int64_t FileOffset() const override { return m_fileOffset.load(); }
  ByteSource* Source() const override { return m_source.get(); }
  void Interrupt() override;
  void Shutdown() override;

 private:
  // The format of the source's first bytes; null when none is recognised well enough.
  const AVInputFormat* Probe(const std::string& nameHint);
  // Opens the source with the demuxer of `format` and its best audio stream.
  int OpenAs(const AVInputFormat* format, const std::string& nameHint);
  int OpenStream();
  bool DecodeMore();
  void Convert(const AVFrame* frame);
  void FlushResampler();
  bool ConfigureResampler(const AVFrame* frame);
  void ArmDeadline(std::int64_t ms);
  static int ReadIo(void* opaque, std::uint8_t* buffer, int size);
  static std::int64_t SeekIo(void* opaque, std::int64_t offset, int whence);
  static int CheckInterrupt(void* opaque);

  const std::unique_ptr<ByteSource> m_source;
  std::int64_t m_ioOffset = 0;
  AVIOContext* m_io = nullptr;
  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_codec = nullptr;
  SwrContext* m_swr = nullptr;
  AVPacket* m_packet = nullptr;
  AVFrame* m_frame = nullptr;
  int m_stream = -1;
  std::int64_t m_startTime = 0;  // in the stream's time base
  std::int64_t m_lengthFrames = -1;

  // The resampler's input as last configured.
  int m_swrRate = 0;
  int m_swrFormat = -1;
  int m_swrChannels = 0;

  std::vector<std::int16_t> m_pending;  // converted frames not yet handed out
  std::size_t m_pendingPos = 0;         // in samples
  std::int64_t m_nextFrame = 0;
  std::int64_t m_dropUntil = 0;         // frames before this (after a seek) are dropped
  bool m_alignPending = false;          // the next decoded block tells where a seek landed
  std::int64_t m_ptsLead = 0;           // how far the decoder's stamps run ahead of the samples
  bool m_ptsLeadKnown = false;
  bool m_ended = false;
  bool m_linear = true;
  bool m_readFailed = false;   // a read of the source failed since the open or the last seek
  bool m_dataEnded = false;    // the format's reader reported the end of the data
  bool m_reachedEnd = false;   // ReachedEnd

  bool m_network = false;
  NetTimeouts m_timeouts;
  std::atomic<std::int64_t> m_deadlineMs{0};  // FFmpeg network I/O gives up after it
  std::atomic<bool> m_interrupted{false};
  std::atomic<std::int64_t> m_fileOffset{0};
};

// FFmpeg's own messages down to errors, once for the module.
void QuietenFfmpeg();

}  // namespace audio
