#include "updater/UpdaterCommandLine.h"

#include "core/SharedConstants.h"

UpdaterCommandLine ParseUpdaterCommandLine(const QString& commandLine) {
  UpdaterCommandLine parsed;
  const QChar separator = QLatin1Char(g_chUpdaterFieldSeparator);
  const qsizetype first = commandLine.indexOf(separator);
  const QString marker = first < 0 ? QString() : commandLine.left(first);
  parsed.launchedByPlayer = marker == QLatin1String(g_szUpdaterLaunchMarker);
  const QString rest = first < 0 ? commandLine : commandLine.mid(first + 1);
  const qsizetype second = rest.indexOf(separator);
  parsed.version = second < 0 ? QString() : rest.left(second);
  parsed.listUrl = second < 0 ? rest : rest.mid(second + 1);
  return parsed;
}
