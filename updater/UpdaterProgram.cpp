#include "updater/UpdaterProgram.h"

#include <QFile>
#include <QFileInfo>

QString UpdaterProgramName() {
  static const QString name = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).completeBaseName();
  return name;
}
