#include "ProgramRun.h"

#include "common/TestEnv.h"
#include "core/Trace.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <csignal>
#include <unistd.h>

namespace {

// A guard against a run that hangs, not a measure of its speed.
constexpr int kHangGuardMs = 180000;

}  // namespace

bool PlaceProgram(const QString& to) {
  if (QFile::exists(to + QStringLiteral("sonviaplayer"))) return true;  // as the test left it
  const QString built = qEnvironmentVariable("SONVIA_PROGRAM_DIR") + u'/';
  QStringList names = QDir(built).entryList({QStringLiteral("*.so")}, QDir::Files);
  names << QStringLiteral("sonviaplayer");
  for (const QString& name : names) {
    if (::link(QFile::encodeName(built + name).constData(), QFile::encodeName(to + name).constData()) != 0 &&
        !QFile::copy(built + name, to + name))
      return false;
  }
  return true;
}

ProgramRun::ProgramRun(const QString& programFolder, const QMap<QString, QString>& extra, bool asJob) {
  if (!PlaceProgram(programFolder)) {
    ADD_FAILURE() << "cannot put the program into " << qPrintable(programFolder);
    return;
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    if (it.value().isNull()) environment.remove(it.key());
    else environment.insert(it.key(), it.value());
  }
  m_process.setProcessEnvironment(environment);
  m_process.setProcessChannelMode(QProcess::MergedChannels);
  m_process.setWorkingDirectory(programFolder);
  if (asJob) m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
  m_process.start(programFolder + QStringLiteral("sonviaplayer"), QStringList());
  m_started = m_process.waitForStarted(30000);
}

ProgramRun::~ProgramRun() {
  if (m_process.state() == QProcess::NotRunning) return;
  m_process.kill();
  m_process.waitForFinished(30000);
}

bool ProgramRun::WaitForTrace(const QByteArray& text) { return WaitFor([&text] { return ReadTrace().contains(text); }); }

bool ProgramRun::WaitForWideTrace(const QByteArray& text, int times) {
  return WaitFor([&] { return ReadWideTrace().count(text) >= times; });
}

bool ProgramRun::WaitFor(const std::function<bool()>& done) {
  QDeadlineTimer guard(kHangGuardMs);
  for (;;) {
    if (done()) return true;
    if (guard.hasExpired() || m_process.state() == QProcess::NotRunning) return false;
    m_process.waitForFinished(20);
    m_output += m_process.readAll();
  }
}

bool ProgramRun::WaitForTerminal(const QByteArray& text) {
  QDeadlineTimer guard(kHangGuardMs);
  for (;;) {
    m_output += m_process.readAll();
    if (m_output.contains(text)) return true;
    if (guard.hasExpired() || m_process.state() == QProcess::NotRunning) return false;
    m_process.waitForReadyRead(20);
  }
}

void ProgramRun::Stop() { m_process.terminate(); }

void ProgramRun::HangUp() {
  if (m_process.processId() > 0) ::kill(-static_cast<pid_t>(m_process.processId()), SIGHUP);
}

bool ProgramRun::WaitForEnd(int* exitCode) {
  const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(kHangGuardMs);
  m_output += m_process.readAll();
  if (!ended) {
    m_process.kill();
    m_process.waitForFinished(30000);
    return false;
  }
  *exitCode = m_process.exitCode();
  return m_process.exitStatus() == QProcess::NormalExit;
}

QByteArray ProgramRun::Terminal() {
  m_output += m_process.readAll();
  return m_output;
}

void PointProgramAt(const QString& programFolder, int port) {
  for (const char* file : {"data/server.xml", "Info.ini"}) {
    const QString path = programFolder + QString::fromLatin1(file);
    const QString text = QString::fromLatin1(ReadFileBytes(path))
                             .replace(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:(\\{port\\}|\\d+)")),
                                      QStringLiteral("127.0.0.1:%1").arg(port));
    if (!WriteFileBytes(path, text.toLatin1())) ADD_FAILURE() << "cannot write " << qPrintable(path);
  }
}

QByteArray ReadTrace() { return ReadFileBytes(TraceFilePathA()); }

QByteArray ReadWideTrace() { return ReadFileBytes(TraceFilePathW()); }

QString DatabaseCheck(const QString& path) {
  QString result;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "pragma integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW)
        result += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    } else {
      result = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
  } else {
    result = QStringLiteral("cannot be opened");
  }
  sqlite3_close(db);
  return result;
}

int RowCount(const QString& path, const QString& table) {
  int rows = -1;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = "select count(*) from " + table.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      rows = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return rows;
}
