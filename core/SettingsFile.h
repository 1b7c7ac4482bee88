#pragma once
// Replacing a settings file whole (os::WriteFileAtomically) unless the user made it read-only.

#include <QByteArray>
#include <QString>

// Writes `bytes` as the new content of `path`. Returns false, with the previous file untouched,
// when the write fails or the existing file is not a plain file or is read-only (no write
// permission bit at all: refused even for the superuser, as a read-only attribute is). Any thread.
bool ReplaceSettingsFile(const QString& path, const QByteArray& bytes);
