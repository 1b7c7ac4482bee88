#include "updater/FolderArchive.h"

#include "platform/text/AnsiText.h"
#include "updater/StagedFile.h"
#include "updater/UpdatePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <utility>

namespace {

enum : char { kEnterFolder = 0, kFile = 1, kLeaveFolder = 2 };
constexpr qint64 kCopyBlockBytes = 50000;

// Reads the archive's bytes from the front; every read fails once they run out.
class ArchiveReader {
 public:
  explicit ArchiveReader(const QByteArray& bytes) : m_bytes(bytes) {}
  qsizetype Position() const { return m_at; }
  bool AtEnd() const { return m_at >= m_bytes.size(); }
  qsizetype Left() const { return m_bytes.size() - m_at; }

  bool Byte(char& value) {
    if (AtEnd()) return false;
    value = m_bytes[m_at++];
    return true;
  }
  bool Int32(std::int32_t& value) {
    if (Left() < 4) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes.constData() + m_at);
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                      static_cast<std::uint32_t>(bytes[2]) << 16 |
                                      static_cast<std::uint32_t>(bytes[3]) << 24);
    m_at += 4;
    return true;
  }
  // A name record's name: contained in the current folder.
  bool Name(QString& name) {
    std::int32_t length = 0;
    if (!Int32(length) || length < 0 || length > CFolderArchive::kMaxNameBytes || length > Left()) return false;
    name = text::FromAnsi(m_bytes.mid(m_at, length));
    m_at += length;
    return IsContainedPath(name);
  }
  bool Skip(qsizetype count) {
    if (count < 0 || count > Left()) return false;
    m_at += count;
    return true;
  }

 private:
  const QByteArray& m_bytes;
  qsizetype m_at = 0;
};

// Writes a file record's data to the staged file in blocks, as the archive holds them.
bool WriteData(CStagedFile& file, const char* data, qsizetype size) {
  for (qsizetype done = 0; done < size;) {
    const qsizetype block = qMin<qsizetype>(size - done, kCopyBlockBytes);
    if (!file.Write(data + done, block)) return false;
    done += block;
  }
  return true;
}

void AppendInt32(QByteArray& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>((value >> shift) & 0xFF));
}

bool AppendName(QByteArray& out, char tag, const QString& name) {
  const QByteArray bytes = text::ToAnsi(name);
  if (bytes.size() > CFolderArchive::kMaxNameBytes) return false;
  out.append(tag);
  AppendInt32(out, static_cast<std::uint32_t>(bytes.size()));
  out.append(bytes);
  return true;
}

// The records of a folder's contents followed by the record that closes it.
bool PackFolder(const QString& folder, QByteArray& out) {
  const QFileInfoList children =
      QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                                 QDir::Name | QDir::DirsLast);
  for (const QFileInfo& child : children) {
    if (child.isDir()) {
      if (!AppendName(out, kEnterFolder, child.fileName()) || !PackFolder(child.filePath(), out)) return false;
      continue;
    }
    QFile file(child.filePath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError || data.size() > INT32_MAX) return false;
    if (!AppendName(out, kFile, child.fileName())) return false;
    AppendInt32(out, static_cast<std::uint32_t>(data.size()));
    out.append(data);
  }
  out.append(kLeaveFolder);
  return true;
}

}  // namespace

int CFolderArchive::Load(const QString& archivePath) {
  m_bytes.clear();
  m_records.clear();
  QFile archive(archivePath);
  if (!archive.open(QIODevice::ReadOnly)) return kNotWritten;
  m_bytes = archive.readAll();
  if (archive.error() != QFileDevice::NoError || m_bytes.size() != archive.size()) return kNotWritten;

  ArchiveReader reader(m_bytes);
  QString current;  // under the target
  int depth = 0;
  bool targetClosed = false;
  std::vector<Record> records;
  for (char tag = 0; reader.Byte(tag);) {
    // The record that closes the target is the last one: anything after it would land above.
    if (targetClosed) return kRefused;
    QString name;
    switch (tag) {
      case kEnterFolder:
        if (!reader.Name(name)) return kRefused;
        current += u'/' + name;
        records.push_back({true, current, 0, 0});
        ++depth;
        break;
      case kFile: {
        std::int32_t size = 0;
        if (!reader.Name(name) || !reader.Int32(size)) return kRefused;
        const qsizetype offset = reader.Position();
        if (!reader.Skip(size)) return kRefused;
        records.push_back({false, current + u'/' + name, offset, size});
        break;
      }
      case kLeaveFolder:
        if (depth == 0) {
          targetClosed = true;
        } else {
          --depth;
          current.truncate(qMax<qsizetype>(0, current.lastIndexOf(u'/')));
        }
        break;
      default:
        return kRefused;
    }
  }
  m_records = std::move(records);
  return kUnpacked;
}

int CFolderArchive::WriteInto(const QString& targetFolder) const {
  if (!QFileInfo::exists(targetFolder) && !QDir().mkdir(targetFolder)) return kNotWritten;
  std::vector<CStagedFile> files;
  for (const Record& record : m_records) {
    const QString path = targetFolder + record.path;
    if (record.folder) {
      QDir().mkdir(path);  // an existing folder is fine; a file in its way fails its contents
      continue;
    }
    // A folder in the file's place would stop it only once others had taken their names.
    if (QFileInfo(path).isDir()) return kNotWritten;
    CStagedFile& file = files.emplace_back(path);
    // A replaced file keeps its mode.
    if (!file.Open(path) || !WriteData(file, m_bytes.constData() + record.offset, record.size) || !file.Finish()) {
      return kNotWritten;
    }
  }
  for (CStagedFile& file : files) {
    if (!file.Place()) return kNotWritten;
  }
  return kUnpacked;
}

QString CFolderArchive::Blocker(const QString& targetFolder) const {
  for (const Record& record : m_records) {
    const QString path = targetFolder + record.path;
    const QFileInfo place(path);
    if (record.folder ? place.exists() && !place.isDir() : place.isDir()) return path;
  }
  return QString();
}

int CFolderArchive::Unpack(const QString& archivePath, const QString& targetFolder) {
  CFolderArchive archive;
  const int loaded = archive.Load(archivePath);
  return loaded == kUnpacked ? archive.WriteInto(targetFolder) : loaded;
}

bool CFolderArchive::Pack(const QString& folder, QByteArray& archive) {
  archive.clear();
  if (!QFileInfo(folder).isDir()) return false;
  return PackFolder(folder, archive);
}
