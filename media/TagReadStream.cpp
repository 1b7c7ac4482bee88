#include "media/TagReadStream.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A block; a piece larger than that is read on its own.
constexpr long kBlockBytes = 16 * 1024;
constexpr long kAlign = 4096;
// TagLib's own reading piece (File::bufferSize, which it keeps to itself).
constexpr unsigned long kTagLibPiece = 1024;

}  // namespace

CTagReadStream::CTagReadStream(const QByteArray& path) : m_path(path) {
  m_fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (m_fd >= 0 && ::fstat(m_fd, &st) == 0) m_length = static_cast<long>(st.st_size);
}

CTagReadStream::~CTagReadStream() {
  if (m_fd >= 0) ::close(m_fd);
}

void CTagReadStream::seek(long offset, Position p) {
  const long base = p == Beginning ? 0 : p == Current ? m_position : m_length;
  // As the C library's stream: a place before the beginning is refused, one past the end taken.
  if (base + offset >= 0) m_position = base + offset;
}

const CTagReadStream::Block& CTagReadStream::BlockFor(long from, unsigned long count) {
  for (const Block& block : m_blocks)
    if (block.Holds(from, count)) return block;
  // Aligned down, and up to the end of the file when that is near, so that the pieces TagLib
  // reads next (further on at the start, further back at the end) are in it too.
  long start = from - from % kAlign;
  if (m_length - start < kBlockBytes) start = std::max(0L, std::min(from, m_length - kBlockBytes));
  Block& block = m_blocks[m_older];
  m_older = 1 - m_older;
  block.start = start;
  block.bytes.resize(static_cast<std::size_t>(kBlockBytes));
  const ssize_t got = ::pread(m_fd, block.bytes.data(), block.bytes.size(), start);
  block.bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return block;
}

TagLib::ByteVector CTagReadStream::readBlock(unsigned long length) {
  if (!isOpen()) return TagLib::ByteVector();
  // As TagLib's FileStream: a request past the file's length reads what there is.
  if (length > kTagLibPiece && length > static_cast<unsigned long>(m_length))
    length = static_cast<unsigned long>(m_length);
  const long left = std::max(0L, m_length - m_position);
  const unsigned long count = std::min(length, static_cast<unsigned long>(left));
  TagLib::ByteVector out;
  if (count == 0) return out;
  if (count + static_cast<unsigned long>(m_position % kAlign) <= static_cast<unsigned long>(kBlockBytes)) {
    const Block& block = BlockFor(m_position, count);
    if (block.Holds(m_position, count)) {
      out.setData(block.bytes.data() + (m_position - block.start), static_cast<unsigned int>(count));
      m_position += static_cast<long>(count);
      return out;
    }
  }
  out.resize(static_cast<unsigned int>(count));
  const ssize_t got = ::pread(m_fd, out.data(), count, m_position);
  out.resize(got > 0 ? static_cast<unsigned int>(got) : 0);
  m_position += static_cast<long>(out.size());
  return out;
}
