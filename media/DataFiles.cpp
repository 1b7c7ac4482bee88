#include "media/DataFiles.h"

#include "core/UnsavedChanges.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The column names of a table, in order; empty for a table that is not there. `rc` receives
// SQLite's failure, SQLITE_OK when the table was read (or is not there).
QStringList ColumnsOf(CVTSqlite& db, const QString& table, int& rc) {
  QStringList columns;
  CVTStatement info(&db, QStringLiteral("select name from pragma_table_info(?)"));
  info.Bind(1, table);
  while ((rc = info.Step()) == SQLITE_ROW) columns << info.Text(0).toLower();
  rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
  return columns;
}

DataFileCheck Decided(int code) {
  if (code == SQLITE_OK) return {DataFileState::Usable, code};
  if (IsDamage(code)) return {DataFileState::Damaged, code};
  const int primary = code & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return {DataFileState::InUse, code};
  return {DataFileState::Unreadable, code};
}

// Every page, as far as it can be checked without comparing indexes with their tables.
int QuickCheck(CVTSqlite& file) {
  CVTStatement check(&file, QStringLiteral("PRAGMA quick_check(1)"));
  const int rc = check.Step();
  if (rc == SQLITE_DONE) return SQLITE_CORRUPT;
  if (rc != SQLITE_ROW) return rc;
  return check.Text(0) == QStringLiteral("ok") ? SQLITE_OK : SQLITE_CORRUPT;
}

// How a look reads the file: `trustFileSize` takes the file's own size for its page count
// where the header gives a larger one (SQLite refuses such a file otherwise); `everyPage` checks
// every page too.
DataFileCheck Look(const QString& path, const QStringList& tables, const QStringList& creation,
                   DataFileContent content, bool readOnly, bool trustFileSize = false, bool everyPage = false) {
  CVTSqlite reference(QStringLiteral(":memory:"));
  reference.Open();
  for (const QString& statement : creation) reference.Exec(statement);
  CVTSqlite file(path);
  int rc = readOnly ? file.OpenForReading() : file.OpenExisting();
  if (rc != SQLITE_OK) return Decided(rc);
  if (trustFileSize) file.Exec(QStringLiteral("PRAGMA writable_schema=ON"));
  for (const QString& table : tables) {
    int expectedRc = SQLITE_OK;
    const QStringList expected = ColumnsOf(reference, table, expectedRc);
    const QStringList found = ColumnsOf(file, table, rc);
    if (rc != SQLITE_OK) return Decided(rc);
    // Another program's table of that name, or none: not a file the player made.
    if (found != expected) return {DataFileState::Damaged, SQLITE_OK};
  }
  if (content) {
    rc = content(file);
    if (rc == SQLITE_DONE) return {DataFileState::Damaged, SQLITE_OK};
    if (rc != SQLITE_ROW) return Decided(rc);
  }
  if (everyPage) return Decided(QuickCheck(file));
  return {DataFileState::Usable, SQLITE_OK};
}

constexpr qint64 kHeaderSize = 100;
constexpr qint64 kPageCountAt = 28;

// The page size and the page count of the file's header where SQLite trusts that count (the
// count stamped valid for the file's last change); zeros otherwise.
struct HeaderPages {
  qint64 pageSize = 0;
  qint64 count = 0;
};
HeaderPages HeaderPagesOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray header = file.read(kHeaderSize);
  if (header.size() < kHeaderSize || !header.startsWith("SQLite format 3")) return {};
  const auto field = [&header](int at) { return qFromBigEndian<quint32>(header.constData() + at); };
  const quint32 stored = qFromBigEndian<quint16>(header.constData() + 16);
  const qint64 pageSize = stored == 1 ? 65536 : stored;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 || field(24) != field(92)) return {};
  return {pageSize, field(kPageCountAt)};
}

// Writes the file's own page count into its header, through to the disk.
bool CorrectPageCount(const QString& path, const HeaderPages& pages) {
  const qint64 size = QFileInfo(path).size();
  const quint32 count = static_cast<quint32>(size / pages.pageSize);
  uchar bytes[4];
  qToBigEndian(count, bytes);
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::pwrite(fd, bytes, sizeof bytes, kPageCountAt) == sizeof bytes && ::fdatasync(fd) == 0;
  ::close(fd);
  return written;
}

// A second name `to` for the file `from`, never over another file; a copy (through to the
// disk) where the file system gives no second names. errno tells why it failed (EEXIST: the
// name is taken).
bool KeepAs(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  if (::link(source.constData(), target.constData()) == 0) return true;
  if (errno != EPERM && errno != EXDEV && errno != EOPNOTSUPP && errno != EMLINK) return false;
  const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat facts {};
  const int out = ::fstat(in, &facts) == 0
                      ? ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, facts.st_mode & 0777)
                      : -1;
  if (out < 0) {
    const int failure = errno;
    ::close(in);
    errno = failure;
    return false;
  }
  char buffer[64 * 1024];
  bool copied = true;
  for (ssize_t got; copied && (got = ::read(in, buffer, sizeof buffer)) != 0;) {
    copied = got > 0;
    for (ssize_t at = 0; copied && at < got;) {
      const ssize_t written = ::write(out, buffer + at, static_cast<size_t>(got - at));
      copied = written > 0;
      at += written;
    }
  }
  copied = copied && ::fdatasync(out) == 0;
  ::close(out);
  ::close(in);
  if (!copied) {
    ::unlink(target.constData());
    errno = EIO;
  }
  return copied;
}

void SyncFolderOf(const QString& path) {
  const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

QString KeptName(const QString& fileName, int number) {
  return fileName + QStringLiteral(".damaged") + (number > 1 ? u'.' + QString::number(number) : QString());
}

}  // namespace

bool IsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

FileFailure FailureOf(int code, const QString& path) {
  const int primary = code & 0xff;
  if (primary == SQLITE_FULL) return FileFailure::DiskFull;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return FileFailure::InUse;
  if (IsDamage(code)) return FileFailure::Damaged;
  // A journal or shared-memory file that cannot grow gives a plain I/O error.
  if (IsNearlyFull(QFileInfo(path).absolutePath())) return FileFailure::DiskFull;
  if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH || primary == SQLITE_CANTOPEN)
    return FileFailure::NoRights;
  return FileFailure::ReadWriteError;
}

DataFileCheck CheckDataFile(const QString& path, const QStringList& tables, const QStringList& creation,
                            DataFileContent content) {
  if (!QFileInfo::exists(path)) return {DataFileState::Missing, SQLITE_OK};
  DataFileCheck found = Look(path, tables, creation, content, true);
  // A journal that a connection which only reads may not bring into the file (a crash of
  // another program's writer): looked at again as the writing connection will open it.
  if (found.state == DataFileState::Unreadable && (found.code & 0xff) == SQLITE_READONLY)
    found = Look(path, tables, creation, content, false);
  if (found.state != DataFileState::Damaged) return found;
  // A header that counts more pages than the file has, where every page there is reads: only
  // the count is wrong, and it is corrected rather than the file given up.
  const HeaderPages header = HeaderPagesOf(path);
  if (header.pageSize == 0 || header.count <= QFileInfo(path).size() / header.pageSize) return found;
  if (Look(path, tables, creation, content, true, true, true).state != DataFileState::Usable) return found;
  if (!CorrectPageCount(path, header)) return found;
  DataFileCheck corrected = Look(path, tables, creation, content, true);
  corrected.headerCorrected = corrected.state == DataFileState::Usable;
  return corrected.headerCorrected ? corrected : found;
}

int CheckPages(const QString& path) {
  CVTSqlite file(path);
  int rc = file.OpenForReading();
  if (rc == SQLITE_OK) rc = QuickCheck(file);
  // A journal that only the writing connection may bring in (CheckDataFile).
  if ((rc & 0xff) == SQLITE_READONLY && (rc = file.OpenExisting()) == SQLITE_OK) rc = QuickCheck(file);
  return rc;
}

QString KeepAside(const QString& path) {
  const QFileInfo info(path);
  for (int number = 1;; ++number) {
    const QString name = KeptName(info.fileName(), number);
    const QString aside = info.absolutePath() + u'/' + name;
    if (QFileInfo::exists(aside) || QFileInfo::exists(aside + QStringLiteral("-wal"))) continue;
    // Never over another file: a name taken meanwhile is refused and the next one tried.
    if (!KeepAs(path, aside)) {
      if (errno == EEXIST) continue;
      return QString();
    }
    // The journal goes with its file: it holds the file's last changes. An empty one (the
    // player's own connection made it) holds nothing of the file. One that cannot be kept
    // leaves the file without its copy, to be kept closed.
    const QString journal = path + QStringLiteral("-wal");
    if (QFileInfo(journal).size() > 0 && !KeepAs(journal, aside + QStringLiteral("-wal"))) {
      QFile::remove(aside);
      return QString();
    }
    SyncFolderOf(path);
    return name;
  }
}

QString UnfinishedRepairOf(const QString& path) {
  struct stat file {};
  if (::stat(QFile::encodeName(path).constData(), &file) != 0 || file.st_nlink < 2) return QString();
  const QFileInfo info(path);
  const QStringList kept = QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral(".damaged*")}, QDir::Files);
  for (const QString& name : kept) {
    struct stat copy {};
    if (name.endsWith(QStringLiteral("-wal")) || name.endsWith(QStringLiteral("-shm"))) continue;
    if (::stat(QFile::encodeName(info.absolutePath() + u'/' + name).constData(), &copy) == 0 && copy.st_dev == file.st_dev &&
        copy.st_ino == file.st_ino)
      return name;
  }
  return QString();
}
