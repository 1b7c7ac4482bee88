#include "media/DataFiles.h"

#include "core/UnsavedChanges.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>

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

DataFileCheck Look(const QString& path, const QStringList& tables, const QStringList& creation,
                   DataFileContent content, bool readOnly) {
  CVTSqlite reference(QStringLiteral(":memory:"));
  reference.Open();
  for (const QString& statement : creation) reference.Exec(statement);
  CVTSqlite file(path);
  int rc = readOnly ? file.OpenForReading() : file.OpenExisting();
  if (rc != SQLITE_OK) return Decided(rc);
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
  return {DataFileState::Usable, SQLITE_OK};
}

// A rename that never replaces a file of the new name.
bool Rename(const QString& from, const QString& to) {
  return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                     RENAME_NOREPLACE) == 0;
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
  return found;
}

QString PutAside(const QString& path) {
  const QFileInfo info(path);
  for (int number = 1;; ++number) {
    const QString name = info.fileName() + QStringLiteral(".damaged") + (number > 1 ? u'.' + QString::number(number) : QString());
    const QString aside = info.absolutePath() + u'/' + name;
    if (QFileInfo::exists(aside) || QFileInfo::exists(aside + QStringLiteral("-wal"))) continue;
    // Never over another file: a name taken meanwhile is refused and the next one tried.
    if (!Rename(path, aside)) {
      if (errno == EEXIST) continue;
      return QString();
    }
    // The journal goes with its file: left behind, the new file would take its pages. An empty
    // one (the player's own connection made it) holds nothing of the file. One that cannot
    // follow holds the file's last changes: the file goes back to it, to be kept closed.
    const QString journal = path + QStringLiteral("-wal");
    if (QFileInfo(journal).size() > 0 && !Rename(journal, aside + QStringLiteral("-wal"))) {
      Rename(aside, path);
      return QString();
    }
    QFile::remove(journal);
    QFile::remove(path + QStringLiteral("-shm"));
    return name;
  }
}
