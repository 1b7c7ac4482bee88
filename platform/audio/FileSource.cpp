#include "platform/audio/FileSource.h"

#include "platform/audio/Bass.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audio {

std::unique_ptr<FileSource> FileSource::Open(const std::string& path, int* error) {
  *error = BASS_ERROR_FILEOPEN;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  *error = BASS_OK;
  return std::unique_ptr<FileSource>(new FileSource(fd, st.st_size));
}

FileSource::~FileSource() { ::close(m_fd); }

int FileSource::ReadAt(std::int64_t offset, std::uint8_t* buffer, int size) {
  if (m_interrupted) return -1;
  if (offset >= m_size || size <= 0) return 0;
  for (;;) {
    const ssize_t n = ::pread(m_fd, buffer, static_cast<size_t>(size), offset);
    // A file that ends before the size it had when it was opened was cut while it played (or
    // replaced in place): its end is not where the song ends.
    if (n == 0) return -1;
    if (n > 0) return static_cast<int>(n);
    if (errno != EINTR) return -1;
  }
}

}  // namespace audio
