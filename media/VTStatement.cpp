#include "media/VTStatement.h"

#include "media/VTSqlite.h"
#include "platform/text/AnsiText.h"

#include <cstring>
#include <sqlite3.h>

CVTStatement::CVTStatement(CVTSqlite* db, const QString& statement, Reuse reuse) : m_db(db) {
  if (!db) {
    m_prepareResult = SQLITE_MISUSE;
  } else if (reuse == Reuse::Kept) {
    m_keptText = statement;
    m_prepareResult = db->Borrow(statement, &m_statement);
  } else {
    m_prepareResult = db->Prepare(statement, &m_statement);
  }
  if (m_prepareResult == SQLITE_OK && !m_statement) m_prepareResult = SQLITE_MISUSE;  // empty text
}

CVTStatement::~CVTStatement() {
  if (!m_statement) return;
  if (m_keptText.isEmpty()) m_db->Finalize(m_statement);
  else m_db->GiveBack(m_keptText, m_statement);
}

CVTStatement& CVTStatement::Bind(int index, const QString& text) {
  if (m_statement) {
    const QByteArray ansi = text::ToAnsi(text);
    sqlite3_bind_text(m_statement, index, ansi.constData(), static_cast<int>(ansi.size()), SQLITE_TRANSIENT);
  }
  return *this;
}

CVTStatement& CVTStatement::Bind(int index, int value) {
  if (m_statement) sqlite3_bind_int(m_statement, index, value);
  return *this;
}

CVTStatement& CVTStatement::BindInt64(int index, qint64 value) {
  if (m_statement) sqlite3_bind_int64(m_statement, index, value);
  return *this;
}

CVTStatement& CVTStatement::BindColumn(int index, const CVTStatement& row, int column) {
  if (m_statement && row.m_statement) sqlite3_bind_value(m_statement, index, sqlite3_column_value(row.m_statement, column));
  return *this;
}

int CVTStatement::Step() { return m_statement ? m_db->Step(m_statement) : m_prepareResult; }

int CVTStatement::Run() {
  int rc;
  do {
    rc = Step();
  } while (rc == SQLITE_ROW);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void CVTStatement::Reset() {
  if (!m_statement) return;
  sqlite3_reset(m_statement);
  sqlite3_clear_bindings(m_statement);
}

QString CVTStatement::Text(int column) const {
  if (!m_statement) return QString();
  // Read as the zero-terminated text it is (one call fewer into the serialized connection).
  return text::FromAnsiZ(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)));
}

QString CVTStatement::Text(int column, SharedText& last) const {
  if (!m_statement) return QString();
  const char* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
  const QByteArrayView view(bytes, bytes ? static_cast<qsizetype>(std::strlen(bytes)) : 0);
  if (view != QByteArrayView(last.bytes)) {
    last.bytes = view.toByteArray();
    last.text = text::FromAnsi(view.data(), view.size());
  }
  return last.text;
}

int CVTStatement::Int(int column) const { return m_statement ? sqlite3_column_int(m_statement, column) : 0; }

qint64 CVTStatement::Int64(int column) const { return m_statement ? sqlite3_column_int64(m_statement, column) : 0; }

bool CVTStatement::IsNull(int column) const {
  return !m_statement || sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}
