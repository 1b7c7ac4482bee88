#pragma once
// Replacing a file's content in one step: the bytes go to a temporary file beside it that
// is then renamed over it, so readers see the old or the new content, never a torn one,
// and a failed write (a full disk included) leaves the old file as it was.

#include <QByteArray>
#include <QString>

class QSaveFile;

namespace os {

// Returns false when the file could not be written whole; any thread. In a folder where no
// file may be created the existing file is written in place, and a failure there can leave
// it cut short.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

// Ends a QSaveFile whose bytes were all written: renames it over the old file only when
// every write, the flush of its buffer and the sync to the disk succeeded; otherwise the
// temporary file is discarded and the result is false.
bool CommitWhole(QSaveFile& file);

}  // namespace os
