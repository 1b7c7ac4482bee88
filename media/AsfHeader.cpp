#include "media/AsfHeader.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kHeaderObjectBytes = 30;  // GUID, size, object count, two reserved bytes
constexpr qint64 kObjectBytes = 24;        // GUID and size
constexpr qint64 kRecordBytes = 12;        // a metadata record before its name and data

// What real files carry, with room to spare: a dozen objects in the header and in its
// extension (one more per stream), some tens of tag attributes. TagLib's cost grows with each
// object and attribute, so a header far beyond these is not handed to it.
constexpr quint64 kMaxObjects = 256;      // in the header, and again in its extension
constexpr quint64 kMaxAttributes = 1024;  // descriptors and metadata records, all objects together

// The GUIDs of the objects TagLib reads tags from, as they stand in the file.
constexpr char kHeader[] = "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";
constexpr char kContentDescription[] = "\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";
constexpr char kExtendedContentDescription[] = "\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50";
constexpr char kHeaderExtension[] = "\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65";
constexpr char kMetadata[] = "\xEA\xCB\xF8\xC5\xAF\x5B\x77\x48\x84\x67\xAA\x8C\x44\xFA\x4C\xCA";
constexpr char kMetadataLibrary[] = "\x94\x1C\x23\x44\x98\x94\xD1\x49\xA1\x41\x1D\x13\x4E\x45\x70\x54";

// Little-endian numbers inside a span of the header; a read past its end gives nothing.
class Span {
 public:
  Span(QByteArrayView bytes) : m_bytes(bytes) {}
  qint64 Size() const { return m_bytes.size(); }
  bool Has(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && count <= Size() - at; }
  quint64 Number(qint64 at, int width) const {
    quint64 value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(m_bytes[at + i]);
    return value;
  }
  bool IsGuid(qint64 at, const char* guid) const { return Has(at, 16) && m_bytes.sliced(at, 16) == QByteArrayView(guid, 16); }
  Span Sub(qint64 at, qint64 count) const { return Span(m_bytes.sliced(at, count)); }

 private:
  QByteArrayView m_bytes;
};

// The attributes a header may still hold.
struct Budget {
  quint64 attributes = kMaxAttributes;
  bool Take(quint64 count) {
    if (count > attributes) return false;
    attributes -= count;
    return true;
  }
};

// TagLib reads the objects that carry tags field by field from where it stands, not by their
// sizes, and goes on with the next object from where it stopped: an object that holds more than
// its fields (or less) makes TagLib read what follows as objects and attributes that were never
// checked here, with counts from anywhere in the file and, past its end, attributes made of
// nothing, 65535 of them per object. So each such object must end exactly where its fields do.

// The bytes TagLib reads for an attribute's value of `type` whose length says `stated`: numbers
// and booleans have their own widths (a boolean 4 bytes in a descriptor, 2 in a metadata record),
// texts, byte arrays and GUIDs the stated length, a type it does not know nothing.
quint64 ValueBytesRead(quint64 type, quint64 stated, bool descriptor) {
  switch (type) {
    case 0: case 1: case 6: return stated;  // text, bytes, GUID
    case 2: return descriptor ? 4 : 2;       // boolean
    case 3: return 4;                        // double word
    case 4: return 8;                        // quad word
    case 5: return 2;                        // word
    default: return 0;
  }
}

// Title, author, copyright, description and rating: five lengths, then the texts.
bool ContentDescriptionFits(const Span& body) {
  if (!body.Has(0, 10)) return false;
  qint64 texts = 0;
  for (int i = 0; i < 5; ++i) texts += static_cast<qint64>(body.Number(2 * i, 2));
  return body.Size() == 10 + texts;
}

// A count, then descriptors of a name length, the name, a type, a value length and the value.
bool DescriptorsFit(const Span& body, Budget& budget) {
  if (!body.Has(0, 2) || !budget.Take(body.Number(0, 2))) return false;
  qint64 at = 2;
  for (quint64 left = body.Number(0, 2); left > 0; --left) {
    if (!body.Has(at, 2)) return false;
    at += 2 + static_cast<qint64>(body.Number(at, 2));
    if (!body.Has(at, 4)) return false;
    const quint64 value = body.Number(at + 2, 2);
    if (ValueBytesRead(body.Number(at, 2), value, true) != value) return false;
    at += 4 + static_cast<qint64>(value);
    if (!body.Has(0, at)) return false;
  }
  return at == body.Size();
}

// A count, then records of 12 bytes (the type at 6, the name length at 4, the data length at 8),
// the name and the data.
bool RecordsFit(const Span& body, Budget& budget) {
  if (!body.Has(0, 2) || !budget.Take(body.Number(0, 2))) return false;
  qint64 at = 2;
  for (quint64 left = body.Number(0, 2); left > 0; --left) {
    if (!body.Has(at, kRecordBytes)) return false;
    const qint64 name = static_cast<qint64>(body.Number(at + 4, 2));
    const quint64 data = body.Number(at + 8, 4);
    if (ValueBytesRead(body.Number(at + 6, 2), data, false) != data) return false;
    at += kRecordBytes;
    if (!body.Has(at, name) || !body.Has(at + name, static_cast<qint64>(data))) return false;
    at += name + static_cast<qint64>(data);
  }
  return at == body.Size();
}

// Objects that fill `span` exactly; the metadata objects among them checked inside.
bool ObjectsFill(const Span& span, Budget& budget) {
  quint64 objects = 0;
  for (qint64 at = 0; at < span.Size();) {
    if (!span.Has(at, kObjectBytes) || ++objects > kMaxObjects) return false;
    const quint64 size = span.Number(at + 16, 8);
    if (size < kObjectBytes || size > static_cast<quint64>(span.Size() - at)) return false;
    const Span body = span.Sub(at + kObjectBytes, static_cast<qint64>(size) - kObjectBytes);
    if ((span.IsGuid(at, kMetadata) || span.IsGuid(at, kMetadataLibrary)) && !RecordsFit(body, budget)) return false;
    at += static_cast<qint64>(size);
  }
  return true;
}

// 18 reserved bytes, the length of the objects that follow, the objects, and nothing after them.
bool HeaderExtensionFits(const Span& body, Budget& budget) {
  if (!body.Has(0, 22)) return false;
  const qint64 length = static_cast<qint64>(body.Number(18, 4));
  return body.Size() == 22 + length && ObjectsFill(body.Sub(22, length), budget);
}

}  // namespace

bool AsfHeaderHoldsWhatItClaims(QByteArrayView bytes, qint64 fileLength) {
  const Span file(bytes);
  if (!file.IsGuid(0, kHeader)) return true;
  if (!file.Has(0, kHeaderObjectBytes)) return false;
  const quint64 headerSize = file.Number(16, 8);
  if (headerSize < kHeaderObjectBytes || headerSize > static_cast<quint64>(std::min(fileLength, file.Size()))) {
    return false;
  }
  const Span header = file.Sub(0, static_cast<qint64>(headerSize));
  const quint64 count = header.Number(24, 4);
  if (count > kMaxObjects || count > static_cast<quint64>((header.Size() - kHeaderObjectBytes) / kObjectBytes)) return false;
  Budget budget;
  qint64 at = kHeaderObjectBytes;
  for (quint64 i = 0; i < count; ++i) {
    if (!header.Has(at, kObjectBytes)) return false;
    const quint64 size = header.Number(at + 16, 8);
    if (size < kObjectBytes || size > static_cast<quint64>(header.Size() - at)) return false;
    const Span body = header.Sub(at + kObjectBytes, static_cast<qint64>(size) - kObjectBytes);
    if (header.IsGuid(at, kContentDescription) && !ContentDescriptionFits(body)) return false;
    if (header.IsGuid(at, kExtendedContentDescription) && !DescriptorsFit(body, budget)) return false;
    if (header.IsGuid(at, kHeaderExtension) && !HeaderExtensionFits(body, budget)) return false;
    at += static_cast<qint64>(size);
  }
  return true;
}

bool AsfStartHoldsWhatItClaims(const ReadStart& read, const std::function<qint64()>& fileLength) {
  const QByteArray start = read(kHeaderObjectBytes);
  if (!Span(start).IsGuid(0, kHeader)) return true;
  if (start.size() < kHeaderObjectBytes) return false;
  const qint64 length = fileLength();
  const quint64 headerSize = Span(start).Number(16, 8);
  // A size below the header object's own would read too little to be seen as ASF at all.
  if (headerSize < kHeaderObjectBytes || headerSize > static_cast<quint64>(std::min(length, kMaxAsfHeaderBytes))) return false;
  return AsfHeaderHoldsWhatItClaims(read(static_cast<qint64>(headerSize)), length);
}

bool AsfFileHoldsWhatItClaims(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;  // nor will TagLib read it
  auto read = [fd](qint64 count) {
    QByteArray bytes(count, Qt::Uninitialized);
    const ssize_t got = ::pread(fd, bytes.data(), static_cast<size_t>(count), 0);
    bytes.resize(got > 0 ? got : 0);
    return bytes;
  };
  auto length = [fd] {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<qint64>(st.st_size) : 0;
  };
  const bool holds = AsfStartHoldsWhatItClaims(read, length);
  ::close(fd);
  return holds;
}
