#include "updater/PlayerWindow.h"

#include <QProcess>

os::RemoteWindow FindPlayerWindow() { return os::FindWindow(QString::fromUtf16(kPlayerWindowTitle)); }

bool StartPlayer(const QString& programFolder) {
  const QString program = programFolder + u'/' + QString::fromUtf16(kPlayerProgramName);
  return QProcess::startDetached(program, {}, programFolder);
}
