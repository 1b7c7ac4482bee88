#pragma once
// The library's writes that the data folder refused, told as changes not saved (CUnsavedChanges).

#include "core/UnsavedChanges.h"

class CVTSqlite;

// Why SQLite's failure `code` of a write to the file at `path` failed, as the user is told.
SaveFailure SaveFailureOf(int code, const QString& path);
// Tells of a write on `db` that SQLite answered with `rc`, unless it succeeded or met a row that
// is there already: true when it was told.
bool NoteFailedWrite(UnsavedKind kind, int rc, const CVTSqlite* db);
