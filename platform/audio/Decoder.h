#pragma once
// Decodes one audio stream with FFmpeg into the output format (OutputFormat.h).
//
// Opening, Read and Seek run on one thread at a time (the thread creating the stream, then
// the stream's decode thread); Interrupt, FileOffset and Source from any thread.

#include "platform/audio/ByteSource.h"
#include "platform/audio/NetTimeouts.h"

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

class Decoder final : public Interruptible {
 public:
  // A decoder over `source`, or (without one) over a network address for OpenNetwork.
  explicit Decoder(std::unique_ptr<ByteSource> source = nullptr);
  ~Decoder() override;
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Opens MP3 data (and ASF/WMA when allowWma) from the source; `nameHint` (a path or an
  // address) helps to recognise a file behind a long tag. Any other format is refused; no
  // data ever makes FFmpeg open another file or address. BASS_OK, BASS_ERROR_FILEFORM,
  // BASS_ERROR_CODEC, BASS_ERROR_MEM, or BASS_ERROR_UNKNOWN when interrupted.
  int OpenSource(const std::string& nameHint, bool allowWma);
  // Opens an ASF stream from a network address through FFmpeg's protocols, limited to
  // `protocols` (a comma-separated list). Waits at most the timeouts. BASS_OK,
  // BASS_ERROR_FILEOPEN, BASS_ERROR_TIMEOUT, BASS_ERROR_CODEC, BASS_ERROR_UNKNOWN.
  int OpenNetwork(const std::string& url, const char* protocols, const NetTimeouts& timeouts);

  // Decodes up to `maxFrames` frames into `out` (interleaved stereo). Returns the count
  // (at most one decoded block per call), 0 at the end of the stream or after a failure.
  int Read(std::int16_t* out, int maxFrames);
  // Moves decoding so that the next frame Read returns is `frame` as near as the format
  // allows. False when the stream cannot seek (then Read goes on from where it was).
  bool Seek(std::int64_t frame);

  // The stream's length in frames as the file states it; -1 when unknown.
  std::int64_t LengthFrames() const { return m_lengthFrames; }
  // The index of the frame after everything decoded so far.
  std::int64_t NextFrame() const { return m_nextFrame; }
  // True when decoding ran from the first frame without a seek elsewhere, so that
  // NextFrame at the end is the exact length.
  bool Linear() const { return m_linear; }
  bool Seekable() const;
  // The file offset of the data decoded next; -1 when unknown.
  std::int64_t FileOffset() const { return m_fileOffset.load(); }
  // The bytes behind the stream; null for a network address opened by FFmpeg.
  ByteSource* Source() const { return m_source.get(); }

  void Interrupt() override;
  // Interrupts and joins what runs under the decoder (a download). Once Read has returned.
  void Shutdown();

 private:
  // The format of the source's first bytes; null when none is recognised well enough.
  const AVInputFormat* Probe(const std::string& nameHint);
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

  bool m_network = false;
  NetTimeouts m_timeouts;
  std::atomic<std::int64_t> m_deadlineMs{0};  // FFmpeg network I/O gives up after it
  std::atomic<bool> m_interrupted{false};
  std::atomic<std::int64_t> m_fileOffset{0};
};

}  // namespace audio
