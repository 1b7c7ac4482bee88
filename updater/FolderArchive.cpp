#include "updater/FolderArchive.h"

#include "platform/os/SafeWrite.h"
#include "platform/text/AnsiText.h"
#include "updater/FolderTree.h"
#include "updater/UpdatePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdint>

namespace {

enum : char { kEnterFolder = 0, kFile = 1, kLeaveFolder = 2 };
constexpr qint64 kCopyBlockBytes = 50000;

bool ReadInt32(QFile& archive, std::int32_t& value) {
  unsigned char bytes[4];
  if (archive.read(reinterpret_cast<char*>(bytes), 4) != 4) return false;
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                    static_cast<std::uint32_t>(bytes[2]) << 16 |
                                    static_cast<std::uint32_t>(bytes[3]) << 24);
  return true;
}

bool ReadName(QFile& archive, QString& name) {
  std::int32_t length = 0;
  if (!ReadInt32(archive, length) || length < 0 || length > CFolderArchive::kMaxNameBytes) return false;
  const QByteArray bytes = archive.read(length);
  if (bytes.size() != length) return false;
  name = text::FromAnsi(bytes);
  return IsContainedPath(name);
}

// A file record's data into `path`: kUnpacked, kRefused for a record cut short, kNotWritten.
int CopyFileRecord(QFile& archive, const QString& path) {
  std::int32_t size = 0;
  if (!ReadInt32(archive, size) || size < 0 || size > archive.size() - archive.pos()) return CFolderArchive::kRefused;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return CFolderArchive::kNotWritten;
  qint64 left = size;
  while (left > 0) {
    const QByteArray block = archive.read(qMin(left, kCopyBlockBytes));
    if (block.isEmpty() || file.write(block) != block.size()) return CFolderArchive::kNotWritten;
    left -= block.size();
  }
  if (!os::CommitWhole(file)) return CFolderArchive::kNotWritten;
  KeepProgramImageRunnable(path);
  return CFolderArchive::kUnpacked;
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

int CFolderArchive::Unpack(const QString& archivePath, const QString& targetFolder) {
  if (!QFileInfo::exists(targetFolder) && !QDir().mkdir(targetFolder)) return kNotWritten;
  QFile archive(archivePath);
  if (!archive.open(QIODevice::ReadOnly)) return kNotWritten;

  QString current = targetFolder;
  int depth = 0;
  bool targetClosed = false;
  char tag = 0;
  while (archive.read(&tag, 1) == 1) {
    // The record that closes the target is the last one: anything after it would land above.
    if (targetClosed) return kRefused;
    QString name;
    switch (tag) {
      case kEnterFolder:
        if (!ReadName(archive, name)) return kRefused;
        current += u'/' + name;
        QDir().mkdir(current);
        ++depth;
        break;
      case kFile: {
        if (!ReadName(archive, name)) return kRefused;
        const int copied = CopyFileRecord(archive, current + u'/' + name);
        if (copied != kUnpacked) return copied;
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
  return archive.atEnd() ? kUnpacked : kNotWritten;
}

bool CFolderArchive::Pack(const QString& folder, QByteArray& archive) {
  archive.clear();
  if (!QFileInfo(folder).isDir()) return false;
  return PackFolder(folder, archive);
}
