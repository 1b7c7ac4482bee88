#pragma once
// Replacing a file's content in one step: the bytes go to a temporary file beside it that
// is then renamed over it, so readers see the old or the new content, never a torn one,
// and a failed write leaves the old file as it was.

#include <QByteArray>
#include <QString>

namespace os {

// Returns false when the file could not be written; any thread.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace os
