#include "media/DataFileRepair.h"

#include "core/Trace.h"
#include "media/ReadableRows.h"
#include "media/VTStatement.h"
#include "media/VTTransaction.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kMadeEnd = QStringLiteral(".new");

// Tests that end the process while a new file is made name the file in SONVIA_TEST_PAUSE_MAKING:
// once its tables are made (and a damaged one kept aside) the start traces that it waits there,
// and goes no further.
void PauseIfAsked(const QString& path) {
  const char* asked = std::getenv("SONVIA_TEST_PAUSE_MAKING");
  const QString name = QFileInfo(path).fileName();
  if (!asked || name != QString::fromUtf8(asked)) return;
  TraceA("library: making %s, paused", qPrintable(name));
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

int FailureOfErrno() { return errno == ENOSPC || errno == EDQUOT ? SQLITE_FULL : SQLITE_IOERR; }

// The tables `creation` makes, each with its columns as a select list.
QList<QPair<QString, QString>> TablesOf(const QStringList& creation) {
  CVTSqlite reference(QStringLiteral(":memory:"));
  reference.Open();
  for (const QString& statement : creation) reference.Exec(statement);
  QList<QPair<QString, QString>> tables;
  CVTStatement names(&reference, QStringLiteral("select name from sqlite_master where type = 'table' order by rowid"));
  while (names.Step() == SQLITE_ROW) {
    QStringList columns;
    CVTStatement info(&reference, QStringLiteral("select name from pragma_table_info(?)"));
    info.Bind(1, names.Text(0));
    while (info.Step() == SQLITE_ROW) columns << info.Text(0);
    tables.append({names.Text(0), columns.join(QStringLiteral(", "))});
  }
  return tables;
}

}  // namespace

CReplacementFile::CReplacementFile(const QString& path, const QStringList& creation)
    : m_path(path), m_made(path + kMadeEnd), m_db(m_made) {
  RemoveUnfinished(path);
  m_result = m_db.OpenToMake();
  if (m_result != SQLITE_OK) return;
  CVTTransaction transaction(&m_db);
  m_result = transaction.Began();
  for (const QString& statement : creation)
    if (m_result == SQLITE_OK) m_result = m_db.Exec(statement);
  if (m_result == SQLITE_OK) m_result = transaction.Commit();
  if (m_result == SQLITE_OK) PauseIfAsked(path);
}

CReplacementFile::~CReplacementFile() {
  m_db.Close();
  if (!m_made.isEmpty()) RemoveUnfinished(m_path);
}

int CReplacementFile::TakePlace() {
  if (m_result != SQLITE_OK) return m_result;
  m_db.Close();
  // Left beside the new file, the old journal would be taken for its own.
  for (const char* end : {"-wal", "-shm"}) {
    if (::unlink(QFile::encodeName(m_path + QLatin1String(end)).constData()) != 0 && errno != ENOENT) {
      m_result = FailureOfErrno();
      return m_result;
    }
  }
  if (::rename(QFile::encodeName(m_made).constData(), QFile::encodeName(m_path).constData()) != 0) {
    m_result = FailureOfErrno();
    return m_result;
  }
  m_made.clear();
  const int folder = ::open(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return SQLITE_OK;
}

void CReplacementFile::RemoveUnfinished(const QString& path) {
  for (const char* end : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + kMadeEnd + QLatin1String(end));
}

CKeptFileReader::CKeptFileReader(const QString& kept) : m_result(SQLITE_CANTOPEN) {
  if (!m_folder.isValid()) return;
  const QString copy = m_folder.filePath(QStringLiteral("kept.db"));
  const QString journal = kept + QStringLiteral("-wal");
  if (!QFile::copy(kept, copy) || (QFile::exists(journal) && !QFile::copy(journal, copy + QStringLiteral("-wal")))) {
    m_result = SQLITE_IOERR;
    return;
  }
  m_db = std::make_unique<CVTSqlite>(copy);
  m_result = m_db->OpenForReading();
  // SQLite refuses a file shorter than its header says; the pages it has can be read all the same.
  if (m_result == SQLITE_OK) m_db->Exec(QStringLiteral("PRAGMA writable_schema=ON"));
}

int CarryOverRows(const QString& kept, CVTSqlite& into, const QStringList& creation, qint64* carried) {
  if (carried) *carried = 0;
  CKeptFileReader reader(kept);
  CVTSqlite* from = reader.Db();
  if (!from) return reader.Result();
  CVTTransaction transaction(&into);
  if (transaction.Began() != SQLITE_OK) return transaction.Began();
  int failure = SQLITE_OK;
  for (const auto& [table, columns] : TablesOf(creation)) {
    const int count = static_cast<int>(columns.count(u',')) + 1;
    QString places = QStringLiteral("?");
    for (int i = 0; i < count; ++i) places += QStringLiteral(", ?");
    CVTStatement insert(&into, QStringLiteral("insert or ignore into %1 (rowid, %2) values (%3)").arg(table, columns, places));
    ReadReadableRows(*from, table, columns, [&](const CVTStatement& row) {
      if (failure != SQLITE_OK) return;
      insert.Reset();
      for (int column = 0; column <= count; ++column) insert.BindColumn(column + 1, row, column);
      failure = insert.Run();
      if (failure == SQLITE_OK && carried) *carried += into.Changes();
    });
    if (failure != SQLITE_OK) return failure;
  }
  return transaction.Commit();
}
