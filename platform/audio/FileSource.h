#pragma once
// A regular local file as a byte source.

#include "platform/audio/ByteSource.h"

#include <atomic>
#include <memory>
#include <string>

namespace audio {

class FileSource final : public ByteSource {
 public:
  // Opens `path` (UTF-8) for reading. Null with `*error` (BASS_ERROR_FILEOPEN) when it is
  // missing, unreadable or not a regular file (a folder, a device or a pipe never blocks us).
  static std::unique_ptr<FileSource> Open(const std::string& path, int* error);
  ~FileSource() override;

  // 0 only at or past the size the file had when it was opened; a file that has become shorter
  // meanwhile fails (-1) before it, as does a read the system refuses.
  int ReadAt(std::int64_t offset, std::uint8_t* buffer, int size) override;
  std::int64_t Size() const override { return m_size; }
  std::int64_t Available() const override { return m_size; }
  bool Connected() const override { return false; }
  bool IsDownload() const override { return false; }
  void Interrupt() override { m_interrupted = true; }

 private:
  FileSource(int fd, std::int64_t size) : m_fd(fd), m_size(size) {}
  int m_fd;
  std::int64_t m_size;
  std::atomic<bool> m_interrupted{false};
};

}  // namespace audio
