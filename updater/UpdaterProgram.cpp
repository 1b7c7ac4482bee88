#include "updater/UpdaterProgram.h"

#include <QFile>
#include <QFileInfo>

QString UpdaterProgramName() {
  static const QString name = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).completeBaseName();
  return name;
}

QString UpdaterBoxCaption() { return QStringLiteral(u"在线升级"); }
