#pragma once
// Inside the window layer: Win32's data formats in Qt's MIME data, for the clipboard and for
// drag and drop. Not for code outside platform/win.

#include <QByteArray>
#include <QMimeData>
#include <QStringList>
#include <optional>

#include "platform/win/WinGeometry.h"

namespace win::detail {

enum class Transfer { Clipboard, DragAndDrop };

// The name of a registered format, empty for others.
QString RegisteredFormatName(UINT format);
// Puts the bytes of a format (as a program puts them in a global block) into `data`. In drag
// and drop CF_TEXT is the program's own block, kept byte for byte in a type of its own, so that
// other programs do not read it as text.
void PutFormat(QMimeData& data, UINT format, const QByteArray& bytes, Transfer transfer);
// The bytes a program reads for `format`, or nullopt when `data` does not offer it. A drag
// that offers files counts as a file list only (file managers add the paths as text, the
// shell does not), so CF_TEXT is absent from it.
std::optional<QByteArray> TakeFormat(const QMimeData& data, UINT format, Transfer transfer);

// DROPFILES: a 20-byte header (offset of the names, point, non-client flag, wide flag) and
// the names, each ending in a NUL, with one more NUL at the end.
QByteArray DropFilesBlock(const QStringList& paths, POINT point, bool nonClient);
QStringList PathsOfDropFiles(const QByteArray& block, POINT* point = nullptr, bool* nonClient = nullptr);

}  // namespace win::detail
