#include "online/service/UpdateCheck.h"

#include "core/SharedConstants.h"
#include "core/Trace.h"
#include "core/VTConf.h"
#include "platform/os/Folders.h"

#include <QFileInfo>
#include <QProcess>
#include <mutex>

QString UpdaterPath() { return os::ProgramFolder() + QStringLiteral("Update"); }

QString UpdaterArgument(const QString& version, const QString& address) {
  const QChar separator = QLatin1Char(g_chUpdaterFieldSeparator);
  return QLatin1String(g_szUpdaterLaunchMarker) + separator + version + separator + address;
}

bool LaunchUpdater() {
  CVTConf& conf = *CVTConf::GetInstance();
  QString argument;
  {
    std::lock_guard<std::recursive_mutex> hold(conf.m_lock);
    const unsigned gate = static_cast<unsigned>(conf.m_nUpdateGate);
    if (gate >= 1 && gate <= 5) {
      ++conf.m_nUpdateGate;
      return false;
    }
    argument = UpdaterArgument(conf.m_strLastVersion, conf.m_strUpdateAddress);
  }
  const QString program = UpdaterPath();
  if (!QFileInfo(program).isFile()) return false;
  // The version and the address come from the service: one argument, never seen by a shell.
  if (!QProcess::startDetached(program, {argument}, os::ProgramFolder())) {
    TraceW("LaunchUpdater: %ls did not start", qUtf16Printable(program));
    return false;
  }
  return true;
}
