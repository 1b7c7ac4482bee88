#include "media/UnsavedWrites.h"

#include "media/DataFiles.h"
#include "media/VTSqlite.h"

#include <sqlite3.h>

SaveFailure SaveFailureOf(int code, const QString& path) {
  switch (FailureOf(code, path)) {
    case FileFailure::DiskFull: return SaveFailure::DiskFull;
    case FileFailure::NoRights: return SaveFailure::NoRights;
    case FileFailure::InUse: return SaveFailure::InUse;
    case FileFailure::Damaged:
    case FileFailure::ReadWriteError: break;
  }
  return SaveFailure::WriteError;
}

bool NoteFailedWrite(UnsavedKind kind, int rc, const CVTSqlite* db) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || CVTSqlite::IsConstraintFailure(rc)) return false;
  CUnsavedChanges::Instance().Failed(kind, SaveFailureOf(rc, db ? QString::fromUtf8(db->Path()) : QString()));
  return true;
}
