#include "updater/FolderTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool CreateFolderTree(const QString& path) {
  QString folder = path;
  if (folder.endsWith(u'/')) folder.chop(1);
  if (folder.isEmpty()) return false;
  if (QFileInfo::exists(folder)) return true;
  const qsizetype slash = folder.lastIndexOf(u'/');
  if (slash > 0) CreateFolderTree(folder.left(slash));
  return QDir().mkdir(folder);
}

QString FolderBlocker(const QString& base, const QString& folder) {
  QString path = base;
  for (const QString& part : folder.mid(base.size()).split(u'/', Qt::SkipEmptyParts)) {
    path += u'/' + part;
    const QFileInfo place(path);
    if (!place.exists()) return QString();  // made from here on
    if (!place.isDir()) return path;
  }
  return QString();
}

bool KeepProgramImageRunnable(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(4);
  file.close();
  if (!head.startsWith("\x7f" "ELF") && !head.startsWith("#!")) return true;
  QFileDevice::Permissions mode = file.permissions();
  if (mode & QFileDevice::ReadOwner) mode |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
  if (mode & QFileDevice::ReadGroup) mode |= QFileDevice::ExeGroup;
  if (mode & QFileDevice::ReadOther) mode |= QFileDevice::ExeOther;
  return file.setPermissions(mode);
}
