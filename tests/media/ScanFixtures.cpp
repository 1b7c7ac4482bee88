#include "ScanFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool MakeSizedFile(const QString& path, std::uint64_t size) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(static_cast<qint64>(size));
}

QStringList Relative(const QStringList& paths, const QString& base) {
  QStringList out;
  for (const QString& path : paths) out << (path.startsWith(base) ? path.mid(base.size()) : path);
  return out;
}
