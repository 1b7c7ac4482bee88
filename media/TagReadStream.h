#pragma once
// A file opened read-only for TagLib to read tags from, read through a small cache: TagLib
// reads a tag's file in many small pieces at the start and at the end, seeking between them,
// which the C library's stream turns into a system call or two each (a scan reads tens of
// thousands of files). What TagLib gets is what it would read from its own FileStream.
//
// Threading: one object belongs to one reader.

#include <QByteArray>
#include <taglib/tiostream.h>

#include <vector>

class CTagReadStream : public TagLib::IOStream {
 public:
  // Opens the file at `path` (its name in the file system's encoding).
  explicit CTagReadStream(const QByteArray& path);
  ~CTagReadStream() override;
  CTagReadStream(const CTagReadStream&) = delete;
  CTagReadStream& operator=(const CTagReadStream&) = delete;

  TagLib::FileName name() const override { return m_path.constData(); }
  TagLib::ByteVector readBlock(unsigned long length) override;
  // Read-only: nothing is written.
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  void truncate(long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return m_fd >= 0; }
  void seek(long offset, Position p = Beginning) override;
  long tell() const override { return m_position; }
  long length() override { return m_length; }

 private:
  // A stretch of the file as read.
  struct Block {
    long start = 0;
    std::vector<char> bytes;
    bool Holds(long from, unsigned long count) const {
      return !bytes.empty() && from >= start && from + static_cast<long>(count) <= start + static_cast<long>(bytes.size());
    }
  };
  // The cached block that holds [from, from + count), read when none does.
  const Block& BlockFor(long from, unsigned long count);

  const QByteArray m_path;
  int m_fd = -1;
  long m_length = 0;
  long m_position = 0;
  Block m_blocks[2];  // the file's beginning and its end, usually
  int m_older = 0;    // the block to read into next
};
