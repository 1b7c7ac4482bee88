/*
 * Maps resource names to numbers or to existing files in the resource folder; a name finds the
 * same file with or without its leading #.
 */
#include "platform/win/Resources.h"

#include <QFileInfo>

#include "platform/os/Folders.h"

int ResourceNumber(const QString& name) {
  if (!name.startsWith(QLatin1Char('#'))) return -1;
  bool ok = false;
  const int number = name.mid(1).toInt(&ok);
  // A bad parse such as "#12a", a number too large for int and "#-5" all give -1.
  return ok && number >= 0 ? number : -1;
}

namespace win {

QString FindResourceFile(const QString& name, const QStringList& extensions) {
  QString base = name.startsWith(QLatin1Char('#')) ? name.mid(1) : name;
  // A resource name never leaves the resource folder.
  if (base.isEmpty() || base.contains(QLatin1Char('/')) || base.contains(QLatin1Char('\\')) ||
      base.startsWith(QLatin1Char('.'))) {
    return QString();
  }
  const QString folder = os::ProgramFolder() + QStringLiteral("resource/");
  for (const QString& extension : extensions) {
    const QString path = folder + base + extension;
    if (QFileInfo(path).isFile()) return path;
  }
  return QString();
}

}  // namespace win
