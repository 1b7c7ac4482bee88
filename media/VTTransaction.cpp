#include "media/VTTransaction.h"

#include "media/VTSqlite.h"

#include <sqlite3.h>

CVTTransaction::CVTTransaction(CVTSqlite* db) : m_db(db), m_beginResult(SQLITE_MISUSE) {
  if (!m_db) return;
  if (m_db->InTransaction()) {
    m_beginResult = SQLITE_OK;
    return;
  }
  m_beginResult = m_db->BeginTransaction();
  m_owner = m_beginResult == SQLITE_OK;
}

CVTTransaction::~CVTTransaction() {
  if (m_owner && !m_done) m_db->RollbackTransaction();
}

int CVTTransaction::Commit() {
  if (m_beginResult != SQLITE_OK) return m_beginResult;
  if (!m_owner || m_done) return SQLITE_OK;
  m_done = true;
  const int rc = m_db->CommitTransaction();
  if (rc != SQLITE_OK && m_db->InTransaction()) m_db->RollbackTransaction();
  return rc;
}
