#pragma once
// Where a decoder's bytes come from: a local file, or a download that is still arriving.

#include <cstdint>

namespace audio {

// Something a thread may be blocked in, which another thread can make give up at once.
class Interruptible {
 public:
  virtual ~Interruptible() = default;
  // From any thread; every blocked and later call of the object fails promptly.
  virtual void Interrupt() = 0;
};

// The bytes of one audio file. ReadAt is called from one thread at a time (the decoder's);
// the other queries and Interrupt from any thread.
class ByteSource : public Interruptible {
 public:
  // Up to `size` bytes at `offset`. Blocks while a download has not yet reached `offset`
  // and is still running. The count read, 0 at the end, -1 on failure or after Interrupt.
  virtual int ReadAt(std::int64_t offset, std::uint8_t* buffer, int size) = 0;
  // The total size in bytes; -1 when unknown.
  virtual std::int64_t Size() const = 0;
  // Bytes that can be read without waiting.
  virtual std::int64_t Available() const = 0;
  // True while more bytes may still arrive (false for a local file).
  virtual bool Connected() const = 0;
  // True for a download.
  virtual bool IsDownload() const = 0;
  // Interrupts and waits for every thread of the source's own. Once no ReadAt is running.
  virtual void Shutdown() { Interrupt(); }
};

}  // namespace audio
