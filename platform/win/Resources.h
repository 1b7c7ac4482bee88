#pragma once
// The program's resources (icons, cursors, bitmaps by name or number) are files in the
// program folder's "resource" folder: MAKEINTRESOURCE(127) names "resource/127" with one of
// the extensions the kind of resource takes ("127.ico", "127.png", ...).

#include <QString>
#include <QStringList>

// The name of a numbered resource, as Win32's MAKEINTRESOURCE makes it ("#127").
inline QString MAKEINTRESOURCE(int id) { return QStringLiteral("#%1").arg(id); }
inline QString MAKEINTRESOURCEW(int id) { return MAKEINTRESOURCE(id); }
// The number of a "#n" name, or -1.
int ResourceNumber(const QString& name);

namespace win {

// The first existing file "<program folder>/resource/<name><extension>" of the extensions
// given in order (the name without its '#'); empty when there is none.
QString FindResourceFile(const QString& name, const QStringList& extensions);

}  // namespace win
