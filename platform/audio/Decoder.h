#pragma once
// The decoder of one audio stream, as the engine sees it.

#include "platform/audio/ByteSource.h"
#include "platform/audio/NetTimeouts.h"

#include <cstdint>
#include <memory>
#include <string>

namespace audio {

// Decodes one audio stream into the output format (OutputFormat.h).
//
// The decoding lives in a module of its own (FFmpeg and the many libraries behind it), loaded
// by Preload ahead of the first stream, else at it: loading them is a good part of a start, and
// the player starts without playing.
//
// Opening, Read and Seek run on one thread at a time (the thread creating the stream, then
// the stream's decode thread); Interrupt, FileOffset and Source from any thread.
class Decoder : public Interruptible {
 public:
  // A decoder over `source`, or (without one) over a network address for OpenNetwork; null
  // when the decoding module cannot be loaded. Any thread.
  static std::unique_ptr<Decoder> Make(std::unique_ptr<ByteSource> source = nullptr);
  // Loads the decoding module now and has it decode a short silent song once, so that the first
  // real stream finds FFmpeg set up (once; later calls return at once). Any thread; it takes
  // some milliseconds, so the engine runs it on a thread of its own.
  static void Preload();

  // Opens MP3 data (and ASF/WMA when allowWma) from the source; `nameHint` (a path or an
  // address) helps to recognise a file behind a long tag. Data recognised as no format for sure
  // (several tags or other bytes before the first frame) opens when the MP3 reader decodes
  // audio from it. Any other format is refused; no
  // data ever makes FFmpeg open another file or address. BASS_OK, BASS_ERROR_FILEFORM,
  // BASS_ERROR_CODEC, BASS_ERROR_MEM, or BASS_ERROR_UNKNOWN when interrupted.
  virtual int OpenSource(const std::string& nameHint, bool allowWma) = 0;
  // Opens an ASF stream from a network address through FFmpeg's protocols, limited to
  // `protocols` (a comma-separated list). Waits at most the timeouts. BASS_OK,
  // BASS_ERROR_FILEOPEN, BASS_ERROR_TIMEOUT, BASS_ERROR_CODEC, BASS_ERROR_UNKNOWN.
  virtual int OpenNetwork(const std::string& url, const char* protocols, const NetTimeouts& timeouts) = 0;

  // Decodes up to `maxFrames` frames into `out` (interleaved stereo). Returns the count
  // (at most one decoded block per call), 0 at the end of the stream or after a failure.
  virtual int Read(std::int16_t* out, int maxFrames) = 0;
  // Moves decoding so that the next frame Read returns is `frame` as near as the format
  // allows. False when the stream cannot seek (then Read goes on from where it was).
  virtual bool Seek(std::int64_t frame) = 0;

  // The stream's length in frames as the file states it; -1 when unknown.
  virtual std::int64_t LengthFrames() const = 0;
  // The index of the frame after everything decoded so far.
  virtual std::int64_t NextFrame() const = 0;
  // True when decoding ran from the first frame without a seek elsewhere, so that
  // NextFrame at the end is the exact length.
  virtual bool Linear() const = 0;
  // True once Read has ended because the data did: the format's reader reached the end of the
  // file with every read of it answered, and the decoder gave out all it held. False before,
  // and when Read ended early: a read of the source failed (a drive pulled, a share that gave
  // up, a file that shrank while it played), an interruption, a decoder that failed. What was
  // decoded then is not the stream's length.
  virtual bool ReachedEnd() const = 0;
  virtual bool Seekable() const = 0;
  // The file offset of the data decoded next; -1 when unknown.
  virtual std::int64_t FileOffset() const = 0;
  // The bytes behind the stream; null for a network address opened by FFmpeg.
  virtual ByteSource* Source() const = 0;

  // Interrupts and joins what runs under the decoder (a download). Once Read has returned.
  virtual void Shutdown() = 0;
};

}  // namespace audio
