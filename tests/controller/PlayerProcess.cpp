#include "PlayerProcess.h"

#include "common/TestEnv.h"
#include "core/Trace.h"
#include "platform/text/AnsiText.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

PlayerProcess::PlayerProcess(const QString& programFolder, const QStringList& arguments,
                             const QMap<QString, QString>& extra) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("SONVIA_TEST_PROGRAM_FOLDER"), programFolder);
  for (auto it = extra.begin(); it != extra.end(); ++it) environment.insert(it.key(), it.value());
  m_process.setProcessEnvironment(environment);
  m_process.start(QStringLiteral(SONVIA_TEST_PLAYER), arguments);
  m_started = m_process.waitForStarted(10000);
}

PlayerProcess::~PlayerProcess() {
  if (m_process.state() == QProcess::NotRunning) return;
  m_process.kill();
  m_process.waitForFinished(10000);
}

void PlayerProcess::ReadLines() {
  m_pending += m_process.readAllStandardOutput();
  m_errors += m_process.readAllStandardError();
  for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
    m_lines << QString::fromUtf8(m_pending.left(end));
    m_pending.remove(0, end + 1);
  }
}

bool PlayerProcess::WaitUntil(const std::function<bool()>& seen, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    ReadLines();
    if (seen()) return true;
    if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) return false;
    m_process.waitForReadyRead(static_cast<int>(qMin<qint64>(deadline.remainingTime(), 200)));
  }
}

bool PlayerProcess::WaitForLine(const QString& line, int timeoutMs) {
  qsizetype seen = 0;
  return WaitUntil(
      [&] {
        for (; seen < m_lines.size(); ++seen)
          if (m_lines[seen] == line) return true;
        return false;
      },
      timeoutMs);
}

bool PlayerProcess::WaitForLineWith(const QString& part, int timeoutMs) {
  return WaitUntil([&] { return !LinesWith(part).isEmpty(); }, timeoutMs);
}

QStringList PlayerProcess::LinesWith(const QString& part) const {
  QStringList found;
  for (const QString& line : m_lines)
    if (line.contains(part)) found << line;
  return found;
}

bool PlayerProcess::WaitForErrorOutput(const QByteArray& text, int timeoutMs) {
  return WaitUntil([&] { return m_errors.contains(text); }, timeoutMs);
}

bool PlayerProcess::WaitForStartupPhase(const char* phase, int timeoutMs) {
  return WaitForTrace(QByteArray("start-up: ") + phase + " after ", timeoutMs);
}

bool PlayerProcess::WaitForTrace(const QByteArray& text, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    QFile trace(TraceFilePathA());
    if (trace.open(QIODevice::ReadOnly) && trace.readAll().contains(text)) return true;
    if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) return false;
    m_process.waitForFinished(20);
  }
}

int PlayerProcess::WaitForExit(int timeoutMs) {
  const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
  ReadLines();
  if (!ended || m_process.exitStatus() != QProcess::NormalExit) return -1;
  return m_process.exitCode();
}

int PlayerProcess::Stop(int timeoutMs) {
  if (m_process.state() != QProcess::NotRunning) m_process.terminate();
  return WaitForExit(timeoutMs);
}

void PlayerProcess::Kill() {
  m_process.kill();
  m_process.waitForFinished(30000);
  ReadLines();
}

QByteArray PlayerProcess::ErrorOutput() {
  ReadLines();
  return m_errors;
}

namespace {

QStringList Query(const QString& databasePath, const QString& sql, QString (*decode)(const QByteArray&)) {
  QStringList values;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        values << decode(QByteArray(bytes, sqlite3_column_bytes(statement, 0)));
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return values;
}

QString FromUtf8Bytes(const QByteArray& bytes) { return QString::fromUtf8(bytes); }
QString FromAnsiBytes(const QByteArray& bytes) { return text::FromAnsi(bytes); }

}  // namespace

QStringList QueryColumn(const QString& databasePath, const QString& sql) { return Query(databasePath, sql, FromUtf8Bytes); }

QStringList QueryAnsiColumn(const QString& databasePath, const QString& sql) { return Query(databasePath, sql, FromAnsiBytes); }

QString AnsiLiteral(const QString& text) {
  return QStringLiteral("cast(X'%1' as text)").arg(QString::fromLatin1(text::ToAnsi(text).toHex()));
}

int ExecOn(const QString& databasePath, const QString& sql) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
  return rc;
}

bool FoldJournal(const QString& databasePath) {
  if (ExecOn(databasePath, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) != SQLITE_OK) return false;
  for (const char* end : {"-wal", "-shm"}) QFile::remove(databasePath + QLatin1String(end));
  return true;
}

bool ReplaceDatabaseFile(const QString& databasePath, const QByteArray& bytes) {
  for (const char* end : {"-wal", "-shm"}) QFile::remove(databasePath + QLatin1String(end));
  return WriteFileBytes(databasePath, bytes);
}

QByteArray ZeroPage(const QString& databasePath, qint64 page) {
  if (!FoldJournal(databasePath)) return QByteArray();
  const qint64 pageSize = QueryColumn(databasePath, QStringLiteral("PRAGMA page_size")).value(0).toLongLong();
  QFile file(databasePath);
  if (pageSize <= 0 || page < 1 || !file.open(QIODevice::ReadWrite) || !file.seek((page - 1) * pageSize) ||
      file.write(QByteArray(pageSize, '\0')) != pageSize)
    return QByteArray();
  file.close();
  return ReadFileBytes(databasePath);
}

QList<qint64> LeafPagesOf(const QString& databasePath, const QString& tableOrIndex) {
  QList<qint64> pages;
  const QStringList found = QueryColumn(
      databasePath,
      QStringLiteral("select pageno from dbstat where name = '%1' and pagetype = 'leaf' order by pageno").arg(tableOrIndex));
  for (const QString& page : found) pages << page.toLongLong();
  return pages;
}

QByteArray DatabaseFileBytes(const QString& sql) {
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/made.db");
  if (ExecOn(path, sql) != SQLITE_OK) return QByteArray();
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool HasSanitizerReport(const QByteArray& errors) {
  return errors.contains("AddressSanitizer") || errors.contains("LeakSanitizer") ||
         errors.contains("ThreadSanitizer") || errors.contains("runtime error:");
}
