/*
 * Refreshes the desktop's application database when file associations change, and returns without
 * a word when the tool or the applications folder is missing.
 */
#include "platform/os/ShellChange.h"

#include "platform/os/Folders.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace os {

void SHChangeNotify(long eventId, std::uint32_t, const void*, const void*) {
  if ((eventId & SHCNE_ASSOCCHANGED) == 0) return;
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
  if (tool.isEmpty()) return;
  const QString folder = XdgDataHome() + QStringLiteral("/applications");
  if (!QDir(folder).exists()) return;
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(tool, {folder});
  // False also when the tool could not be started; kill then has nothing to do.
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished(1000);
  }
}

}  // namespace os
